// Export Animation of the document window: when it can run, what it asks, what it writes.

#include "editor/editorfixture.h"

#include "support/decodedanimation.h"
#include "widgets/progresswindow.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolBar>

namespace vistrel::test {
namespace {

using EditorAnimationTest = EditorTest;

// The heading of every failed animation export; the cases in the last test check the two lines of
// detail under it.
const QString ExportFailed = QStringLiteral("Could not export file!");

// The command sits right after Export in both the frames tool bar and the frame pop-up menu, and
// is enabled only while the document has frames and is not playing.
TEST_F(EditorAnimationTest, SitsBesideExportAndFollowsFramesAndPlayback)
{
    auto empty = newWindow();
    // A new document has no frames, so the command starts disabled.
    EXPECT_FALSE(empty->exportAnimationAction->isEnabled());
    EXPECT_EQ(empty->exportAnimationAction->text(), QStringLiteral("Export &Animation..."));
    for (const QList<QAction *> &actions : {empty->framesToolBar->actions(), empty->frameMenu->actions()}) {
        // indexOf gives -1 when Export is missing, and the next two assertions stop the test
        // before actions[exportAt + 1] could be read out of range.
        const qsizetype exportAt = actions.indexOf(empty->exportAction);
        ASSERT_GE(exportAt, 0);
        ASSERT_LT(exportAt + 1, actions.size());
        EXPECT_EQ(actions[exportAt + 1], empty->exportAnimationAction);
    }

    auto window = openWindow(writeKbm("follow.kbm", 2));
    EXPECT_TRUE(window->exportAnimationAction->isEnabled());
    // Play disables the command and Stop enables it again.
    window->playAction->trigger();
    EXPECT_FALSE(window->exportAnimationAction->isEnabled());
    window->stopAction->trigger();
    EXPECT_TRUE(window->exportAnimationAction->isEnabled());
    select(*window, {0, 1});
    // Remove asks a question first; the queued true answers yes, so both frames go and the
    // document is left empty.
    messages.answers.push_back(true);
    window->removeAction->trigger();
    EXPECT_FALSE(window->exportAnimationAction->isEnabled());
    // A single appended frame is enough to enable the command again.
    window->appendFrame(frame(7));
    EXPECT_TRUE(window->exportAnimationAction->isEnabled());
}

TEST_F(EditorAnimationTest, AsksForAFileAndWritesTheFormatOfItsExtension)
{
    // With 4 frames of 150 ms each, both decoded files must last 4 * 150 = 600 ms in all.
    const int count = 4, interval = 150;
    auto window = openWindow(writeKbm("intro.kbm", count, interval));
    const QString gif = dir.filePath("intro.gif");
    const QString mp4 = dir.filePath("intro.MP4");
    // One name is queued for each of the two triggers below; the second uses an upper-case .MP4
    // and is still written as H.264, so the extension is matched without regard to case.
    dialogs.push(gif);
    dialogs.push(mp4);

    QStringList progressTexts;
    QTimer watcher;
    // Runs on each pass of the event loop while the exports work and records every distinct action
    // text, because the progress window is already gone when trigger returns.
    QObject::connect(&watcher, &QTimer::timeout, [&progressTexts, &window] {
        ProgressWindow *progress = window->progressWindow();
        if (progress && !progressTexts.contains(progress->getActionText()))
            progressTexts << progress->getActionText();
    });
    watcher.start(0);
    window->exportAnimationAction->trigger();
    window->exportAnimationAction->trigger();
    watcher.stop();

    ASSERT_EQ(dialogs.asked.size(), 2u);
    for (const auto &asked : dialogs.asked) {
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.request.title, "Export Animation");
        // Label and pattern pairs separated by '|'; both dialogs get the same filter.
        EXPECT_EQ(asked.request.filter,
                  "GIF Animation (*.gif)|*.gif|WebP Animation (*.webp)|*.webp|MP4 Video (*.mp4)|*.mp4");
        // Both requests propose intro.gif: the document's name with the default suffix, even after
        // the first export wrote a .gif and before the second writes an .MP4.
        EXPECT_EQ(asked.request.defaultSuffix, "gif");
        EXPECT_EQ(asked.request.initialName, "intro.gif");
        EXPECT_TRUE(asked.request.confirmOverwrite);
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    EXPECT_TRUE(progressTexts.contains(QStringLiteral("Exporting animation...")))
        << progressTexts.join(';').toStdString();
    // The export's progress window ends with the export.
    EXPECT_EQ(window->progressWindow(), nullptr);

    const DecodedAnimation fromGif = DecodedAnimation::decode(gif);
    ASSERT_TRUE(fromGif.ok) << fromGif.error.toStdString();
    EXPECT_EQ(fromGif.codec, QStringLiteral("gif"));
    ASSERT_EQ(int(fromGif.frames.size()), count);
    EXPECT_EQ(fromGif.totalMs(), count * interval);
    // Decoded GIF frames are mapped back to frame ids, so the file must hold the document's frames
    // in its order.
    std::vector<int> ids;
    for (const DecodedFrame &decoded : fromGif.frames)
        ids.push_back(idOf(decoded.image));
    EXPECT_EQ(ids, frameIds(*window));

    const DecodedAnimation fromMp4 = DecodedAnimation::decode(mp4);
    ASSERT_TRUE(fromMp4.ok) << fromMp4.error.toStdString();
    // The MP4 is checked only for codec, frame count and total length, not for frame ids.
    EXPECT_EQ(fromMp4.codec, QStringLiteral("h264"));
    EXPECT_EQ(int(fromMp4.frames.size()), count);
    EXPECT_EQ(fromMp4.totalMs(), count * interval);
}

TEST_F(EditorAnimationTest, ANewDocumentProposesItsCaption)
{
    auto window = newWindow();
    window->appendFrame(frame(1));
    // No name is queued, so the dialog is cancelled and the next checks show nothing was written.
    window->exportAnimationAction->trigger(); // cancelled
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // A document without a file name proposes its caption with the .gif suffix.
    EXPECT_EQ(dialogs.asked[0].request.initialName, "Untitled1.gif");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(EditorAnimationTest, StartsInTheDocumentsFolder)
{
    const QString path = writeKbm("where.kbm", 2);
    auto window = openWindow(path);
    window->exportAnimationAction->trigger(); // cancelled
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The request names the document's folder, and startFolder turns it into the canonical path
    // the dialog would open in.
    EXPECT_EQ(dialogs.asked[0].request.folder, dir.path());
    EXPECT_EQ(dialogs.startFolder(dialogs.asked[0].request, QString()), QDir(dir.path()).canonicalPath());
}

// Each row queues one path and triggers one export. A wrong or missing extension gets a fixed
// reason, while file-system failures carry a non-empty reason and mark their folder as one to
// avoid.
TEST_F(EditorAnimationTest, OtherExtensionsAndFailedWritesAreReportedAndFailedFoldersAvoided)
{
    auto window = openWindow(writeKbm("fail.kbm", 2));
    // A folder that exists, where the animation's name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked/x.gif"));
    const QString blocked = dir.filePath("blocked");
    const struct {
        const char *what;
        QString path;
        QString reason;
        bool folderAvoided;
    } cases[] = {
        {"another extension", dir.filePath("out.xyz"), "The name does not end in .gif, .webp or .mp4.",
         false},
        {"no extension", dir.filePath("out"), "The name does not end in .gif, .webp or .mp4.", false},
        {"a folder that is not there", dir.filePath("none/x.gif"), QString(), true},
        {"a name taken by a folder", dir.filePath("blocked/x.gif"), QString(), true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        // Cleared per row so that each row sees exactly one message.
        messages.clear();
        dialogs.push(row.path);
        window->exportAnimationAction->trigger();
        ASSERT_EQ(messages.texts(), QStringList{ExportFailed});
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        // The first line holds the path and the second the reason.
        const QStringList details = messages.shown[0].informativeText.split('\n');
        ASSERT_EQ(details.size(), 2);
        EXPECT_EQ(details[0], row.path);
        if (!row.reason.isEmpty()) {
            EXPECT_EQ(details[1], row.reason);
        }
        EXPECT_FALSE(details[1].isEmpty());
        EXPECT_FALSE(QFileInfo(row.path).isFile());
        // Only the two file-system rows mark their folder as one where a write failed; the
        // extension rows leave theirs unmarked.
        EXPECT_EQ(dialogs.writeFailedIn(QFileInfo(row.path).absolutePath()), row.folderAvoided);
    }
    // No dialog starts where the write failed, even when asked to.
    FileDialogRequest request;
    request.folder = blocked;
    // Even when blocked is passed as the preferred start, the dialog does not open in the folder
    // where the write failed.
    EXPECT_NE(dialogs.startFolder(request, blocked), QDir(blocked).canonicalPath());
    // The window and its document are kept.
    EXPECT_FALSE(window->isDiscarded());
    // The failed exports leave both frames in their order.
    EXPECT_EQ(frameIds(*window), (std::vector<int>{0, 1}));
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
} // namespace vistrel::test
