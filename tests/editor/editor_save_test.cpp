// Saving, the properties command and closing of the document window.

#include "editor/editorfixture.h"

#include "widgets/progresswindow.h"
#include "widgets/propertiesdialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace vistrel::test {
namespace {

using EditorSaveTest = EditorTest;

/// Counts the close events a window receives while it is disabled by a running save, and after.
class CloseWatch : public QObject {
public:
    // The filter is installed on construction and removed on destruction, so a CloseWatch must not
    // outlive the window it watches.
    explicit CloseWatch(QWidget *window) : window(window) { window->installEventFilter(this); }
    ~CloseWatch() override { window->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Close)
            ++(window->isEnabled() ? afterwards : whileSaving);
        // Returning false passes the event on, so the window still decides itself whether to
        // accept the close.
        return false;
    }

    int whileSaving = 0;
    int afterwards = 0;

private:
    QWidget *window;
};

/// Makes the document unsaved by moving its first frame down.
void change(DocumentWindow &window)
{
    // Moving the first of three frames down turns the ids 0, 1, 2 into 1, 0, 2; the tests below
    // rely on that order.
    EditorTest::select(window, {0});
    window.moveDownAction->trigger();
    // The ASSERT ends only this helper on failure, not the test that called it.
    ASSERT_FALSE(window.isSaved());
}

TEST_F(EditorSaveTest, SaveAsWritesTheFileAndRemembersTheName)
{
    const QString path = writeKbm("orig.kbm", 3);
    auto window = openWindow(path);
    change(*window);
    const QString target = dir.filePath("copy.kbm");
    dialogs.push(target);
    EXPECT_TRUE(window->saveAs());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    const FileDialogRequest &request = dialogs.asked[0].request;
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(request.title, "Save KBM as");
    EXPECT_EQ(request.filter, "KBM File (*.kbm)|*.kbm");
    EXPECT_EQ(request.defaultSuffix, "kbm");
    EXPECT_TRUE(request.confirmOverwrite);
    // The first Save As proposes no name, even though the document was loaded from a file.
    EXPECT_TRUE(request.initialName.isEmpty());

    EXPECT_EQ(window->fileName(), target);
    EXPECT_EQ(window->windowTitle(), "copy.kbm");
    EXPECT_TRUE(window->isSaved());
    EXPECT_FALSE(window->saveAction->isEnabled());
    EXPECT_TRUE(window->saveAsAction->isEnabled());
    EXPECT_EQ(fileIds(target), std::vector<int>({1, 0, 2}));
    // The original file is left untouched; only the new target holds the changed order.
    EXPECT_EQ(fileIds(path), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(window->progressWindow(), nullptr);
    EXPECT_TRUE(window->isEnabled());

    // The next Save As proposes the name chosen before; cancelling it changes nothing.
    EXPECT_FALSE(window->saveAs());
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].request.initialName, target);
    EXPECT_TRUE(window->isSaved());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorSaveTest, SaveOverwritesAnExistingFileAndAsksWhenItIsGone)
{
    const QString path = writeKbm("doc.kbm", 3);
    auto window = openWindow(path);
    change(*window);
    // The loaded file still exists, so Save writes it in place without asking for a name.
    EXPECT_TRUE(window->save());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(fileIds(path), std::vector<int>({1, 0, 2}));
    EXPECT_TRUE(window->isSaved());

    change(*window);
    // Once the file is gone, Save falls back to a Save As dialog.
    ASSERT_TRUE(QFile::remove(path));
    const QString target = dir.filePath("again.kbm");
    dialogs.push(target);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(window->windowTitle(), "again.kbm");
    // The second change moves the first frame (id 1) of 1, 0, 2 down, giving 0, 1, 2.
    EXPECT_EQ(fileIds(target), std::vector<int>({0, 1, 2}));
}

TEST_F(EditorSaveTest, SavingIsRefusedForTooManyOrNoFrames)
{
    {
        // 42 frames are still accepted; the limit is only passed with one more.
        auto window = openWindow(writeKbm("max.kbm", 42));
        change(*window);
        EXPECT_TRUE(window->save());
        EXPECT_TRUE(messages.shown.empty());
    }
    {
        auto window = openWindow(writeKbm("over.kbm", 42));
        // Appending a 43rd frame pushes the document past the limit that 42 frames still met.
        window->appendFrame(frame(42));
        // The frame count is refused with the same error message whether or not a name would be
        // asked for, and before any dialog opens.
        for (const bool ask : {false, true}) {
            messages.clear();
            EXPECT_FALSE(window->saveDocument(ask));
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
            EXPECT_EQ(messages.shown[0].text, "Too many frames!");
            EXPECT_FALSE(window->isSaved());
        }
    }
    {
        auto window = newWindow();
        messages.clear();
        // An empty document is refused with an information message, not an error, and without a
        // dialog.
        EXPECT_FALSE(window->saveAs());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.shown[0].text, "Please add some frames before saving!");
    }
    // None of the refused saves opened a file dialog.
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(EditorSaveTest, AFailedSaveChangesNothing)
{
    const QString path = writeKbm("keep.kbm", 2);
    auto window = openWindow(path);
    change(*window);
    // The folder does not exist, so writing fails after the dialog answered.
    dialogs.push(dir.filePath("no/such/folder/x.kbm"));
    EXPECT_FALSE(window->saveAs());
    EXPECT_EQ(messages.shown.size(), 1u); // the document's own message
    EXPECT_EQ(window->fileName(), path);
    EXPECT_EQ(window->windowTitle(), "keep.kbm");
    EXPECT_FALSE(window->isSaved());
    EXPECT_TRUE(window->saveAction->isEnabled());
}

