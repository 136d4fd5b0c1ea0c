// What a desktop user expects of the main window: its opening size, document
// windows inside the area and reachable by scrolling, the Windows menu's list,
// names of new documents, Cascade and Tile that keep every document usable, and
// an About box that Escape closes.

#include "app/mainwindow.h"
#include "editor/documentwindow.h"
#include "format/kbmfile.h"
#include "help/helpsystem.h"
#include "mainwindowfixture.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/settle.h"
#include "widgets/aboutbox.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;

namespace {

using vistrel::test::settle;

// Shows the fixture's main window with help requests turned into no-ops, so every test works on a
// visible window.
class WindowBasicsTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        main->showHelpTopic = [](HelpTopic) {};
        main->show();
        // Cleared again after show, so that only what the test itself causes is recorded.
        messages.clear();
    }

    // Saves a KBM file of one flat 256 x 64 frame under name in the temporary folder and returns
    // its path; a failed save marks the test failed, but the path is still returned.
    QString writeKbm(const QString &name)
    {
        KbmFile document;
        QImage frame(256, 64, QImage::Format_RGB32);
        frame.fill(qRgb(34, 68, 102));
        document.frames().append(frame);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document.save(path));
        return path;
    }

    // Makes a document under the next new name, lets pending events run, and returns the
    // sub-window holding it; the result is null when no document window was made or its parent is
    // not a QMdiSubWindow.
    QMdiSubWindow *newDocument()
    {
        DocumentWindow *window = main->createDocumentWindow(main->newDocumentName(), true, false);
        settle();
        return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
    }
};

// Flattens menu actions to their texts, with a separator as "-", so a whole menu compares as one
// list.
QStringList entries(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

TEST(WindowBasics, MainWindowOpensAtTwoThirdsOfTheScreenCentredNeverBelowItsOwnSize)
{
    // Each row gives an available area and the window geometry expected on it. For 1920 x 1080,
    // two thirds is 1280 x 720, centred at ((1920 - 1280) / 2, (1080 - 720) / 2) = (320, 180); the
    // third row adds the area's own origin, 1920 + 200 and 30 + 315. On 800 x 600, two thirds (533
    // x 400) is under 739 x 431, so that size is centred instead, at (30, 84).
    const struct {
        QRect available;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {320, 180, 1280, 720}},
        {{0, 0, 2560, 1410}, {427, 235, 1706, 940}},
        {{1920, 30, 1200, 1890}, {2120, 345, 800, 1260}},
        {{0, 0, 800, 600}, {30, 84, 739, 431}}, // two thirds would be below the window's own size
        {{0, 0, 700, 420}, {0, 0, 700, 420}},   // a screen smaller than the window: it fits the screen
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << row.available.width() << " x " << row.available.height());
        EXPECT_EQ(MainWindow::initialGeometry(row.available), row.expected);
    }
}

TEST_F(WindowBasicsTest, MainWindowOpensCentredOnTheScreenWithinIt)
{
    // The expected geometry comes from the same function on the real primary screen; 739 x 431 is
    // the least window size the table rows show.
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(main->geometry(), MainWindow::initialGeometry(available));
    EXPECT_TRUE(available.contains(main->geometry()));
    EXPECT_GE(main->width(), 739);
    EXPECT_GE(main->height(), 431);
}

