// Recovery of unsaved work on the real main window: copies that hold what Save writes, the
// editor killed and its work offered at the next start, Recover, Discard and Later, the save
// question for an original changed since, and a copy that cannot be written.

#include "app/mainwindowfixture.h"
#include "app/recoverydialog.h"
#include "document/kbmdocument.h"
#include "document/recoveryfixture.h"
#include "editor/documentwindow.h"
#include "recovery/recoverystore.h"
#include "support/dialogwatch.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vistrel::test {
namespace {

// The question asked when a recovered document is saved over an original whose modification time
// is later than the copy's; the saving test expects it only in that case.
const QString ChangedOnDisk =
    QStringLiteral("clip.kbm has changed on disk since this work was recovered. Replace it?");

// A main-window fixture with helpers that start editors in isolation and inspect the recovery
// folder under the test's temporary folder.
class MainRecoveryTest : public MainWindowFixture {
protected:
    /// What the editor's data folder is in these tests (XDG_DATA_HOME of the started programs).
    QString dataHome() const { return dir.filePath(QStringLiteral("data")); }
    // The recovery folder that started programs use because of startIsolated's XDG_DATA_HOME. The
    // same folder is handed to startRecovery in this process.
    QString folder() const { return dataHome() + QStringLiteral("/vistrel/recovery"); }

    /// The files of the recovery folder whose names start with @p prefix, lock files left out.
    QStringList copyFiles(const QString &prefix = QString()) const
    {
        // Sorted by name so lists compare equal whatever order the directory gives. Lock files are
        // left out because a live session holds one.
        QStringList names = QDir(folder()).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
        names.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
        return names;
    }

    /// A program started with the editor's data, configuration and cache in the test's folder.
    void startIsolated(QProcess &process, const QString &program, const QStringList &arguments) const
    {
        // Data, configuration and cache all point into the test folder so that started programs
        // write no files outside it, and offscreen lets them run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // The child's standard error goes straight to the test's own, so its errors show in the
        // log.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        // An ASSERT in a void helper only returns from the helper; the calling test carries on.
        ASSERT_TRUE(process.waitForStarted());
    }

    /// Waits until @p done holds, at most 20 s.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms, with QTest::qWait processing events between checks, and gives up
        // after 20000 ms.
        while (!done() && clock.elapsed() < 20000)
            QTest::qWait(20);
        // Checked once more so that a condition met right at the deadline still counts.
        return done();
    }

    /// Runs the recovery offer, answering the dialog with @p button after @p look.
    int offer(QPushButton *RecoveryDialog::*button, const std::function<void(RecoveryDialog *)> &look = {})
    {
        // The handler runs when the dialog appears during offerRecovery. look reads the dialog
        // first, then the chosen button, given as a pointer to a member, is clicked.
        whenShown<RecoveryDialog>([button, look](RecoveryDialog *dialog) {
            if (look)
                look(dialog);
            (dialog->*button)->click();
        });
        // Returns offerRecovery's result; the tests expect 2 after recovering two documents and 0
        // after Later or Discard.
        return main->offerRecovery();
    }

    DocumentWindow *windowTitled(const QString &title) const
    {
        // The first window with that caption, or null when there is none.
        for (DocumentWindow *window : main->documentWindows())
            if (window->windowTitle() == title)
                return window;
        return nullptr;
    }

    static std::vector<int> idsOf(const DocumentWindow *window)
    {
        // Empty when there is no window or it has no document, so the comparison fails instead of
        // dereferencing null.
        return window && window->document() ? DocumentTest::ids(*window->document()) : std::vector<int>();
    }

