#include "widgets/progresswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

/// Delivers a close request as the window system does when the user closes a window.
bool userCloses(QWidget *window)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window, &event);
    return event.isAccepted();
}

TEST(ProgressWindowTest, StartsIdleWithTheDefaultRange)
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

TEST(ProgressWindowTest, StoresAndShowsTextMaximumAndPosition)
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

TEST(ProgressWindowTest, SetPositionLetsPendingEventsRun)
{
    ProgressWindow progress;
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    progress.setPosition(1);
    EXPECT_TRUE(ran);
}

TEST(ProgressWindowTest, TheUserCannotCloseItButTheProgramCan)
{
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    auto *progress = new ProgressWindow(&owner);
    const QPointer<ProgressWindow> watched = progress;
    progress->showCentred();
    ASSERT_TRUE(progress->isVisible());
    const QPoint offset = progress->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();

    EXPECT_FALSE(userCloses(progress));
    EXPECT_TRUE(progress->isVisible());

    EXPECT_TRUE(progress->close());
    EXPECT_FALSE(progress->isVisible());

    // Its operation releases it.
    delete progress;
    EXPECT_TRUE(watched.isNull());
}

TEST(ProgressWindowTest, OffersNoCancelUnlessTheOperationDoes)
{
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    ProgressWindow progress(&owner);
    progress.showCentred();
    ASSERT_NE(progress.cancelButton, nullptr);
    EXPECT_FALSE(progress.isCancellable());
    EXPECT_FALSE(progress.cancelButton->isVisible());
    EXPECT_EQ(progress.size(), QSize(244, 39));
    EXPECT_FALSE(progress.wasCanceled());
    // A window without the offer stays as it is, and the user still cannot close it.
    EXPECT_FALSE(userCloses(&progress));
    EXPECT_FALSE(progress.wasCanceled());
}

TEST(ProgressWindowTest, TheOfferedCancelButtonCancelsOnce)
{
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    ProgressWindow progress(&owner);
    progress.setCancellable(true);
    progress.showCentred();
    progress.setActionText("Opening movie...");
    progress.setMax(10);
    progress.setPosition(3);
    EXPECT_TRUE(progress.isCancellable());
    ASSERT_TRUE(progress.cancelButton->isVisible());
    EXPECT_EQ(progress.cancelButton->text(), "Cancel");
    EXPECT_TRUE(progress.cancelButton->isEnabled());
    // The button lies inside the window, below the bar, which keeps its place.
    EXPECT_TRUE(progress.rect().contains(progress.cancelButton->geometry()));
    EXPECT_GT(progress.cancelButton->geometry().top(), progress.progressBar->geometry().bottom());
    EXPECT_EQ(progress.progressBar->geometry(), QRect(8, 16, 225, 17));
    EXPECT_GT(progress.height(), 39);
    const QPoint offset = progress.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();

    QSignalSpy canceled(&progress, &ProgressWindow::canceled);
    // The click arrives while the operation lets events run in its progress step.
    QTimer::singleShot(0, progress.cancelButton,
                       [&progress] { QTest::mouseClick(progress.cancelButton, Qt::LeftButton); });
    progress.setPosition(4);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_TRUE(progress.wasCanceled());
    EXPECT_FALSE(progress.cancelButton->isEnabled());
    // The window shows on until its operation ends it; a second press does nothing.
    EXPECT_TRUE(progress.isVisible());
    progress.cancelButton->click();
    EXPECT_EQ(canceled.count(), 1);

    // Taking the offer back restores the plain window.
    progress.setCancellable(false);
    EXPECT_FALSE(progress.cancelButton->isVisible());
    EXPECT_EQ(progress.size(), QSize(244, 39));
}

} // namespace
} // namespace vistrel