TEST_F(WindowBasicsTest, NewDocumentWindowsLieInsideTheAreaAndTheAreaScrollsToOthers)
{
    // A fixed window size gives the same viewport on every run.
    main->resize(900, 620);
    settle();
    const QRect area = main->mdiArea->viewport()->rect();
    for (int i = 0; i < 4; ++i) {
        QMdiSubWindow *sub = newDocument();
        ASSERT_NE(sub, nullptr);
        SCOPED_TRACE(i);
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
    }
    // With all four documents inside the viewport, nothing needs a horizontal scroll bar yet.
    EXPECT_FALSE(main->mdiArea->horizontalScrollBar()->isVisible());

    // A window partly outside the area can be scrolled to.
    QMdiSubWindow *last = main->mdiArea->subWindowList(QMdiArea::CreationOrder).last();
    // Leaves only a 100 x 60 corner of the last window inside the viewport, so both scroll bars
    // must appear and the horizontal range must reach at least the hidden part of its width.
    last->move(area.width() - 100, area.height() - 60);
    settle();
    EXPECT_TRUE(main->mdiArea->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(main->mdiArea->verticalScrollBar()->isVisible());
    EXPECT_GE(main->mdiArea->horizontalScrollBar()->maximum(), last->width() - 100);
}

TEST_F(WindowBasicsTest, WindowsMenuListsTheOpenDocumentsAndChecksTheActiveOne)
{
    // An & in the file name must be doubled in the menu text, or Qt would take it as a shortcut
    // marker; the entries number the documents &1, &2, &3 in the order they were made.
    main->createDocumentWindow(writeKbm(QStringLiteral("a&b.kbm")), false, false);
    main->createDocumentWindow(writeKbm(QStringLiteral("night.kbm")), false, false);
    QMdiSubWindow *third = newDocument();
    ASSERT_NE(third, nullptr);
    main->mdiArea->setActiveSubWindow(third);
    settle();
    // Emitting aboutToShow lets the menu fill its list as when the user opens it, without popping
    // it up.
    emit main->windowsMenu->aboutToShow();
    EXPECT_EQ(entries(main->windowsMenu->actions()),
              (QStringList{QStringLiteral("&Cascade Windows"), QStringLiteral("&Tile Windows"),
                           QStringLiteral("-"), QStringLiteral("&1 a&&b.kbm"), QStringLiteral("&2 night.kbm"),
                           QStringLiteral("&3 Untitled3")}));
    // Only the active document's entry is checked.
    const QList<QAction *> list = main->windowListActions();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ((QList<bool>{list[0]->isChecked(), list[1]->isChecked(), list[2]->isChecked()}),
              (QList<bool>{false, false, true}));

    // Choosing an entry activates its document.
    list[1]->trigger();
    settle();
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget()->windowTitle(), QStringLiteral("night.kbm"));
    // The actions are read again after the switch, so the check does not rest on the ones held
    // before it.
    const QList<QAction *> after = main->windowListActions();
    EXPECT_TRUE(after[1]->isChecked());
    EXPECT_FALSE(after[2]->isChecked());

    // A closed document leaves the list; with none open the list and its separator are gone.
    for (QMdiSubWindow *sub : main->mdiArea->subWindowList()) {
        // Settling after each close lets the removal take effect before the next document is
        // closed.
        sub->close();
        settle();
    }
    emit main->windowsMenu->aboutToShow();
    QStringList visible;
    // Only visible actions count, so entries that are hidden rather than removed also pass.
    for (QAction *action : main->windowsMenu->actions()) {
        if (action->isVisible())
            visible << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(visible, (QStringList{QStringLiteral("&Cascade Windows"), QStringLiteral("&Tile Windows")}));
}

TEST_F(WindowBasicsTest, TwoNewDocumentsNeverShareAName)
{
    // Each step: close the open documents at these creation-order places, then make a new one.
    const struct {
        std::vector<int> close;
        const char *name;
    } steps[] = {
        {{}, "Untitled1"},        {{}, "Untitled2"},
        {{}, "Untitled3"},        {{0}, "Untitled4"}, // two open, but 3 is taken
        {{0, 0, 0}, "Untitled5"},                     // none open: the numbers used in this run still count
    };
    QStringList made;
    for (const auto &step : steps) {
        for (int place : step.close) {
            // Places index the remaining documents in creation order, so closing place 0 three
            // times closes the three oldest.
            main->mdiArea->subWindowList(QMdiArea::CreationOrder).at(place)->close();
            settle();
        }
        QMdiSubWindow *sub = newDocument();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->widget()->windowTitle(), QString::fromLatin1(step.name));
        made << sub->widget()->windowTitle();
    }
    // removeDuplicates returns how many names it dropped; zero means all five names differ.
    EXPECT_EQ(made.removeDuplicates(), 0);
}