    /// Writes a KBM file of frames with ids @p ids, type 0 and interval 100.
    QString writeKbm(const QString &name, const std::vector<int> &ids) const
    {
        KbmFile file(5);
        for (int id : ids)
            file.frames().append(DocumentTest::frame(id));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(file.save(path));
        return path;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        // An unreadable file gives empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MainRecoveryTest, TheWorkOfAKilledEditorComesBack)
{
    const QString clip = writeKbm(QStringLiteral("clip.kbm"), {0, 1, 2});
    QProcess editor;
    // The driver runs as a separate process, so it can be killed with its copies left behind as a
    // dead editor's would be.
    startIsolated(editor, QStringLiteral(VISTREL_RECOVERY_DRIVER), {clip});
    // Both documents changed: the file and a new one, each with its copy.
    ASSERT_TRUE(waitFor([&] {
        int whole = 0;
        for (const QString &name : copyFiles())
            if (name.endsWith(QStringLiteral(".recovery")))
                whole += RecoveryInfo::parse(bytesOf(QDir(folder()).filePath(name))).has_value() ? 1 : 0;
        // Stops waiting early if the driver has exited, which the next assertion then reports.
        return whole == 2 || editor.state() != QProcess::Running;
    }));
    ASSERT_EQ(editor.state(), QProcess::Running);
    // Changes of the untitled document's properties may still be on their way to its copy.
    QTest::qWait(400);

    // While that editor runs, its copies are not offered to another.
    ASSERT_TRUE(main->startRecovery(folder()));
    // This process acts as a second editor on the same folder. The running driver's copies yield
    // no entries, so nothing is offered.
    ASSERT_TRUE(main->recoverySession()->store().entries().isEmpty());
    EXPECT_EQ(main->offerRecovery(), 0);

    editor.kill(); // SIGKILL: nothing of the editor runs after it
    ASSERT_TRUE(editor.waitForFinished());

    QStringList names;
    QStringList frames;
    // Recover is clicked after the dialog's rows are read: column 0 holds the document names and
    // column 3 the frame counts.
    EXPECT_EQ(offer(&RecoveryDialog::recoverButton,
                    [&](RecoveryDialog *dialog) {
                        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Recover Unsaved Work"));
                        for (int row = 0; row < dialog->copyList->topLevelItemCount(); ++row) {
                            names << dialog->copyList->topLevelItem(row)->text(0);
                            frames << dialog->copyList->topLevelItem(row)->text(3);
                        }
                    }),
              2);
    // Sorted because the dialog's row order is not part of the check.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Untitled2"), QStringLiteral("clip.kbm")}));
    frames.sort();
    EXPECT_EQ(frames, QStringList({QStringLiteral("2"), QStringLiteral("3")}));

    // clip.kbm comes back with the driver's changes, not the file's three frames: frames 1 and 2,
    // type 1, interval 250. It is still tied to the original's absolute path and still unsaved.
    DocumentWindow *file = windowTitled(QStringLiteral("clip.kbm"));
    ASSERT_TRUE(file);
    EXPECT_EQ(idsOf(file), std::vector<int>({1, 2}));
    EXPECT_EQ(file->document()->type(), 1);
    EXPECT_EQ(file->document()->interval(), 250);
    EXPECT_EQ(file->fileName(), QFileInfo(clip).absoluteFilePath());
    EXPECT_FALSE(file->isSaved());

    // The document never saved comes back under a new untitled name.
    DocumentWindow *untitled = nullptr;
    for (DocumentWindow *window : main->documentWindows())
        if (window != file)
            untitled = window;
    ASSERT_TRUE(untitled);
    // The dialog lists Untitled2, but the recovered document takes an untitled name in this
    // editor, so either number is accepted.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Untitled[12]$")).match(untitled->windowTitle()).hasMatch())
        << untitled->windowTitle().toStdString();
    EXPECT_EQ(idsOf(untitled), std::vector<int>({5, 6, 7}));
    EXPECT_EQ(untitled->document()->type(), 0);
    EXPECT_EQ(untitled->document()->interval(), 333);
    EXPECT_TRUE(untitled->fileName().isEmpty());
    EXPECT_FALSE(untitled->isSaved());

    // This editor's copies of the recovered work have taken the place of the dead editor's.
    main->recoverySession()->writer()->waitForIdle();
    const QString session = main->recoverySession()->store().session();
    // Every file left starts with this session's name, so none of the killed editor's files
    // remain, and four files are left.
    EXPECT_EQ(copyFiles(), copyFiles(session));
    EXPECT_EQ(copyFiles(session).size(), 4);
}

TEST_F(MainRecoveryTest, LaterKeepsTheCopiesAndDiscardDeletesThem)
{
    // Two copies are left behind: one of two frames with no original, and one of three frames for
    // a missing gone.kbm. The second is then damaged by deleting one of its parts.
    leaveRecoveryCopy(folder(), 2, QString());
    const QString damaged = leaveRecoveryCopy(folder(), 3, dir.filePath(QStringLiteral("gone.kbm")));
    QFile::remove(QDir(folder()).filePath(damaged + QStringLiteral(".1.1.kbm")));
    const QStringList left = copyFiles();
    // Three files are left once that part is gone.
    ASSERT_EQ(left.size(), 3);

    ASSERT_TRUE(main->startRecovery(folder()));
    QStringList shown;
    // Later returns 0 and opens nothing. The frame column shows "2" for the whole copy and a
    // "damaged: " reason for the other.
    EXPECT_EQ(offer(&RecoveryDialog::laterButton,
                    [&](RecoveryDialog *dialog) {
                        for (int row = 0; row < dialog->copyList->topLevelItemCount(); ++row)
                            shown << dialog->copyList->topLevelItem(row)->text(3);
                    }),
              0);
    shown.sort();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), QStringLiteral("2"));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("damaged: "))) << shown.at(1).toStdString();
    // Later leaves every file as it was, so the same copies can be offered again below.
    EXPECT_EQ(copyFiles(), left);
    EXPECT_TRUE(main->documentWindows().isEmpty());

    // Discard deletes all copies, the damaged one included, and no message box appears.
    EXPECT_EQ(offer(&RecoveryDialog::discardButton), 0);
    EXPECT_EQ(copyFiles(), QStringList());
    EXPECT_TRUE(main->documentWindows().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainRecoveryTest, SavingOverAnOriginalChangedSinceTheCopyAsksFirst)
{
    // Each case sets how old the original is compared with the copy, the answer to the question if
    // it is asked, and where the save should land.
    const struct {
        const char *what;
        int originalAge; ///< seconds the original was written before the copy (negative: after)
        std::optional<MessageAnswer> answer;
        bool savedToOriginal;
        bool savedElsewhere;
    } cases[] = {
        {"unchanged since", 60, std::nullopt, true, false},
        {"changed, Yes", -60, MessageAnswer::Yes, true, false},
        {"changed, No", -60, MessageAnswer::No, false, true},
        {"changed, Cancel", -60, MessageAnswer::Cancel, false, false},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty recovery folder and a freshly written clip.kbm.
        QDir(folder()).removeRecursively();
        const QString clip = writeKbm(QStringLiteral("clip.kbm"), {0, 1, 2});
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.kbm"));
        QFile::remove(elsewhere);
        // The original bytes are kept to show that a refused or redirected save leaves the file
        // untouched.
        const QByteArray original = bytesOf(clip);
        leaveRecoveryCopy(folder(), 2, clip, 10);
        QFile touched(clip);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // With 60 the original's time is a minute in the past. With -60 it is a minute ahead,
        // newer than the copy.
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-c.originalAge),
                                        QFileDevice::FileModificationTime));
        touched.close();

        // A separate main window for each case, pointed at a help file that does not exist.
        MainWindow window(dir.filePath(QStringLiteral("no-help/VistrelHelp.qch")));
        ASSERT_TRUE(window.startRecovery(folder()));
        whenShown<RecoveryDialog>([](RecoveryDialog *dialog) { dialog->recoverButton->click(); });
        ASSERT_EQ(window.offerRecovery(), 1) << c.what;
        DocumentWindow *recovered = window.documentWindows().value(0);
        ASSERT_TRUE(recovered) << c.what;
        messages.clear();
        // Only the changed cases queue an answer; the unchanged case must ask nothing.
        if (c.answer)
            messages.answers.push_back(*c.answer);
        // The queued path answers a file dialog if the save is sent elsewhere, which happens in
        // the No case.
        dialogs.push(elsewhere);

        // save reports success when the document reached either file; after Cancel it returns
        // false and nothing is written.
        EXPECT_EQ(recovered->save(), c.savedToOriginal || c.savedElsewhere) << c.what;
        EXPECT_EQ(messages.texts(), c.answer ? QStringList{ChangedOnDisk} : QStringList()) << c.what;
        KbmFile saved;
        if (c.savedToOriginal) {
            ASSERT_TRUE(saved.load(clip)) << c.what;
            // The original now holds the two recovered frames instead of its own three.
            EXPECT_EQ(saved.frames().count(), 2) << c.what;
        } else {
            EXPECT_EQ(bytesOf(clip), original) << c.what;
        }
        EXPECT_EQ(QFileInfo::exists(elsewhere), c.savedElsewhere) << c.what;
        EXPECT_EQ(recovered->isSaved(), c.savedToOriginal || c.savedElsewhere) << c.what;
        // Clears the queued path that the cases not showing a dialog leave behind.
        dialogs.answers.clear();
        for (QMdiSubWindow *sub : window.mdiArea->subWindowList())
            delete sub;
    }
}

