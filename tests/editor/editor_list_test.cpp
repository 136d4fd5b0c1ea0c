// The document window's creation, loading and frame list.

#include "editor/editorfixture.h"

#include "editor/documentprogress.h"
#include "widgets/devicedialog.h"
#include "widgets/progresswindow.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace vistrel::test {
namespace {

using EditorListTest = EditorTest;

// Each row gives an action's caption, the text shared by its tool tip and status tip, its shortcut
// (empty for none) and whether a new, empty document enables it.
TEST_F(EditorListTest, CommandsStartWithTheirCaptionsHintsKeysAndStates)
{
    auto window = newWindow();
    struct Row {
        QAction *action;
        const char *caption;
        const char *hint;
        const char *key;
        bool enabled;
    };
    const DocumentWindow &w = *window;
    const std::vector<Row> rows = {
        {w.addPictureAction, "&Add Image", "Add Image", "", true},
        {w.addMovieAction, "Add frames from an AVI", "Insert frames from an AVI", "", true},
        {w.addTextAction, "Add &Text...", "Add frames of text", "", true},
        {w.addSlideshowAction, "Add Slideshow...", "Add pictures that fade into each other", "", true},
        {w.removeAction, "&Remove Selected Frames", "Remove Selected Frames", "", false},
        {w.moveDownAction, "&Down", "Move Down", "", false},
        {w.moveUpAction, "&Up", "Move Up", "", false},
        {w.exportAction, "&Export", "Export Image", "", false},
        {w.exportAnimationAction, "Export &Animation...", "Export Animation", "", false},
        {w.selectAllAction, "&Select All", "Select All Frames", "Ctrl+A", true},
        // A new document cannot be saved before it has frames.
        {w.saveAction, "&Save KBM", "Save this KBM", "Ctrl+S", false},
        {w.saveAsAction, "Save KBM &as...", "Save this KBM as...", "", false},
        {w.propertiesAction, "&Properties", "Edit Properties", "", true},
        {w.playAction, "&Play", "Play Sequence", "Ctrl+P", false},
        {w.stopAction, "&Stop", "Stop playing sequence", "Ctrl+B", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.action->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(row.action->statusTip(), QString::fromUtf8(row.hint));
        // An empty key string gives an empty QKeySequence, so rows without a key check that none
        // is set.
        EXPECT_EQ(row.action->shortcut(), QKeySequence(QString::fromUtf8(row.key)));
        EXPECT_EQ(row.action->isEnabled(), row.enabled);
        // Shortcuts are limited to the window and its children, so keys in one document window
        // never trigger another window's actions.
        if (!row.action->shortcut().isEmpty()) {
            EXPECT_EQ(row.action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        }
    }

    const QList<QAction *> popup = w.frameMenu->actions();
    // Undo, Redo and Device Colours follow after a separator (checked with the undo tests).
    ASSERT_EQ(popup.size(), 16);
    EXPECT_EQ(popup[0], w.addPictureAction);
    EXPECT_EQ(popup[1], w.addMovieAction);
    EXPECT_EQ(popup[2], w.addTextAction);
    EXPECT_EQ(popup[3], w.addSlideshowAction);
    EXPECT_EQ(popup[4], w.removeAction);
    // Separators set the add and remove commands apart from the moves, and the moves apart from
    // the exports.
    EXPECT_TRUE(popup[5]->isSeparator());
    EXPECT_EQ(popup[6], w.moveDownAction);
    EXPECT_EQ(popup[7], w.moveUpAction);
    EXPECT_TRUE(popup[8]->isSeparator());
    EXPECT_EQ(popup[9], w.exportAction);
    EXPECT_EQ(popup[10], w.exportAnimationAction);

    // The zoom box lists Auto and then seven fixed sizes, starting at 100%, where a frame shows at
    // 256 by 64.
    QStringList zoom;
    for (int i = 0; i < w.zoomBox->count(); ++i)
        zoom << w.zoomBox->itemText(i);
    EXPECT_EQ(zoom, QStringList({"Auto", "100%", "120%", "140%", "180%", "200%", "300%", "400%"}));
    EXPECT_EQ(w.zoomBox->currentText(), "100%");
    EXPECT_EQ(w.frameView->zoomedSize(), QSize(256, 64));
    EXPECT_EQ(w.frameView->frameRect().topLeft(), QPoint(8, 11));
    EXPECT_EQ(w.frameList->selectionMode(), QAbstractItemView::ExtendedSelection);
    // With no frames the frame-count warning is hidden and the counter reads 0/0.
    EXPECT_TRUE(w.warningPanel->isHidden());
    EXPECT_EQ(counter(w), "0/0");
    EXPECT_FALSE(w.playbackTimer->isActive());
    EXPECT_EQ(w.size(), QSize(676, 304));
    EXPECT_EQ(w.property("helpTopic").toInt(), 321);
    EXPECT_FALSE(w.isSaved());
    EXPECT_TRUE(w.fileName().isEmpty());
    // newWindow gives a version 5 document without frames.
    EXPECT_EQ(w.file()->version(), 5);
    EXPECT_EQ(w.file()->frames().count(), 0);
}

// Ctrl+A and Ctrl+P pressed in the focused frame list reach the window's actions through their
// WidgetWithChildrenShortcut context.
TEST_F(EditorListTest, ShortcutsReachTheWindowFromItsList)
{
    auto window = openWindow(writeKbm("keys.kbm", 3));
    window->show();
    // Shortcuts fire only in the active window, so the window is activated and the next assertion
    // stops the test if that did not happen.
    QApplication::setActiveWindow(window.get());
    window->frameList->setFocus();
    ASSERT_EQ(QApplication::activeWindow(), window.get());
    QTest::keyClick(window->frameList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0, 1, 2}));
    QTest::keyClick(window->frameList, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(window->isPlaying());
    // Ctrl+B sent to the window itself stops playback.
    QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(window->isPlaying());
}

// This constructor form shows the device chooser from inside the constructor, so the handler must
// be installed before the window is built.
TEST_F(EditorListTest, DeviceChooserGivesVersionFiveAndEscapeGivesNoDocument)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        bool shown = false;
        whenShown<DeviceDialog>([&](DeviceDialog *device) {
            shown = true;
            // With this entry accepted, the checks below expect a version 5 document of 256 by 64.
            device->deviceBox->setCurrentIndex(2);
            if (accept)
                device->okButton->click();
            else
                QTest::keyClick(device, Qt::Key_Escape);
        });
        DocumentWindow window(true, true);
        EXPECT_TRUE(shown);
        // Escape cancels the chooser: the window is discarded and holds no file.
        if (!accept) {
            EXPECT_TRUE(window.isDiscarded());
            EXPECT_EQ(window.file(), nullptr);
            continue;
        }
        ASSERT_NE(window.file(), nullptr);
        EXPECT_FALSE(window.isDiscarded());
        EXPECT_EQ(window.file()->version(), 5);
        EXPECT_EQ(window.file()->width(), 256);
        EXPECT_EQ(window.file()->height(), 64);
        // A new document has no frames, so neither save command is enabled.
        EXPECT_FALSE(window.saveAction->isEnabled());
        EXPECT_FALSE(window.saveAsAction->isEnabled());
    }
}

