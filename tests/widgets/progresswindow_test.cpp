/*
 * Checks how ProgressWindow looks when created, that setting text, maximum and position both
 * stores each value and shows it, and that setPosition runs pending events. It also checks that a
 * close request from the window system is refused while a close() from the program succeeds. The
 * last test sets currentProgressWindow, a reference shared with the window, and checks that
 * deleting the window sets it back to null.
 */
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

/// Delivers a close request as the window system does when the user closes a window.
bool userCloses(QWidget *window)
{
    QCloseEvent event;
    // Marking the event as spontaneous makes it look like it came from the window system, so the
    // window can tell it apart from a close() called by the program.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify delivers the event at once, so isAccepted already holds the window's decision when
    // this returns.
    QApplication::instance()->notify(window, &event);
    return event.isAccepted();
}

TEST(currentProgressWindow, StartsIdleWithTheDefaultRange)
{
    ProgressWindow progress;
    EXPECT_EQ(progress.windowTitle(), "Progress");
    EXPECT_EQ(progress.size(), QSize(244, 39));
    EXPECT_EQ(progress.actionLabel->text(), "Idle");
    EXPECT_EQ(progress.actionLabel->geometry(), QRect(8, 0, 225, 13));
    EXPECT_EQ(progress.progressBar->geometry(), QRect(8, 16, 225, 17));
    EXPECT_EQ(progress.progressBar->toolTip(), "Progress");
    EXPECT_EQ(progress.palette().color(QPalette::Window), QColor(202, 228, 255));
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowSystemMenuHint);

    // Before setMax the bar runs 0..100 while getMax reports 0.
    EXPECT_EQ(progress.getMax(), 0);
    EXPECT_EQ(progress.getPosition(), 0);
    EXPECT_EQ(progress.getActionText(), "");
    EXPECT_EQ(progress.progressBar->minimum(), 0);
    EXPECT_EQ(progress.progressBar->maximum(), 100);
}

TEST(currentProgressWindow, StoresAndShowsTextMaximumAndPosition)
{
    ProgressWindow progress;
    progress.showCentred();
    progress.setActionText("Saving file...");
    progress.setMax(3);
    progress.setPosition(2);
    EXPECT_EQ(progress.getActionText(), "Saving file...");
    EXPECT_EQ(progress.actionLabel->text(), "Saving file...");
    EXPECT_EQ(progress.getMax(), 3);
    EXPECT_EQ(progress.progressBar->maximum(), 3);
    EXPECT_EQ(progress.getPosition(), 2);
    EXPECT_EQ(progress.progressBar->value(), 2);
}

TEST(currentProgressWindow, SetPositionLetsPendingEventsRun)
{
    ProgressWindow progress;
    bool ran = false;
    // A zero-delay timer fires only when events are processed, and this test runs no event loop,
    // so ran turns true only if setPosition processes pending events itself.
    QTimer::singleShot(0, [&ran] { ran = true; });
    progress.setPosition(1);
    EXPECT_TRUE(ran);
}

TEST(currentProgressWindow, TheUserCannotCloseItButTheProgramCan)
{
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    auto *progress = new ProgressWindow(&owner);
    // The window is a child of owner but is deleted by hand below, before owner goes out of scope,
    // so the shared reference can be checked once it is released.
    currentProgressWindow = progress;
    progress->showCentred();
    ASSERT_TRUE(progress->isVisible());
    // A tolerance of one pixel absorbs rounding when halving an odd difference between the two
    // frame sizes.
    const QPoint offset = progress->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();

    // A close from the user is ignored, so the window stays visible.
    EXPECT_FALSE(userCloses(progress));
    EXPECT_TRUE(progress->isVisible());

    // A close() from the program is not spontaneous, so it is accepted.
    EXPECT_TRUE(progress->close());
    EXPECT_FALSE(progress->isVisible());

    // Releasing it clears the shared reference.
    delete progress;
    EXPECT_TRUE(currentProgressWindow.isNull());
}

} // namespace
} // namespace vistrel