TEST_F(MainRecoveryTest, ACopyHoldsWhatSaveWritesAndGoesWithTheSave)
{
    ASSERT_TRUE(main->startRecovery(folder()));
    // A short idle delay, so the copy is written soon after the changes.
    main->recoverySession()->setIdleDelay(10);
    // The spy is attached before any change, so the first written signal is not missed.
    QSignalSpy written(main->recoverySession()->writer(), &RecoveryWriter::written);
    // A new untitled document, so Save has to ask for a path, which the queued target answers.
    DocumentWindow *window = main->createDocumentWindow(main->newDocumentName(), true, false);
    ASSERT_TRUE(window);
    window->appendFrame(DocumentTest::frame(3));
    window->appendFrame(DocumentTest::frame(4));
    ASSERT_TRUE(written.wait(5000));
    main->recoverySession()->writer()->waitForIdle();
    // Exactly one part file with frame data is expected for the one document.
    const QStringList parts = copyFiles().filter(QStringLiteral(".kbm"));
    ASSERT_EQ(parts.size(), 1);
    const QByteArray copy = bytesOf(QDir(folder()).filePath(parts.first()));

    const QString target = dir.filePath(QStringLiteral("saved.kbm"));
    dialogs.push(target);
    ASSERT_TRUE(window->save());
    // The saved file equals the copy byte for byte: the copy holds what Save writes.
    EXPECT_EQ(bytesOf(target), copy);
    QTest::qWait(50);
    main->recoverySession()->writer()->waitForIdle();
    // After a short wait and an idle writer, the save has removed every copy.
    EXPECT_EQ(copyFiles(), QStringList());
}