TEST_F(EditorListTest, LoadedFileShowsItsFirstFrame)
{
    auto window = openWindow(writeKbm("three.kbm", 3));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    EXPECT_FALSE(window->isDiscarded());
    EXPECT_EQ(captions(*window), QStringList({"Image1", "Image2", "Image3"}));
    // After loading, row 0 is selected and previewed, and the counter reads 1/3.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(counter(*window), "1/3");
    EXPECT_EQ(previewId(*window), 0);
    EXPECT_TRUE(window->isSaved());
    // Save is off because nothing changed since the load; Save As is on because there are frames.
    EXPECT_FALSE(window->saveAction->isEnabled());
    EXPECT_TRUE(window->saveAsAction->isEnabled());
    EXPECT_TRUE(window->playAction->isEnabled());
    EXPECT_FALSE(window->stopAction->isEnabled());
    // With a frame selected, all four frame commands are on.
    for (QAction *action :
         {window->moveUpAction, window->moveDownAction, window->removeAction, window->exportAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(window->isEnabled());
    // The progress window of the load is gone.
    EXPECT_EQ(window->progressWindow(), nullptr);
}

TEST_F(EditorListTest, AFileThatCannotBeLoadedDiscardsTheWindow)
{
    QFile bad(dir.filePath("bad.kbm"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a kbm file at all");
    bad.close();

    QMdiArea area;
    auto *window = new DocumentWindow(false, false);
    QMdiSubWindow *sub = area.addSubWindow(window);
    // The discard closes the sub-window, and WA_DeleteOnClose then deletes it; the QPointer turns
    // null at that point.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> guard(sub);
    // The discarded signal must be sent exactly once.
    QSignalSpy spy(window, &DocumentWindow::discarded);
    window->setFileName(bad.fileName());
    window->load();
    EXPECT_TRUE(window->isDiscarded());
    EXPECT_EQ(window->file(), nullptr);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(messages.shown.size(), 1u); // the document's own message, no save question
    EXPECT_FALSE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Could not load file, it probably is corrupt!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The sub-window closes from the event loop.
    EXPECT_FALSE(guard.isNull());
    // The close and the deletion are posted events: processEvents runs the close, and
    // sendPostedEvents delivers the DeferredDelete that processEvents leaves behind.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // Closing the sub-window adds no second message.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(EditorListTest, SelectionDecidesTheFrameCommands)
{
    auto window = openWindow(writeKbm("sel.kbm", 3));
    struct Case {
        std::vector<int> rows;
        bool upDown;
        bool removeExport;
    };
    // Up and Down need exactly one selected frame; Remove and Export need at least one. So {}
    // disables all four, {1} and {2} enable all four, and {0, 2} and {0, 1, 2} enable only Remove
    // and Export.
    for (const Case &c : std::vector<Case>{{{}, false, false},
                                           {{1}, true, true},
                                           {{0, 2}, false, true},
                                           {{0, 1, 2}, false, true},
                                           {{2}, true, true}}) {
        SCOPED_TRACE(c.rows.size());
        select(*window, c.rows);
        EXPECT_EQ(window->moveUpAction->isEnabled(), c.upDown);
        EXPECT_EQ(window->moveDownAction->isEnabled(), c.upDown);
        EXPECT_EQ(window->removeAction->isEnabled(), c.removeExport);
        EXPECT_EQ(window->exportAction->isEnabled(), c.removeExport);
    }
    // The preview shows the first selected frame; with nothing selected it keeps its picture.
    select(*window, {1, 2});
    EXPECT_EQ(counter(*window), "2/3");
    EXPECT_EQ(previewId(*window), 1);
    // Clearing the selection keeps the counter and the preview on frame 2.
    select(*window, {});
    EXPECT_EQ(counter(*window), "2/3");
    EXPECT_EQ(previewId(*window), 1);

    window->selectAllAction->trigger();
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0, 1, 2}));
}

// Moving exchanges the frame with its neighbour, or wraps to the other end from the first or last
// row. The selection, current row and preview follow the moved frame.
TEST_F(EditorListTest, UpAndDownMoveFramesWithTheirCaptions)
{
    struct Case {
        const char *name;
        int selected;
        bool up;
        std::vector<int> ids;
        QStringList captions;
        int nowSelected;
    };
    // Wrapping rotates rather than swaps: Up on 0, 1, 2 sends frame 0 to the end, giving 1, 2, 0
    // with row 2 selected; Down on the last gives 2, 0, 1.
    const std::vector<Case> cases = {
        {"middle up", 1, true, {1, 0, 2}, {"Image2", "Image1", "Image3"}, 0},
        {"middle down", 1, false, {0, 2, 1}, {"Image1", "Image3", "Image2"}, 2},
        {"first up wraps to the end", 0, true, {1, 2, 0}, {"Image2", "Image3", "Image1"}, 2},
        {"last down wraps to the start", 2, false, {2, 0, 1}, {"Image3", "Image1", "Image2"}, 0},
        {"last up", 2, true, {0, 2, 1}, {"Image1", "Image3", "Image2"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so each starts from ids 0, 1, 2.
        auto window = openWindow(writeKbm("move.kbm", 3));
        select(*window, {c.selected});
        if (c.up)
            window->moveUpAction->trigger();
        else
            window->moveDownAction->trigger();
        EXPECT_EQ(frameIds(*window), c.ids);
        EXPECT_EQ(captions(*window), c.captions);
        EXPECT_EQ(selectedRows(*window), std::vector<int>({c.nowSelected}));
        EXPECT_EQ(currentRow(*window), c.nowSelected);
        EXPECT_EQ(previewId(*window), c.ids[size_t(c.nowSelected)]);
        EXPECT_FALSE(window->isSaved());
        EXPECT_TRUE(window->saveAction->isEnabled());
        // One frame is still selected after each move, so Up stays enabled.
        EXPECT_TRUE(window->moveUpAction->isEnabled());
    }
}

TEST_F(EditorListTest, MovingTheOnlyFrameChangesNothing)
{
    auto window = openWindow(writeKbm("one.kbm", 1));
    window->moveUpAction->trigger();
    window->moveDownAction->trigger();
    EXPECT_TRUE(window->isSaved());
    EXPECT_EQ(captions(*window), QStringList({"Image1"}));
    // neighbourIndex wraps at both ends, so with one frame either direction gives 0. The move
    // changes nothing and the document stays saved.
    EXPECT_EQ(window->neighbourIndex(0, DocumentWindow::Direction::Up), 0);
    EXPECT_EQ(window->neighbourIndex(0, DocumentWindow::Direction::Down), 0);
}

TEST_F(EditorListTest, ArrowKeysWrapAroundTheList)
{
    auto window = openWindow(writeKbm("keys.kbm", 4));
    select(*window, {0});
    // Up on the first of four rows wraps to row 3, and Down on the last wraps back to row 0.
    QTest::keyClick(window->frameList, Qt::Key_Up);
    EXPECT_EQ(selectedRows(*window), std::vector<int>({3}));
    EXPECT_EQ(currentRow(*window), 3);
    EXPECT_EQ(counter(*window), "4/4");
    QTest::keyClick(window->frameList, Qt::Key_Down);
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(currentRow(*window), 0);
    EXPECT_EQ(counter(*window), "1/4");
    // Inside the list the keys keep their usual meaning.
    QTest::keyClick(window->frameList, Qt::Key_Down);
    EXPECT_EQ(selectedRows(*window), std::vector<int>({1}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorListTest, DeleteKeyRemovesAfterTheQuestion)
{
    auto window = openWindow(writeKbm("del.kbm", 3));
    select(*window, {1});
    // The queued false declines the question.
    messages.answers = {false};
    QTest::keyClick(window->frameList, Qt::Key_Delete);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].text, "Do you really want to delete the selected frames?");
    // A declined deletion leaves the frames and the saved state as they were.
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(window->isSaved());

    messages.answers = {true};
    QTest::keyClick(window->frameList, Qt::Key_Delete);
    // Frame 1 goes and the others keep their ids and captions.
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 2}));
    EXPECT_EQ(captions(*window), QStringList({"Image1", "Image3"}));
    // Nothing selected after the removal: the first frame is selected and shown.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(counter(*window), "1/2");

    // With nothing selected no question is asked and the first frame gets selected.
    messages.clear();
    select(*window, {});
    QTest::keyClick(window->frameList, Qt::Key_Delete);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 2}));
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
}

