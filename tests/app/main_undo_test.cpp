// The main window's Edit menu: Undo and Redo of the active document, and the unsaved mark of titles.

#include "app/mainwindow.h"
#include "editor/documentwindow.h"
#include "format/kbmfile.h"
#include "help/helpsystem.h"
#include "mainwindowfixture.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/settle.h"
#include "widgets/progresswindow.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vistrel;

namespace {

using vistrel::test::settle;

class MainUndoTest : public test::MainWindowFixture {
protected:
    // Showing the main window lets active sub-window switches and key clicks reach real widgets;
    // clearing the recorder afterwards means each test's checks of shown messages count only what
    // the test itself caused.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        main->show();
        messages.clear();
    }

    /// Writes a KBM file of @p frames frames, frame i filled with grey level 17 * i.
    QString writeKbm(const QString &name, int frames)
    {
        // EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros can only be used in
        // functions returning void. The grey levels make the frames differ: three frames get 0, 17
        // and 34.
        KbmFile document;
        for (int i = 0; i < frames; ++i) {
            QImage frame(256, 64, QImage::Format_RGB32);
            frame.fill(qRgb(17 * i, 17 * i, 17 * i));
            document.frames().append(frame);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document.save(path));
        return path;
    }

    // Counts frames in the document's own frame list, so the checks see the model that undo and
    // redo change, not what the list view shows.
    static int frameCount(DocumentWindow *window) { return window->file()->frames().count(); }

    /// Removes the first frame of @p window, answering Yes.
    void removeFirst(DocumentWindow *window)
    {
        // Clearing the selection first leaves exactly row 0 selected, so each call removes one
        // frame: a three-frame document drops to two. The queued true is consumed by the
        // confirmation that the remove action asks before removing.
        auto *list = window->findChild<QListView *>(QStringLiteral("frameList"));
        list->clearSelection();
        list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
        messages.answers = {true};
        window->removeAction->trigger();
    }

    // A document window is hosted inside a QMdiSubWindow. That host is what the workspace
    // activates and closes, and what carries the unsaved mark. qobject_cast yields null if the
    // parent is anything else.
    static QMdiSubWindow *subOf(DocumentWindow *window)
    {
        return qobject_cast<QMdiSubWindow *>(window->parentWidget());
    }
};

// File comes first and Edit second, and Edit holds only the two actions. Redo answers to two keys,
// with Ctrl+Shift+Z listed first.
TEST_F(MainUndoTest, EditMenuHoldsUndoAndRedoWithTheirKeys)
{
    const QList<QAction *> menus = main->mainMenu->actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus[0]->menu(), main->fileMenu);
    EXPECT_EQ(menus[1]->menu(), main->editMenu);
    EXPECT_EQ(main->editMenu->title(), "&Edit");
    EXPECT_EQ(main->editMenu->actions(), QList<QAction *>({main->undoAction, main->redoAction}));
    EXPECT_EQ(main->undoAction->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Z")}));
    EXPECT_EQ(main->redoAction->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    // Nothing open, nothing to undo.
    EXPECT_EQ(main->undoAction->text(), "Undo");
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_FALSE(main->redoAction->isEnabled());
}

// The Edit actions mirror the undo history of whichever sub-window is active, not of the document
// last changed.
TEST_F(MainUndoTest, UndoAndRedoFollowTheActiveDocument)
{
    DocumentWindow *first = main->createDocumentWindow(writeKbm("first.kbm", 3), false, false);
    DocumentWindow *second = main->createDocumentWindow(writeKbm("second.kbm", 2), false, false);
    ASSERT_TRUE(first && second);

    main->mdiArea->setActiveSubWindow(subOf(first));
    removeFirst(first);
    EXPECT_TRUE(main->undoAction->isEnabled());
    EXPECT_EQ(main->undoAction->text(), "Undo Remove Frames");

    main->mdiArea->setActiveSubWindow(subOf(second));
    // Switching to the untouched second document disables Undo and drops the command name from its
    // text.
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_EQ(main->undoAction->text(), "Undo");
    // Triggering Undo here must not reach the first document's history: it still holds 2 frames.
    main->undoAction->trigger();
    EXPECT_EQ(frameCount(first), 2);

    main->mdiArea->setActiveSubWindow(subOf(first));
    EXPECT_TRUE(main->undoAction->isEnabled());
    // Back in the first document the removal is undone (2 back to 3), while the second keeps its
    // 2. Redo then names the undone command and removes the frame again.
    main->undoAction->trigger();
    EXPECT_EQ(frameCount(first), 3);
    EXPECT_EQ(frameCount(second), 2);
    EXPECT_EQ(main->redoAction->text(), "Redo Remove Frames");
    main->redoAction->trigger();
    EXPECT_EQ(frameCount(first), 2);

    // A closed document leaves nothing behind to undo.
    messages.answers = {false};
    // The document is modified, so closing asks to save; the queued No lets it close unsaved.
    // settle runs the posted deletion of the sub-window before the check.
    subOf(first)->close();
    settle();
    main->mdiArea->setActiveSubWindow(subOf(second));
    EXPECT_FALSE(main->undoAction->isEnabled());
}

// The main window is made active and the frame list gets the focus so that key clicks there reach
// the main window's Undo and Redo shortcuts.
TEST_F(MainUndoTest, KeysUndoAndRedoInTheActiveDocument)
{
    DocumentWindow *window = main->createDocumentWindow(writeKbm("keys.kbm", 4), false, false);
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(main.get());
    main->mdiArea->setActiveSubWindow(subOf(window));
    window->frameList->setFocus();
    removeFirst(window);
    removeFirst(window);
    ASSERT_EQ(frameCount(window), 2);

    struct Key {
        QKeyCombination key;
        int frames;
    };
    // Worked from 4 frames less two removals: Ctrl+Z gives 3, Ctrl+Z again gives 4, Ctrl+Shift+Z
    // redoes to 3, and Ctrl+Y redoes to 2. Both redo keys are exercised.
    const std::vector<Key> keys = {
        {Qt::CTRL | Qt::Key_Z, 3},
        {Qt::CTRL | Qt::Key_Z, 4},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 3},
        {Qt::CTRL | Qt::Key_Y, 2},
    };
    for (const Key &key : keys) {
        // Labels any failure with the key sequence text, so a failing row can be told apart.
        SCOPED_TRACE(QKeySequence(key.key).toString().toStdString());
        QTest::keyClick(window->frameList, key.key.key(), key.key.keyboardModifiers());
        EXPECT_EQ(frameCount(window), key.frames);
    }
}

