// The document window never loses or hides the user's work: the close question
// with Cancel, message boxes above the progress window, playback errors, frame
// export by filter and extension, and dialogs after a failed save.

#include "editor/editorfixture.h"

#include "widgets/progresswindow.h"
#include "widgets/qtfiledialogs.h"
#include "widgets/qtmessages.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace vistrel::test {
namespace {

// The %1 is filled with the name the window shows for the document, such as "Untitled1" for a new
// window, and the text is compared whole against what the message stub recorded.
const QString SaveQuestion = QStringLiteral("Do you want to save changes to %1?");
const QString ExportError = QStringLiteral("Could not export file!");
const QString FrameError = QStringLiteral("Error reading Frame!");

// Adds two helpers to EditorTest: one leaves a window with an unsaved edit, and one reads the
// leading bytes of a file so an export can be identified by its signature.
class EditorSessionTest : public EditorTest {
protected:
    /// An unsaved change: the first frame removed.
    void change(DocumentWindow &window)
    {
        // Removing frames asks for confirmation, so a Yes is pushed to the front, ahead of any
        // answers already queued; clearing afterwards keeps that question out of the messages a
        // test checks later.
        messages.answers.push_front(true);
        select(window, {0});
        window.removeAction->trigger();
        messages.clear();
    }
    /// The first bytes of @p path.
    static QByteArray head(const QString &path, int size)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array, which never equals a non-empty
        // signature, so a missing export fails the comparison instead of stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
    }
};

TEST_F(EditorSessionTest, TheCloseQuestionOffersCancelWhichKeepsTheWindowAndItsFrames)
{
    // Each case names the answer given to the save question, whether close() must return true and
    // how many save dialogs must have been asked for.
    struct Case {
        const char *what;
        MessageAnswer answer;
        bool closes;
        size_t saveDialogs;
    };
    const Case cases[] = {
        {"Cancel (also Escape and the close box)", MessageAnswer::Cancel, false, 0},
        {"No discards", MessageAnswer::No, true, 0},
        {"Yes saves; the save dialog cancelled keeps the window", MessageAnswer::Yes, false, 1},
    };
    // Every case builds a fresh two-frame window, so a window closed or kept by one case cannot
    // affect the next.
    for (const Case &c : cases) {
        auto window = newWindow();
        window->appendFrame(frame(1));
        window->appendFrame(frame(2));
        // Earlier dialog requests and messages are dropped so that the counts below reflect only
        // what close() caused.
        dialogs.asked.clear();
        messages.clear();
        // Exactly one answer is queued and the question is the only message; for Yes no file name
        // is queued with the dialog stub, and the case expects one save dialog and a window that
        // stays open.
        messages.answers = {c.answer};
        EXPECT_EQ(window->close(), c.closes) << c.what;
        ASSERT_EQ(messages.shown.size(), 1u) << c.what;
        EXPECT_EQ(messages.shown[0].text, SaveQuestion.arg("Untitled1")) << c.what;
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question) << c.what;
        // The cancel flag records that the question was offered with a Cancel choice, not only Yes
        // and No.
        EXPECT_TRUE(messages.shown[0].cancel) << c.what;
        EXPECT_EQ(dialogs.asked.size(), c.saveDialogs) << c.what;
        // When the window stays open, its file object and both frames must survive in order, still
        // marked unsaved.
        if (!c.closes) {
            ASSERT_NE(window->file(), nullptr) << c.what;
            EXPECT_EQ(frameIds(*window), std::vector<int>({1, 2})) << c.what;
            EXPECT_FALSE(window->isSaved()) << c.what;
        }
    }
}