TEST_F(EditorListTest, RemovingFramesRenumbersNothingAndRemovingAllEmptiesTheWindow)
{
    auto window = openWindow(writeKbm("rm.kbm", 4));
    // One yes for each of the two removals below.
    messages.answers = {true, true};
    select(*window, {1, 3});
    window->removeAction->trigger();
    // Removing rows 1 and 3 of four leaves ids 0, 2 with captions Image1 and Image3; nothing is
    // renumbered.
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 2}));
    EXPECT_EQ(captions(*window), QStringList({"Image1", "Image3"}));
    EXPECT_FALSE(window->isSaved());
    EXPECT_TRUE(window->saveAction->isEnabled());

    window->selectAllAction->trigger();
    window->removeAction->trigger();
    EXPECT_EQ(window->file()->frames().count(), 0);
    // The list, counter and preview are all emptied along with the document.
    EXPECT_EQ(listedCount(*window), 0);
    EXPECT_EQ(counter(*window), "0/0");
    EXPECT_TRUE(window->frameView->image().isNull());
    for (QAction *action :
         {window->removeAction, window->playAction, window->moveUpAction, window->moveDownAction,
          window->exportAction, window->saveAction, window->saveAsAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // The emptied document counts as changed, yet both save commands are off because it has no
    // frames.
    EXPECT_FALSE(window->isSaved());
}

TEST_F(EditorListTest, WarningFollowsTheFrameCount)
{
    struct Case {
        int frames;
        bool shown;
        QString text;
    };
    // 10 frames show no warning; 11 and 42 both show the ten-wallpapers warning.
    for (const Case &c : std::vector<Case>{{10, false, {}},
                                           {11, true, DocumentWindow::WarningTenWallpapers},
                                           {42, true, DocumentWindow::WarningTenWallpapers}}) {
        SCOPED_TRACE(c.frames);
        auto window = openWindow(writeKbm("warn.kbm", c.frames));
        EXPECT_EQ(!window->warningPanel->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(window->warningLabel->text(), c.text);
        }
    }
    EXPECT_EQ(DocumentWindow::WarningTenWallpapers,
              "Warning: The selected device will not support more than 10 wallpapers!");
    EXPECT_EQ(DocumentWindow::WarningTooManyFrames,
              "Warning: Too many frames added! Do not add more than 42.");

    // Appending is never refused: the 11th and the 43rd frame change the warning.
    auto window = newWindow();
    // Every append is taken. n is the count after it: the panel is hidden up to 10, shows the
    // ten-wallpapers text from 11 to 42, and the too-many-frames text at 43.
    for (int i = 0; i < 43; ++i) {
        window->appendFrame(frame(i));
        const int n = i + 1;
        EXPECT_EQ(window->warningPanel->isHidden(), n <= 10) << n;
        if (n > 10) {
            EXPECT_EQ(window->warningLabel->text(),
                      n <= 42 ? DocumentWindow::WarningTenWallpapers : DocumentWindow::WarningTooManyFrames)
                << n;
        }
    }
    // From 43 down to 42 and then to 10 frames.
    messages.answers = {true, true};
    // Row 42 is the 43rd frame; removing it brings the count back to 42 and the milder warning.
    select(*window, {42});
    window->removeAction->trigger();
    EXPECT_FALSE(window->warningPanel->isHidden());
    EXPECT_EQ(window->warningLabel->text(), DocumentWindow::WarningTenWallpapers);
    std::vector<int> rows;
    // Rows 10 to 41 are 32 frames; removing them leaves 10, which hides the panel.
    for (int i = 10; i < 42; ++i)
        rows.push_back(i);
    select(*window, rows);
    window->removeAction->trigger();
    EXPECT_EQ(window->file()->frames().count(), 10);
    EXPECT_TRUE(window->warningPanel->isHidden());
}

TEST_F(EditorListTest, AFrameThatCannotBeShownIsReportedAndTheWindowStays)
{
    auto window = openWindow(writeKbm("lost.kbm", 3));
    // The document loses its last frame behind the list's back.
    window->file()->frames().remove(2);
    // The list still shows row 2, so selecting it asks for a frame the document no longer has. An
    // error is reported, and the window and its two remaining frames stay.
    select(*window, {2});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].text, "Error reading Frame!");
    EXPECT_FALSE(window->isDiscarded());
    ASSERT_NE(window->file(), nullptr);
    EXPECT_EQ(window->file()->frames().count(), 2);
}