TEST_F(WindowBasicsTest, CascadeBringsTheActiveDocumentToTheFrontLastWithEveryTitleBarVisible)
{
    main->resize(1100, 800);
    settle();
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 4; ++i)
        subs << newDocument();
    // Activating the oldest document before cascading checks that Cascade puts the active one on
    // top, not the newest.
    main->mdiArea->setActiveSubWindow(subs[0]);
    settle();
    main->cascadeAction->trigger();
    settle();

    // In StackingOrder the last window is the topmost.
    const QList<QMdiSubWindow *> stacking = main->mdiArea->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacking.size(), 4);
    EXPECT_EQ(stacking.last(), subs[0]);
    EXPECT_EQ(main->mdiArea->activeSubWindow(), subs[0]);
    for (qsizetype i = 0; i < stacking.size(); ++i) {
        QMdiSubWindow *sub = stacking[i];
        // The title bar: the frame above the document widget.
        const QRect title(sub->geometry().topLeft(), QSize(sub->width(), sub->widget()->geometry().top()));
        QRegion uncovered(title);
        // Subtracting every window stacked above from the title strip leaves the strip whole only
        // if none of them covers any of it.
        for (qsizetype above = i + 1; above < stacking.size(); ++above)
            uncovered -= stacking[above]->geometry();
        EXPECT_EQ(uncovered, QRegion(title)) << sub->widget()->windowTitle().toStdString();
        // Cascading keeps the document's own size.
        EXPECT_EQ(sub->widget()->size(), QSize(676, 304));
    }
}

TEST_F(WindowBasicsTest, TileKeepsThePlayBarAndWarningStripReadable)
{
    // Runs once with one document and once with six; every document from the round before is
    // deleted first.
    for (int count : {1, 6}) {
        SCOPED_TRACE(count);
        for (QMdiSubWindow *sub : main->mdiArea->subWindowList())
            delete sub;
        settle();
        QList<DocumentWindow *> windows;
        // The bars' heights in a document window at its own size.
        int playBar = 0, mainBar = 0;
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow *sub = newDocument();
            auto *window = static_cast<DocumentWindow *>(sub->widget());
            window->warningPanel->show(); // as with more than ten frames
            settle();
            // Every new document has the same bars, so the heights read from the last one serve
            // for all.
            playBar = window->playToolBar->height();
            mainBar = window->mainToolBar->height();
            windows << window;
        }
        main->tileAction->trigger();
        settle();
        const QRect area = main->mdiArea->viewport()->rect();
        for (DocumentWindow *window : windows) {
            // Every bar gets the height it asks for, and the preview its least size.
            EXPECT_EQ(window->playToolBar->height(), playBar);
            EXPECT_EQ(window->mainToolBar->height(), mainBar);
            // Tile must leave the warning strip 25 px tall.
            EXPECT_EQ(window->warningPanel->height(), 25);
            EXPECT_GE(window->clientArea->height(), window->clientArea->minimumHeight());
            // The sub-window's geometry is the strip Tile gave the document; each strip starts at
            // the area's left edge and spans at least its width, so the documents are stacked as
            // full-width rows.
            const QRect strip = window->parentWidget()->geometry();
            EXPECT_EQ(strip.left(), area.left());
            EXPECT_GE(strip.width(), area.width());
        }
        if (count == 1) {
            // A single document gets the whole viewport.
            EXPECT_EQ(windows[0]->parentWidget()->geometry(), area);
        } else {
            // Six readable strips do not fit: the area scrolls.
            EXPECT_TRUE(main->mdiArea->verticalScrollBar()->isVisible());
        }
    }
}

TEST_F(WindowBasicsTest, EscapeClosesTheAboutBoxWhoseLayoutStays)
{
    // The QPointer turns null once the box is deleted, so it tells whether Escape destroyed the
    // box; A is sent first to show that an ordinary key leaves it open.
    QPointer<AboutBox> about = AboutBox::execute(main.get());
    ASSERT_FALSE(about.isNull());
    // 216, 32 is where the version caption must stay.
    EXPECT_EQ(about->versionCaption->pos(), QPoint(216, 32));
    QTest::keyClick(about.data(), Qt::Key_A);
    settle();
    EXPECT_FALSE(about.isNull());
    QTest::keyClick(about.data(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(about.isNull());
}

} // namespace