TEST_F(EditorSaveTest, AWindowCannotCloseWhileItSaves)
{
    const QString path = writeKbm("busy.kbm", 3);
    auto window = openWindow(path);
    change(*window);
    // Delivered while the progress window lets events run.
    CloseWatch watch(window.get());
    // The posted close event is not delivered right away; it arrives when the progress window lets
    // events run during the save.
    QCoreApplication::postEvent(window.get(), new QCloseEvent);
    EXPECT_TRUE(window->save());
    // The window is disabled at that moment, so the event counts as whileSaving, and the save
    // still completes with all three frames written.
    EXPECT_EQ(watch.whileSaving, 1) << "the close event did not arrive during the save";
    EXPECT_EQ(watch.afterwards, 0);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_NE(window->file(), nullptr);
    EXPECT_EQ(window->file()->frames().count(), 3);
    EXPECT_EQ(fileIds(path), std::vector<int>({1, 0, 2}));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(EditorSaveTest, SaveStateFollowsTheDocument)
{
    auto window = openWindow(writeKbm("state.kbm", 2));
    // loaded
    EXPECT_TRUE(window->isSaved());
    EXPECT_FALSE(window->saveAction->isEnabled());
    EXPECT_TRUE(window->saveAsAction->isEnabled());
    // loaded, then changed
    window->file()->setInterval(300);
    EXPECT_FALSE(window->isSaved());
    EXPECT_TRUE(window->saveAction->isEnabled());
    // saved
    EXPECT_TRUE(window->save());
    EXPECT_TRUE(window->isSaved());
    EXPECT_FALSE(window->saveAction->isEnabled());
    EXPECT_TRUE(window->saveAsAction->isEnabled());
}

TEST_F(EditorSaveTest, PropertiesRoundTripThroughTheDialog)
{
    struct Case {
        const char *name;
        // For both fields, -1 leaves the value the dialog shows unchanged.
        int type;     // -1: leave
        int interval; // -1: leave
        bool ok;
        int wantTyp;
        int wantInterval;
        bool wantSaved;
    };
    const std::vector<Case> cases = {
        {"ok without changes", -1, -1, true, 0, 100, true},
        {"interval only", -1, 200, true, 0, 200, false},
        {"movie type only", 1, -1, true, 1, 100, false},
        {"abort", 1, 240, false, 0, 100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = openWindow(writeKbm("props.kbm", 2));
        QString shownWidth, shownHeight;
        int shownInterval = -1;
        // The callback reads what the dialog shows, optionally changes it, then presses OK or
        // Abort.
        whenShown<PropertiesDialog>([&](PropertiesDialog *dialog) {
            shownWidth = dialog->widthText->text();
            shownHeight = dialog->heightText->text();
            shownInterval = dialog->intervalField->value();
            if (c.type >= 0)
                dialog->typeBox->setCurrentIndex(c.type);
            if (c.interval >= 0)
                dialog->intervalField->setValue(c.interval);
            (c.ok ? dialog->okButton : dialog->abortButton)->click();
        });
        window->propertiesAction->trigger();
        // The dialog is filled from the document: a 256x64 frame size and an interval of 100.
        EXPECT_EQ(shownWidth, "256");
        EXPECT_EQ(shownHeight, "64");
        EXPECT_EQ(shownInterval, 100);
        EXPECT_EQ(window->file()->typ(), c.wantTyp);
        EXPECT_EQ(window->file()->interval(), c.wantInterval);
        EXPECT_EQ(window->isSaved(), c.wantSaved);
        EXPECT_EQ(window->saveAction->isEnabled(), !c.wantSaved);
    }
}

TEST_F(EditorSaveTest, ClosingAsksOnlyAboutUnsavedFrames)
{
    {
        SCOPED_TRACE("new, no frames");
        auto window = newWindow();
        EXPECT_TRUE(window->close());
        // A closed window releases its document, so file() turns null.
        EXPECT_EQ(window->file(), nullptr);
    }
    {
        SCOPED_TRACE("loaded, unchanged");
        auto window = openWindow(writeKbm("same.kbm", 2));
        EXPECT_TRUE(window->close());
        EXPECT_EQ(window->file(), nullptr);
    }
    // Neither the empty nor the unchanged document asked a question on closing.
    EXPECT_TRUE(messages.shown.empty());
    {
        SCOPED_TRACE("changed, No");
        const QString path = writeKbm("no.kbm", 2);
        auto window = openWindow(path);
        change(*window);
        // Answering No to the question closes the window without writing, so the file keeps its
        // old order 0, 1.
        messages.answers = {false};
        EXPECT_TRUE(window->close());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
        EXPECT_EQ(messages.shown[0].text, "Do you want to save changes to no.kbm?");
        EXPECT_EQ(fileIds(path), std::vector<int>({0, 1}));
    }
    {
        SCOPED_TRACE("changed, Yes");
        const QString path = writeKbm("yes.kbm", 2);
        auto window = openWindow(path);
        change(*window);
        // Answering Yes saves first; the file then holds the changed order 1, 0.
        messages.answers = {true};
        EXPECT_TRUE(window->close());
        EXPECT_EQ(fileIds(path), std::vector<int>({1, 0}));
        EXPECT_EQ(window->file(), nullptr);
    }
}

TEST_F(EditorSaveTest, AnUnsuccessfulSaveOnCloseKeepsTheWindow)
{
    {
        SCOPED_TRACE("dialog cancelled");
        const QString path = writeKbm("gone.kbm", 2);
        auto window = openWindow(path);
        change(*window);
        // The file is removed, so the save asks for a name; no answer is queued, the dialog is
        // cancelled, and the close is refused.
        ASSERT_TRUE(QFile::remove(path));
        messages.answers = {true};
        EXPECT_FALSE(window->close());
        EXPECT_EQ(dialogs.asked.size(), 1u);
        ASSERT_NE(window->file(), nullptr);
        EXPECT_EQ(window->file()->frames().count(), 2);
        EXPECT_FALSE(window->isSaved());
    }
    {
        SCOPED_TRACE("the file became a folder");
        const QString path = writeKbm("folder.kbm", 2);
        auto window = openWindow(path);
        change(*window);
        ASSERT_TRUE(QFile::remove(path));
        // A folder now has the file's name, so the save after Yes fails with an error message.
        ASSERT_TRUE(QDir().mkdir(path));
        messages.clear();
        messages.answers = {true};
        EXPECT_FALSE(window->close());
        EXPECT_EQ(messages.texts(),
                  QStringList({"Do you want to save changes to folder.kbm?", "Could not save file!"}));
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].icon, MessageIcon::Error);
        ASSERT_NE(window->file(), nullptr);
        EXPECT_EQ(frameIds(*window), std::vector<int>({1, 0}));
        EXPECT_EQ(captions(*window), QStringList({"Image2", "Image1"})); // the items moved with their frames
        EXPECT_FALSE(window->isSaved());
        EXPECT_TRUE(QFileInfo(path).isDir());
        // Answering No lets the window close even though the save failed before.
        messages.answers = {false};
        EXPECT_TRUE(window->close());
    }
    {
        SCOPED_TRACE("too many frames");
        auto window = openWindow(writeKbm("many.kbm", 42));
        window->appendFrame(frame(42));
        messages.clear();
        messages.answers = {true};
        // Yes leads to the frame limit check, which refuses the save, so the window stays open.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(messages.texts(),
                  QStringList({"Do you want to save changes to many.kbm?", "Too many frames!"}));
        EXPECT_NE(window->file(), nullptr);
        // Answering No then closes it.
        messages.answers = {false};
        EXPECT_TRUE(window->close());
    }
    {
        SCOPED_TRACE("inside a sub-window");
        const QString path = writeKbm("mdi.kbm", 2);
        QMdiArea area;
        // The window lives in an MDI sub-window that deletes itself when closed, so closing the
        // sub-window must also ask about saving.
        auto *window = new DocumentWindow(false, false);
        QMdiSubWindow *sub = area.addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("mdi.kbm");
        window->setFileName(path);
        window->load();
        area.show();
        sub->show();
        change(*window);
        ASSERT_TRUE(QFile::remove(path));
        messages.answers = {true};
        // The file was removed and no name is queued, so the save is cancelled and the sub-window
        // refuses to close.
        EXPECT_FALSE(sub->close());
        // Deferred deletions are delivered at once, so a wrongly closed sub-window would already
        // be gone when the list is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(area.subWindowList().size(), 1);
        EXPECT_NE(window->file(), nullptr);
        const QString target = dir.filePath("saved.kbm");
        dialogs.push(target);
        messages.answers = {true};
        // The QPointer becomes null once the sub-window is deleted, which shows the second close
        // really went through.
        QPointer<QMdiSubWindow> guard(sub);
        EXPECT_TRUE(sub->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        // The second close saved the changed order 1, 0 to the name the dialog gave.
        EXPECT_EQ(fileIds(target), std::vector<int>({1, 0}));
    }
}

} // namespace
} // namespace vistrel::test