TEST_F(EditorSessionTest, MessageBoxesOfAnOperationShowWithItsProgressWindowHidden)
{
    // 4096 bytes of 'x' under a .kbm name give a file that has the extension but not the content,
    // so loading must fail with a message box.
    QFile junk(dir.filePath("photo.kbm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    struct Case {
        const char *what;
        std::function<void()> run;
    };
    // The window lives outside the lambdas so the box handler can reach its progress window while
    // the operation is running, and so it can be destroyed after each case.
    std::unique_ptr<DocumentWindow> window;
    const Case cases[] = {
        {"opening a file that is not a KBM file",
         [&] {
             window = std::make_unique<DocumentWindow>(false, false);
             window->show();
             window->setFileName(junk.fileName());
             window->load();
         }},
        {"saving into a folder that cannot be written",
         [&] {
             window = openWindow(writeKbm("doc.kbm", 2));
             window->show();
             // The folders in this path do not exist under the temporary folder, so writing the
             // file fails and a message box appears during the save.
             dialogs.push(dir.filePath("no/such/folder/x.kbm"));
             window->saveAs();
         }},
    };
    // The real message implementation replaces the stub only while each case runs, so an actual
    // QMessageBox is shown and whenShown can inspect it; the stub is reinstalled right after.
    QtMessages boxes(QStringLiteral("Tellanor Vistrel"));
    for (const Case &c : cases) {
        bool boxShown = false;
        bool progressExisted = false;
        // This starts as true so that the check below also fails if the handler never runs and
        // never records a hidden progress window.
        bool progressVisible = true;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            boxShown = true;
            ProgressWindow *progress = window ? window->progressWindow() : nullptr;
            progressExisted = progress != nullptr;
            progressVisible = progress && progress->isVisible();
            // Accepting closes the modal box so that the operation can return and c.run() can
            // finish.
            box->accept();
        });
        Messages::install(&boxes);
        c.run();
        Messages::install(&messages);
        EXPECT_TRUE(boxShown) << c.what;
        EXPECT_TRUE(progressExisted) << c.what << ": the box belongs to the operation";
        EXPECT_FALSE(progressVisible) << c.what;
        window.reset();
        // Posted deferred deletions are processed here so that objects released with deleteLater
        // are gone before the next case builds its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorSessionTest, APreviewErrorDuringPlaybackStopsPlaybackBeforeItsOneMessage)
{
    // The interval is given to writeKbm together with the three frames, and the later waits are
    // measured in it.
    const int interval = 40;
    auto window = openWindow(writeKbm("play.kbm", 3, interval));
    bool timerAtMessage = true;
    bool playingAtMessage = true;
    // The state is recorded at the moment the message appears; it proves that playback was already
    // stopped before the box, not after it was dismissed.
    messages.onShow = [&](const ShownMessage &) {
        timerAtMessage = window->playbackTimer->isActive();
        playingAtMessage = window->isPlaying();
    };
    window->playAction->trigger();
    ASSERT_TRUE(window->playbackTimer->isActive());
    // The document loses its last frame behind the list's back.
    window->file()->frames().remove(2);

    // Waits up to five seconds for the first message, which shows up when playback reaches the
    // removed frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 5000));
    // Several more intervals: no further box.
    QTest::qWait(5 * interval);
    EXPECT_EQ(messages.texts(), QStringList{FrameError});
    EXPECT_FALSE(timerAtMessage);
    EXPECT_FALSE(playingAtMessage);
    EXPECT_FALSE(window->isPlaying());
    EXPECT_TRUE(window->playAction->isEnabled());
    // The error must leave the window open and the document must keep its two remaining frames.
    EXPECT_FALSE(window->isDiscarded());
    EXPECT_EQ(window->file()->frames().count(), 2);
}

TEST_F(EditorSessionTest, ExportWritesByExtensionAndReportsEveryOtherExtension)
{
    // The dialog hands back the name with the chosen filter's extension when none was typed.
    struct Case {
        QString name;
        QByteArray magic; // empty: nothing may be written
    };
    // JPEG files start with FF D8 FF and BMP files with "BM"; only these leading bytes are
    // compared.
    const QByteArray jpeg("\xFF\xD8\xFF", 3);
    const QByteArray bmp("BM");
    // JPEG is accepted in both letter cases and with both the .jpg and .jpeg spellings; PNG, GIF
    // and a name without an extension must be refused.
    const Case cases[] = {
        {"a.jpg", jpeg}, {"b.JPG", jpeg}, {"c.jpeg", jpeg}, {"d.JPEG", jpeg},
        {"e.bmp", bmp},  {"f.png", {}},   {"g.gif", {}},    {"h", {}},
    };
    auto window = openWindow(writeKbm("export.kbm", 1));
    for (const Case &c : cases) {
        messages.clear();
        // The first frame is selected again for every case so that export always has a frame to
        // write.
        select(*window, {0});
        const QString path = dir.filePath(c.name);
        dialogs.push(path);
        window->exportAction->trigger();
        // An empty signature means refusal: no file may be created, and exactly one error message
        // is shown with the Error icon.
        if (c.magic.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path)) << c.name.toStdString();
            EXPECT_EQ(messages.texts(), QStringList{ExportError}) << c.name.toStdString();
            ASSERT_FALSE(messages.shown.empty());
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        } else {
            // Only as many leading bytes as the signature holds are read, e.g. 3 for JPEG and 2
            // for BMP.
            EXPECT_EQ(head(path, int(c.magic.size())), c.magic) << c.name.toStdString();
            EXPECT_TRUE(messages.shown.empty()) << c.name.toStdString();
        }
    }
}

TEST_F(EditorSessionTest, AfterASaveIntoProcTheNextDialogStartsInTheDocumentsFolder)
{
    // Qt's own widget dialogs are needed here because findChild can reach the file name field only
    // in those, not in a native dialog.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QtFileDialogs real;
    // The real dialogs replace the stub until the end of the test, where the stub is reinstalled.
    FileDialogs::install(&real);
    auto window = openWindow(writeKbm("proc.kbm", 2));
    // The window gets an unsaved edit before the first Save As.
    change(*window);

    // No file can be made in /proc, whoever the user is.
    const QString target = QStringLiteral("/proc/vistrel-session.kbm");
    // The handler types the /proc path into the dialog and confirms it with Return, so the save is
    // attempted and fails.
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setText(target);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // The failed save returns false and shows one message.
    EXPECT_FALSE(window->saveAs());
    EXPECT_EQ(messages.shown.size(), 1u);

    QString started;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        // cleanPath normalises both paths so that separators or trailing parts cannot make equal
        // folders differ.
        started = QDir::cleanPath(dialog->directory().absolutePath());
        // Rejecting the dialog cancels the second Save As, which therefore returns false.
        dialog->reject();
    });
    EXPECT_FALSE(window->saveAs());
    FileDialogs::install(&dialogs);
    // The dialog must start in the temporary folder that holds proc.kbm, not in /proc, where the
    // failed save pointed it.
    EXPECT_EQ(started, QDir::cleanPath(dir.path()));
}

} // namespace
} // namespace vistrel::test
