// What the document window says about its file: the path and the system's reason under the load
// and save messages, a removed folder before Save asks for a name, and a file open elsewhere.

#include "editor/editorfixture.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vistrel::test {
namespace {

using EditorFileMessagesTest = EditorTest;

// The heading of every failed save.
const QString SaveFailed = QStringLiteral("Could not save file!");

/// Moves the first frame of @p window down, leaving it unsaved.
void changeFrames(DocumentWindow &window)
{
    // Selecting the first frame and moving it down swaps the first two frames, so a later save
    // writes ids 1, 0, and so on.
    EditorTest::select(window, {0});
    window.moveDownAction->trigger();
    ASSERT_FALSE(window.isSaved());
}

// Each case causes one load or save failure and checks its single message. The last line checks
// that the original file was never touched.
TEST_F(EditorFileMessagesTest, LoadAndSaveMessagesShowThePathAndTheSystemsReason)
{
    const QString kept = writeKbm("kept.kbm", 2);
    // Three bytes only; the file opens but its content is cut off, so the message gives the path
    // without a system reason.
    QFile short_(dir.filePath("short.kbm"));
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly));
    short_.write("KBM");
    short_.close();
    // A folder named taken.kbm makes a save to that path fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath("taken.kbm"));

    const struct {
        const char *what;
        bool save;
        QString path;
        QString message;
        bool withReason;
    } cases[] = {
        {"load of a missing file", false, dir.filePath("gone.kbm"), "The file could not be accessed!", true},
        {"load of a cut-off file", false, dir.filePath("short.kbm"),
         "Could not load file, it probably is corrupt!", false},
        {"save into a missing folder", true, dir.filePath("no/such/x.kbm"), SaveFailed, true},
        {"save over a folder", true, dir.filePath("taken.kbm"), SaveFailed, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        messages.clear();
        if (row.save) {
            auto window = openWindow(kept);
            changeFrames(*window);
            dialogs.push(row.path);
            EXPECT_FALSE(window->saveAs());
        } else {
            // The load rows need no unsaved changes, so a bare window loads the path and must end
            // discarded.
            DocumentWindow window(false, false);
            window.setFileName(row.path);
            window.load();
            EXPECT_TRUE(window.isDiscarded());
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, row.message);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        const QStringList details = messages.shown[0].informativeText.split('\n');
        EXPECT_EQ(details[0], row.path);
        // The cut-off file gets the path alone; the other rows add a second line whose wording
        // comes from the system and is only checked to be non-empty.
        EXPECT_EQ(details.size(), row.withReason ? 2 : 1);
        if (row.withReason && details.size() == 2) {
            EXPECT_FALSE(details[1].trimmed().isEmpty());
        }
    }
    // kept.kbm was opened and changed for both save rows but never saved, so it still holds 0, 1.
    EXPECT_EQ(fileIds(kept), (std::vector<int>{0, 1}));
}

// Once the document's folder is gone, Save warns and then asks for a name. It proposes the file's
// name in the nearest folder that still exists, not a name from an earlier failed attempt.
TEST_F(EditorFileMessagesTest, SaveAfterTheFolderWentSaysWhyAndProposesTheNameInTheNearestFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
    const QString path = writeKbm("a/b/clip.kbm", 3);
    auto window = openWindow(path);
    changeFrames(*window);

    // An earlier attempt that failed leaves its name behind.
    dialogs.push(dir.filePath("missing/first.kbm"));
    // This failure leaves missing/first.kbm as the last name tried; the proposal below must not
    // use it.
    EXPECT_FALSE(window->saveAs());
    messages.clear();
    dialogs.asked.clear();

    // Only a/b goes, so a is the nearest folder that still exists.
    ASSERT_TRUE(QDir(dir.filePath("a/b")).removeRecursively());
    // The warning shows first; then no queued name cancels the dialog and save returns false.
    EXPECT_FALSE(window->save()); // cancelled
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The folder of clip.kbm no longer exists. Choose where to save it.");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].request.title, "Save KBM as");
    // The file's own name in the nearest existing folder: a/b/clip.kbm becomes a/clip.kbm.
    EXPECT_EQ(dialogs.asked[0].request.initialName, dir.filePath("a/clip.kbm"));
    EXPECT_EQ(dialogs.startFolder(dialogs.asked[0].request, QString()),
              QDir(dir.filePath("a")).canonicalPath());

    // With every folder above gone as well, the nearest one left is proposed.
    messages.clear();
    dialogs.asked.clear();
    // With a gone too, the nearest existing folder is the test folder itself.
    ASSERT_TRUE(QDir(dir.filePath("a")).removeRecursively());
    const QString target = dir.filePath("clip.kbm");
    dialogs.push(target);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(messages.texts(),
              QStringList{"The folder of clip.kbm no longer exists. Choose where to save it."});
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].request.initialName, target);
    // The saved file holds the order changeFrames left, with the first two frames swapped.
    EXPECT_EQ(fileIds(target), (std::vector<int>{1, 0, 2}));
    // After the save the document belongs to the new path.
    EXPECT_EQ(window->fileName(), target);
}

TEST_F(EditorFileMessagesTest, SaveAsOntoAFileOpenInAnotherWindowIsRefusedNamingThatWindow)
{
    const QString first = writeKbm("first.kbm", 2);
    const QString second = writeKbm("second.kbm", 3);
    QMdiArea area;
    std::vector<DocumentWindow *> windows;
    for (const QString &path : {first, second}) {
        // addSubWindow wraps each window in a sub-window owned by the area, which deletes them at
        // the end of the test.
        auto *window = new DocumentWindow(false, false);
        area.addSubWindow(window);
        // The title set here is the window name quoted in the refusal.
        window->setWindowTitle(QFileInfo(path).fileName());
        window->setFileName(path);
        window->load();
        ASSERT_FALSE(window->isDiscarded());
        windows.push_back(window);
    }
    changeFrames(*windows[0]);

    // The same file under another spelling of its path is the same file.
    const QString cases[] = {second, dir.path() + "/./second.kbm"};
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        dialogs.push(name);
        EXPECT_FALSE(windows[0]->saveAs());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(
            messages.shown[0].text,
            "second.kbm is open in the window \"second.kbm\". Close that window or choose another name.");
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        // A refused save writes nothing: second.kbm keeps 0, 1, 2, and the first window keeps its
        // name and unsaved changes.
        EXPECT_EQ(fileIds(second), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(windows[0]->fileName(), first);
        EXPECT_FALSE(windows[0]->isSaved());
    }

    // Its own file, and a file no window holds, are saved as before.
    messages.clear();
    dialogs.push(first);
    // Saving onto the window's own file is allowed, even though that window holds it open.
    EXPECT_TRUE(windows[0]->saveAs());
    dialogs.push(dir.filePath("third.kbm"));
    EXPECT_TRUE(windows[0]->saveAs());
    EXPECT_TRUE(messages.shown.empty());
    // third.kbm gets the first window's two frames in the order changeFrames left.
    EXPECT_EQ(fileIds(dir.filePath("third.kbm")), (std::vector<int>{1, 0}));
}

} // namespace
} // namespace vistrel::test