TEST_F(MainRecoveryTest, ACopyThatCannotBeWrittenIsSaidOnceInTheStatusBar)
{
    ASSERT_TRUE(main->startRecovery(folder()));
    main->recoverySession()->setIdleDelay(10);
    auto *status = main->findChild<QLabel *>(QStringLiteral("recoveryStatus"));
    ASSERT_TRUE(status);
    QSignalSpy failed(main->recoverySession()->writer(), &RecoveryWriter::failed);
    QSignalSpy written(main->recoverySession()->writer(), &RecoveryWriter::written);
    DocumentWindow *window = main->createDocumentWindow(main->newDocumentName(), true, false);

    // A file where the folder was: nothing can be written there, whoever runs the test.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    // An empty file is created at the folder's path.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window->appendFrame(DocumentTest::frame(1));
    ASSERT_TRUE(failed.wait(5000));
    // The failure is reported in the status label and names the document.
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Could not keep a recovery copy of Untitled1: ")))
        << status->text().toStdString();
    status->clear();
    window->appendFrame(DocumentTest::frame(2));
    ASSERT_TRUE(failed.wait(5000));
    // The test cleared the label and a second failure left it empty, so a failure that persists is
    // reported only once, and no message box appears.
    EXPECT_TRUE(status->text().isEmpty()) << "said again: " << status->text().toStdString();
    EXPECT_TRUE(messages.shown.empty());

    // Once copies can be written again the report goes, and a new failure is news again.
    ASSERT_TRUE(QFile::remove(folder()));
    ASSERT_TRUE(QDir().mkpath(folder()));
    window->appendFrame(DocumentTest::frame(3));
    ASSERT_TRUE(written.wait(5000));
    // With the folder back, a successful write leaves the report cleared.
    EXPECT_TRUE(status->text().isEmpty());
}

TEST_F(MainRecoveryTest, TheEditorLocksItsSessionInItsDataFolder)
{
    QProcess editor;
    // The real editor, started with no file.
    startIsolated(editor, QStringLiteral(VISTREL_EDITOR), {});
    // Waits for a lock file in the recovery folder, or for the editor to exit.
    EXPECT_TRUE(waitFor([&] {
        return !QDir(folder()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty() ||
               editor.state() != QProcess::Running;
    }));
    // Exactly one lock for the one running session.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
    // Killed and waited for, so no editor outlives the test.
    editor.kill();
    editor.waitForFinished();
}

} // namespace
} // namespace vistrel::test