TEST_F(MainUndoTest, TitlesMarkUnsavedDocuments)
{
    const QString path = writeKbm("marked.kbm", 2);
    DocumentWindow *window = main->createDocumentWindow(path, false, false);
    ASSERT_TRUE(window);
    QMdiSubWindow *sub = subOf(window);
    // The sub-window title carries Qt's [*] placeholder, which shows a mark only while
    // isWindowModified is true. The inner document window keeps the plain name.
    EXPECT_EQ(sub->windowTitle(), "marked.kbm[*]");
    EXPECT_EQ(window->windowTitle(), "marked.kbm");

    struct Step {
        const char *name;
        std::function<void()> run;
        bool modified;
    };
    // The mark follows the undo history's position relative to the last save, not whether any
    // command exists. Undoing the removal clears it, and after saving, undoing leaves the saved
    // state, so the mark returns.
    const std::vector<Step> steps = {
        {"loaded", [] {}, false},
        {"removed", [&] { removeFirst(window); }, true},
        {"undone", [&] { main->undoAction->trigger(); }, false},
        {"redone", [&] { main->redoAction->trigger(); }, true},
        {"saved",
         [&] {
             // Queues the path that the save-as file dialog returns, so the document is saved
             // under a new name.
             dialogs.push(dir.filePath("renamed.kbm"));
             EXPECT_TRUE(window->saveAs());
         },
         false},
        {"undone after saving", [&] { main->undoAction->trigger(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(sub->isWindowModified(), step.modified);
    }
    // The caption follows the save; the question names the document without the mark.
    EXPECT_EQ(sub->windowTitle(), "renamed.kbm[*]");
    EXPECT_EQ(window->windowTitle(), "renamed.kbm");
    // The closing question is the only message checked, and the queued No lets the modified
    // document close without saving.
    messages.clear();
    messages.answers = {false};
    sub->close();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Do you want to save changes to renamed.kbm?");

    // A new document shows no mark until it has frames to lose.
    DocumentWindow *fresh = main->createDocumentWindow(main->newDocumentName(), true, false);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(subOf(fresh)->isWindowModified());
}

// While a save runs, Undo is disabled even though the document has history; it is enabled again
// once the save ends.
TEST_F(MainUndoTest, UndoWaitsWhileTheDocumentIsSaving)
{
    DocumentWindow *window = main->createDocumentWindow(writeKbm("busy.kbm", 3), false, false);
    ASSERT_TRUE(window);
    main->mdiArea->setActiveSubWindow(subOf(window));
    removeFirst(window);
    ASSERT_TRUE(main->undoAction->isEnabled());

    std::vector<bool> enabledWhileSaving;
    // A zero-interval timer fires each time the event loop runs. saveAs processes events while its
    // progress window is up, so the timer samples Undo's state during the save. The sample list
    // must not be empty, or the check would prove nothing.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (window->progressWindow() && window->progressWindow()->isVisible())
            enabledWhileSaving.push_back(main->undoAction->isEnabled());
    });
    probe.start(0);
    dialogs.push(dir.filePath("while.kbm"));
    EXPECT_TRUE(window->saveAs());
    probe.stop();
    ASSERT_FALSE(enabledWhileSaving.empty());
    EXPECT_EQ(std::count(enabledWhileSaving.begin(), enabledWhileSaving.end(), true), 0);
    // Afterwards the active document's history is back.
    EXPECT_TRUE(main->undoAction->isEnabled());
    EXPECT_EQ(main->undoAction->text(), "Undo Remove Frames");
}

} // namespace