TEST_F(EditorListTest, ProgressEventsOnlyUpdateWhatChanged)
{
    auto window = newWindow();
    // Without a progress window the events are ignored.
    window->showProgress(1, 5, "Saving file...");

    // While the DocumentProgress lives, its progress window is the one the document window reports
    // and updates.
    auto operation = std::make_unique<DocumentProgress>(window.get());
    ProgressWindow *progress = operation->window();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(window->progressWindow(), progress);
    window->showProgress(1, 5, "Saving file...");
    EXPECT_EQ(progress->getMax(), 5);
    EXPECT_EQ(progress->getActionText(), "Saving file...");
    EXPECT_EQ(progress->getPosition(), 1);
    // Same maximum and text: only the position changes.
    window->showProgress(3, 5, "Saving file...");
    EXPECT_EQ(progress->getPosition(), 3);
    // A new maximum and text replace the old ones along with the position.
    window->showProgress(2, 9, "Converting data...");
    EXPECT_EQ(progress->getMax(), 9);
    EXPECT_EQ(progress->getActionText(), "Converting data...");
    EXPECT_EQ(progress->getPosition(), 2);
    // Deleting the progress window directly clears the document window's pointer to it, even while
    // operation still exists.
    delete progress;
    EXPECT_EQ(window->progressWindow(), nullptr);
}

} // namespace
} // namespace vistrel::test
