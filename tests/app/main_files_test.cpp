// The main window's files: paths from the command line and from drops that cannot be opened,
// a file that is open already, and Save, Save As and Close in the File menu.

#include "app/mainwindow.h"
#include "editor/documentwindow.h"
#include "format/kbmfile.h"
#include "mainwindowfixture.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/settle.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vistrel::test {
namespace {

/// A main window without help, with message boxes and file dialogs answered by the test.
class MainFilesTest : public MainWindowFixture {
protected:
    void SetUp() override { MainWindowFixture::SetUp(); }

    /// Writes a KBM file of @p frames red frames.
    QString writeKbmFile(const QString &name, int frames = 1)
    {
        KbmFile document;
        for (int i = 0; i < frames; ++i) {
            QImage frame(256, 64, QImage::Format_RGB32);
            frame.fill(qRgb(255, 0, 0));
            document.frames().append(frame);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document.save(path));
        return path;
    }
    /// Drops @p paths on the workspace as a file manager does; false when the drag was refused.
    bool dropPaths(const QStringList &paths)
    {
        // Local paths become file URLs in the drag's data, as a file manager sends them.
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData mime;
        mime.setUrls(urls);
        // The events go to the document area's viewport, at its centre.
        QWidget *target = main->mdiArea->viewport();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // A drop only follows an accepted drag enter, so a refused enter returns false before any
        // drop is sent.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        // Settling lets the windows and messages the drop causes exist before the caller checks
        // them.
        settle();
        return true;
    }
    /// The captions of the open documents, in creation order.
    QStringList openTitles() const
    {
        QStringList result;
        for (DocumentWindow *window : main->documentWindows())
            result << window->windowTitle();
        return result;
    }
    /// The document window of the active sub-window; null when none.
    DocumentWindow *activeWindow() const
    {
        QMdiSubWindow *sub = main->mdiArea->activeSubWindow();
        // qobject_cast gives null for a sub-window whose widget is not a DocumentWindow.
        return sub ? qobject_cast<DocumentWindow *>(sub->widget()) : nullptr;
    }
};

TEST_F(MainFilesTest, EveryMissingPathAndFolderFromTheCommandLineOrADropIsReportedByName)
{
    const QString first = writeKbmFile(QStringLiteral("first.kbm"), 2);
    const QString second = writeKbmFile(QStringLiteral("second.kbm"), 3);
    // The folder carries the .kbm suffix, so only its being a folder can make it fail to open.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kbm")));
    const QString missing = dir.filePath(QStringLiteral("missing.kbm"));
    const QString folder = dir.filePath(QStringLiteral("folder.kbm"));
    // Each message names the full path that was given, not just the file name.
    const QString missingText = QStringLiteral("Could not open %1: there is no such file.").arg(missing);
    const QString folderText = QStringLiteral("Could not open %1: it is a folder, not a file.").arg(folder);

    // Each case gives paths in a mixed order. It expects the openable ones as captions in that
    // order and one error per path that cannot open, in the order of the paths.
    const struct {
        const char *what;
        bool dropped;
        QStringList paths;
        QStringList titles;
        QStringList messages;
    } cases[] = {
        {"command line",
         false,
         {first, missing, folder, second},
         {"first.kbm", "second.kbm"},
         {missingText, folderText}},
        {"drop",
         true,
         {second, folder, first, missing},
         {"second.kbm", "first.kbm"},
         {folderText, missingText}},
        {"command line of nothing that opens", false, {missing, folder}, {}, {missingText, folderText}},
        {"drop of nothing that opens", true, {folder, missing}, {}, {folderText, missingText}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        messages.clear();
        // A drop made only of unopenable paths is still accepted, so the user gets the reports
        // instead of a refused drag.
        if (row.dropped)
            EXPECT_TRUE(dropPaths(row.paths)) << "a drop of folders or missing files is taken, and reported";
        else
            main->openCommandLineFiles(row.paths);
        settle();
        EXPECT_EQ(openTitles(), row.titles);
        EXPECT_EQ(messages.texts(), row.messages);
        // Every report is shown with the error icon.
        for (const ShownMessage &shown : messages.shown)
            EXPECT_EQ(shown.icon, MessageIcon::Error);
        // Deleting the sub-windows between cases closes their documents, so each case starts with
        // none open.
        for (QMdiSubWindow *sub : main->mdiArea->subWindowList())
            delete sub;
        settle();
    }
}

TEST_F(MainFilesTest, AFileThatIsOpenComesToTheFrontInsteadOfOpeningTwice)
{
    const QString one = writeKbmFile(QStringLiteral("one.kbm"));
    const QString two = writeKbmFile(QStringLiteral("two.kbm"));
    main->openCommandLineFiles({one, two});
    ASSERT_EQ(openTitles(), (QStringList{"one.kbm", "two.kbm"}));
    DocumentWindow *first = main->documentWindows().at(0);
    DocumentWindow *second = main->documentWindows().at(1);

    // Four ways of opening one.kbm while two.kbm is in front. Each must bring the open window
    // forward rather than make a second one.
    const struct {
        const char *what;
        std::function<void()> open;
    } cases[] = {
        {"Open",
         [&] {
             // The queued path answers the file dialog that Open shows.
             dialogs.push(one);
             main->openAction->trigger();
         }},
        {"drop", [&] { dropPaths({one}); }},
        {"command line, another spelling", [&] { main->openCommandLineFiles({dir.path() + "/./one.kbm"}); }},
        {"creating the window", [&] { EXPECT_EQ(main->createDocumentWindow(one, false, false), first); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        // Before each way the second document is made active, so the first one coming forward can
        // be seen.
        main->mdiArea->setActiveSubWindow(main->mdiArea->subWindowList(QMdiArea::CreationOrder).at(1));
        ASSERT_EQ(activeWindow(), second);
        row.open();
        settle();
        // Still two documents and no message: the "/./" spelling must count as the same file, and
        // createDocumentWindow must hand back the existing window.
        EXPECT_EQ(openTitles(), (QStringList{"one.kbm", "two.kbm"}));
        EXPECT_EQ(activeWindow(), first);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(MainFilesTest, TheFileMenuSavesSavesAsAndClosesTheActiveDocument)
{
    // Exactly seven entries in this order, with the separator just before Exit.
    const QList<QAction *> entries = main->fileMenu->actions();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[0], main->newAction);
    EXPECT_EQ(entries[1], main->openAction);
    EXPECT_EQ(entries[2], main->saveAction);
    EXPECT_EQ(entries[3], main->saveAsAction);
    EXPECT_EQ(entries[4], main->closeAction);
    EXPECT_TRUE(entries[5]->isSeparator());
    EXPECT_EQ(entries[6], main->exitAction);
    EXPECT_EQ(main->saveAction->text(), "&Save KBM");
    EXPECT_EQ(main->saveAsAction->text(), "Save KBM &as...");
    EXPECT_EQ(main->closeAction->text(), "&Close");
    EXPECT_EQ(main->closeAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    // With no document there is nothing to save, save as or close.
    for (QAction *action : {main->saveAction, main->saveAsAction, main->closeAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << " without a document";

    const QString path = writeKbmFile(QStringLiteral("menu.kbm"), 2);
    main->openCommandLineFiles({path});
    DocumentWindow *window = activeWindow();
    ASSERT_NE(window, nullptr);
    // A document just opened matches its file, so Save is off while Save As and Close are on.
    EXPECT_FALSE(main->saveAction->isEnabled()) << "nothing unsaved";
    EXPECT_TRUE(main->saveAsAction->isEnabled());
    EXPECT_TRUE(main->closeAction->isEnabled());

    // Changing the interval leaves the document unsaved, which turns Save on.
    window->file()->setInterval(250);
    ASSERT_FALSE(window->isSaved());
    EXPECT_TRUE(main->saveAction->isEnabled());
    main->saveAction->trigger();
    settle();
    EXPECT_TRUE(window->isSaved());
    // Save on a document that has a file name writes to that file without asking for one, and
    // reading the file back shows the new interval.
    EXPECT_TRUE(dialogs.asked.empty());
    KbmFile reread;
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(reread.interval(), 250);

    const QString copy = dir.filePath(QStringLiteral("copy.kbm"));
    // The queued path answers the Save As dialog; afterwards the window belongs to the copy.
    dialogs.push(copy);
    main->saveAsAction->trigger();
    settle();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].request.title, "Save KBM as");
    EXPECT_EQ(window->fileName(), copy);
    EXPECT_TRUE(QFile::exists(copy));

    // Close asks about unsaved changes like the window's own close box; Cancel keeps it.
    window->file()->setInterval(300);
    // Cancel keeps the window open, and the question names copy.kbm, the file Save As moved the
    // window to.
    messages.answers = {MessageAnswer::Cancel};
    main->closeAction->trigger();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to save changes to copy.kbm?"});
    EXPECT_EQ(openTitles(), QStringList{"copy.kbm"});
    // No closes the window without saving, leaving no document open.
    messages.answers = {MessageAnswer::No};
    main->closeAction->trigger();
    settle();
    EXPECT_TRUE(openTitles().isEmpty());
    for (QAction *action : {main->saveAction, main->saveAsAction, main->closeAction})
        EXPECT_FALSE(action->isEnabled())
            << action->text().toStdString() << " after the last document closed";
}

} // namespace
} // namespace vistrel::test
