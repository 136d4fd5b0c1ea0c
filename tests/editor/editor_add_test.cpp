// Adding frames to the document window from pictures and movies.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/movierangebar.h"
#include "addpicture/rangeslider.h"
#include "movie/moviereader.h"
#include "support/testmovies.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace vistrel::test {
namespace {

using EditorAddTest = EditorTest;

/// Writes a picture of frame id @p id at @p size as a BMP file.
QString writePicture(const QTemporaryDir &dir, const QString &name, int id, QSize size = {256, 64})
{
    // A failed save is only recorded as a test failure, and the path is still returned.
    const QString path = dir.filePath(name);
    EXPECT_TRUE(EditorTest::frame(id, size.width(), size.height()).save(path, "BMP"));
    return path;
}

/// True when this process holds @p path open (a movie reader still alive).
bool heldOpen(const QString &path)
{
    // On Linux, each entry of /proc/self/fd is a link to the file behind one open descriptor of
    // this process. Comparing canonical paths lets a relative or linked path still match.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

/// True when a progress window exists anywhere.
bool anyProgressWindow()
{
    // allWidgets also counts hidden widgets, so a progress window that was only hidden and not
    // deleted is still found.
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<ProgressWindow *>(widget))
            return true;
    return false;
}

/// Answers the next Add Picture dialog with Apply (or Cancel).
void answerAddPicture(bool apply, bool *shown)
{
    // apply and shown are copied into the handler because it runs later, when the dialog shows,
    // after this function has returned. The bool that shown points at must still be alive at that
    // moment.
    whenShown<AddPictureDialog>([apply, shown](AddPictureDialog *dialog) {
        *shown = true;
        (apply ? dialog->applyButton : dialog->cancelButton)->click();
    });
}

TEST_F(EditorAddTest, APictureBecomesTheFirstFrameOfANewDocument)
{
    // A new window has no frames, so the picture becomes frame 1.
    auto window = newWindow();
    dialogs.push(writePicture(dir, "pic.bmp", 7));
    bool shown = false;
    // Starts at true so that the check on it fails if the handler never runs.
    bool movieBarShown = true;
    whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
        shown = true;
        movieBarShown = dialog->movieBar->isVisible();
        dialog->applyButton->click();
    });
    window->addPicture();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The one file dialog asked for a file to open, not a place to save.
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_FALSE(movieBarShown) << "the dialog shows a picture, not a movie";

    EXPECT_EQ(captions(*window), QStringList({"Image1"}));
    EXPECT_EQ(frameIds(*window), std::vector<int>({7}));
    EXPECT_EQ(window->file()->frames().at(0).size(), QSize(256, 64));
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(currentRow(*window), 0);
    EXPECT_EQ(counter(*window), "1/1");
    EXPECT_EQ(previewId(*window), 7);
    EXPECT_FALSE(window->isSaved());
    // Once it holds one frame, the document enables the play, save, move, remove and export
    // commands.
    for (QAction *action :
         {window->playAction, window->saveAction, window->saveAsAction, window->moveUpAction,
          window->moveDownAction, window->removeAction, window->exportAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    // A frame of a never-saved document is proposed for export under the document's caption.
    window->exportAction->trigger();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    // The never-saved document's caption "Untitled1" is joined to the frame caption "Image1" by an
    // underscore.
    EXPECT_EQ(dialogs.asked[1].request.initialName, "Untitled1_Image1");

    // The new document saves and reads back.
    const QString target = dir.filePath("new.kbm");
    // The queued path answers the save dialog that a never-saved document asks for.
    dialogs.push(target);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(window->windowTitle(), "new.kbm");
    EXPECT_EQ(fileIds(target), std::vector<int>({7}));
}

TEST_F(EditorAddTest, APhotoIsReadOnceReducedForTheFrame)
{
    auto window = newWindow();
    const QString jpeg = dir.filePath("wide.jpg");
    // At 2048 x 512 the photo is eight times the 256 x 64 frame in each direction.
    QImage photo(2048, 512, QImage::Format_RGB32);
    photo.fill(qRgb(30, 160, 90));
    ASSERT_TRUE(photo.save(jpeg, "jpeg", 95));
    dialogs.push(jpeg);
    QSize decoded, fullSize;
    whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
        decoded = dialog->sourcePicture.size();
        fullSize = dialog->sourceFullSize();
        dialog->applyButton->click();
    });
    window->addPicture();
    // 1/4 of the photo still has twice the frame's 256 x 64 pixels.
    EXPECT_EQ(decoded, QSize(512, 128));
    // The full size stays known next to the reduced picture the dialog works from.
    EXPECT_EQ(fullSize, QSize(2048, 512));
    ASSERT_EQ(window->file()->frames().count(), 1);
    // The centre pixel of the frame keeps the fill's green; JPEG loss is allowed 3 levels either
    // way.
    EXPECT_NEAR(qGreen(window->file()->frames().at(0).pixel(128, 32)), 160, 3);
}

TEST_F(EditorAddTest, AnAppendedFrameIsNumberedByTheFrameCount)
{
    auto window = openWindow(writeKbm("three.kbm", 3));
    // Answers yes to the question that the remove command asks.
    messages.answers = {true};
    // Removing row 1 leaves frames 0 and 2, captioned Image1 and Image3; the captions are not
    // renumbered.
    select(*window, {1});
    window->removeAction->trigger();
    select(*window, {0, 1});

    dialogs.push(writePicture(dir, "pic.bmp", 9));
    bool shown = false;
    answerAddPicture(true, &shown);
    window->addPicture();
    // The new frame is the third, so it is captioned Image3, the same as the caption the old frame
    // 2 keeps.
    EXPECT_EQ(captions(*window), QStringList({"Image1", "Image3", "Image3"}));
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 2, 9}));
    // Only the new frame stays selected.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({2}));
    EXPECT_EQ(counter(*window), "3/3");
}

TEST_F(EditorAddTest, CancellingAddsNothing)
{
    auto window = openWindow(writeKbm("keep.kbm", 2));
    // The picture dialog cancelled: the Add Picture dialog is not shown.
    window->addPicture();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    // The Add Picture dialog cancelled.
    dialogs.push(writePicture(dir, "pic.bmp", 3));
    bool shown = false;
    answerAddPicture(false, &shown);
    window->addPicture();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 1}));
    // Nothing was added, so the document stays saved and Save stays disabled.
    EXPECT_TRUE(window->isSaved());
    EXPECT_FALSE(window->saveAction->isEnabled());
    EXPECT_TRUE(window->playAction->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorAddTest, AMovieRangeAppendsItsFramesInOrder)
{
    MovieOptions options;
    options.frames = 12;
    // The 64 x 48 movie is smaller than the frame, yet each appended frame comes out 256 x 64.
    options.width = 64;
    options.height = 48;
    const QString movie = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    auto window = openWindow(writeKbm("three.kbm", 3));
    dialogs.push(movie);
    bool shown = false;
    bool movieBarShown = false;
    whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
        shown = true;
        movieBarShown = dialog->movieBar->isVisible();
        // In at 2 and Out at 6 take both ends, so five frames are added: 2, 3, 4, 5 and 6.
        dialog->movieBar->slider->setValue(2);
        dialog->movieBar->setInButton->click();
        dialog->movieBar->slider->setValue(6);
        dialog->movieBar->setOutButton->click();
        dialog->applyButton->click();
    });
    window->addMovieFrames();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    EXPECT_TRUE(movieBarShown) << "the dialog shows the movie";
    EXPECT_EQ(captions(*window),
              QStringList({"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"}));
    std::vector<int> indexes;
    for (int i = 3; i < window->file()->frames().count(); ++i) {
        EXPECT_EQ(window->file()->frames().at(i).size(), QSize(256, 64));
        indexes.push_back(TestMovies::frameIndexOf(window->file()->frames().at(i)));
    }
    EXPECT_EQ(indexes, std::vector<int>({2, 3, 4, 5, 6}));
    // Only the last appended frame, row 7, stays selected.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({7}));
    EXPECT_EQ(counter(*window), "8/8");
    EXPECT_FALSE(window->isSaved());
    EXPECT_TRUE(window->saveAction->isEnabled());
    // After the add, the window is enabled again, no progress window is left and the movie file is
    // closed.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->progressWindow(), nullptr);
    EXPECT_FALSE(anyProgressWindow());
    EXPECT_FALSE(heldOpen(movie));
}

TEST_F(EditorAddTest, TheMovieIsClosedWhateverHappens)
{
    MovieOptions options;
    options.frames = 5;
    const QString movie = TestMovies::makeMovie(dir.path(), "short.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    auto window = openWindow(writeKbm("two.kbm", 2));

    // Cancelled file dialog.
    window->addMovieFrames();
    EXPECT_FALSE(heldOpen(movie));

    // Cancelled Add Picture dialog: the movie is open while the dialog shows, closed after.
    dialogs.push(movie);
    bool shown = false;
    bool openWhileShown = false;
    whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
        shown = true;
        // Checked while the dialog shows, to prove that heldOpen does see an open reader; this is
        // what gives meaning to the later false.
        openWhileShown = heldOpen(movie);
        dialog->cancelButton->click();
    });
    window->addMovieFrames();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(heldOpen(movie));
    EXPECT_EQ(window->file()->frames().count(), 2);

    // A file that is no movie: the reader's own message, nothing added.
    const QString text = TestMovies::makeNotAMovie(dir.path(), "text.avi");
    ASSERT_FALSE(text.isEmpty());
    dialogs.push(text);
    window->addMovieFrames();
    // Exactly one message is shown, and no frame is added.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(heldOpen(text));
    EXPECT_EQ(window->file()->frames().count(), 2);
    EXPECT_TRUE(window->isSaved());
}

/**
 * Answers every Add Picture dialog that shows while it lives: a movie with
 * the range 2..6, a picture as placed; then Apply.
 */
class AnswerEveryAddDialog {
public:
    // A zero-interval timer fires on every pass of the event loop, including the modal loop the
    // dialog runs, so it can answer a dialog that is already showing.
    AnswerEveryAddDialog()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<AddPictureDialog *>(widget);
                // Skips dialogs that are not yet visible or enabled. It also skips one it has
                // already answered, through a property on the dialog itself, so a dialog still
                // open on a later tick is not clicked twice.
                if (!dialog || !dialog->isVisible() || !dialog->isEnabled() ||
                    dialog->property("answered").toBool())
                    continue;
                dialog->setProperty("answered", true);
                ++answered;
                // The movie bar shows only for a movie; a picture is applied just as it is placed.
                if (dialog->movieBar->isVisible()) {
                    dialog->movieBar->slider->setValue(2);
                    dialog->movieBar->setInButton->click();
                    dialog->movieBar->slider->setValue(6);
                    dialog->movieBar->setOutButton->click();
                }
                dialog->applyButton->click();
                return; // the click closed windows: the list is stale
            }
        });
        timer.start(0);
    }

    // The number of Add Picture dialogs answered, read by the tests to count how many showed.
    int answered = 0;

private:
    // Destroying the timer together with the object ends the polling when it goes out of scope.
    QTimer timer;
};

TEST_F(EditorAddTest, TheWindowTakesNoCommandWhileAnAddCommandRuns)
{
    // The Add Picture dialog shows the first movie frame before it is modal;
    // a click queued by then reaches the document window unless it refuses it.
    MovieOptions options;
    options.frames = 12;
    const QString movie = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    const QString picture = writePicture(dir, "pic.bmp", 9);

    struct Case {
        const char *name;
        // A pointer to member picks which of the window's actions to click in each case.
        QAction *DocumentWindow::*command;
    };
    const Case cases[] = {{"Add Image", &DocumentWindow::addPictureAction},
                          {"Add frames from an AVI", &DocumentWindow::addMovieAction},
                          {"Remove Selected Frames", &DocumentWindow::removeAction}};
    for (const Case &c : cases) {
        messages.clear();
        dialogs.asked.clear();
        auto window = openWindow(writeKbm("three.kbm", 3));
        // The window is shown so that its toolbar button can take a real mouse click.
        window->show();
        select(*window, {0});
        QWidget *button = window->framesToolBar->widgetForAction(window.get()->*c.command);
        ASSERT_NE(button, nullptr) << c.name;
        ASSERT_TRUE(button->isEnabled()) << c.name;
        // Three paths are queued. A second command that ran would take the picture or the movie,
        // and the file dialog count would go above 1.
        dialogs.push(movie);
        dialogs.push(picture); // for a second command, should one run
        dialogs.push(movie);
        AnswerEveryAddDialog answer;
        // The click is queued with no delay, so it arrives on the first event-loop pass inside
        // addMovieFrames, while the add is running.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        window->addMovieFrames();

        // One dialog answered and one file dialog asked for show that the queued click started
        // nothing.
        EXPECT_EQ(answer.answered, 1) << c.name;
        EXPECT_EQ(dialogs.asked.size(), 1u) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name << ": " << messages.texts().join(';').toStdString();
        std::vector<int> movieIndexes;
        for (int i = 3; i < window->file()->frames().count(); ++i)
            movieIndexes.push_back(TestMovies::frameIndexOf(window->file()->frames().at(i)));
        EXPECT_EQ(frameIds(*window).size(), 8u) << c.name;
        EXPECT_EQ(movieIndexes, std::vector<int>({2, 3, 4, 5, 6})) << c.name;
        EXPECT_TRUE(window->isEnabled()) << c.name;
        EXPECT_FALSE(heldOpen(movie)) << c.name;
        // Drops the two paths that went unused, so they cannot leak into the next case.
        dialogs.answers.clear();
        // Once the command has ended the window takes commands again.
        messages.answers = {false};
        QTest::mouseClick(window->framesToolBar->widgetForAction(window->removeAction), Qt::LeftButton);
        EXPECT_EQ(messages.shown.size(), 1u) << c.name << ": the remove question";
    }
}

TEST_F(EditorAddTest, APictureThatCannotBeReadIsRefusedBeforeTheDialog)
{
    // Writes the bytes as given; an empty array leaves a zero-length file.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // Four sources that cannot be read: a missing file, plain text, a file named as a JPEG that is
    // not one, and an empty BMP.
    const QString paths[] = {dir.filePath("pic.png"), // a name typed by hand, no such file
                             write("notes.txt", "no picture"), write("broken.jpg", "no jpeg"),
                             write("empty.bmp", QByteArray())};
    auto window = openWindow(writeKbm("two.kbm", 2));
    for (const QString &path : paths) {
        // Cleared for each path so that exactly one message is expected each time.
        messages.clear();
        dialogs.push(path);
        // The answer object would apply any Add Picture dialog, so a count of 0 shows that none
        // was shown.
        AnswerEveryAddDialog answer;
        window->addPicture();
        EXPECT_EQ(answer.answered, 0) << path.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{"Could not load selected image. It probably is corrupt."})
            << path.toStdString();
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(frameIds(*window), std::vector<int>({0, 1})) << path.toStdString();
        EXPECT_TRUE(window->isSaved());
        EXPECT_TRUE(window->isEnabled());
    }
}

/// Makes the append of frame number @p failAt (and every later one) to @p window throw.
void failAppendsFrom(DocumentWindow &window, int failAt)
{
    // Frame numbers count from 1 over the whole document. With three frames already there, failAt
    // 4 makes the very first added frame throw.
    window.appendCheck = [failAt](int number) {
        if (number >= failAt)
            throw std::bad_alloc();
    };
}

TEST_F(EditorAddTest, AFailedAddKeepsTheDocumentAndTheFramesAddedBefore)
{
    MovieOptions options;
    options.frames = 12;
    const QString movie = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    const QString picture = writePicture(dir, "pic.bmp", 9);

    struct Case {
        const char *name;
        bool fromMovie;   ///< the movie range 2..6, else the picture
        int failingFrame; ///< which of the added frames fails, 1-based
        const char *message;
    };
    const Case cases[] = {
        {"picture", false, 1, "Error while trying to add a frame!"},
        {"movie, first frame", true, 1, "Error while trying to add frames!"},
        {"movie, third frame", true, 3, "Error while trying to add frames!"},
        {"movie, last frame", true, 5, "Error while trying to add frames!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = writeKbm(QStringLiteral("three.kbm"), 3);
        auto window = openWindow(path);
        const int before = window->file()->frames().count();
        const int kept = c.failingFrame - 1;
        // For example, in the third-frame case: before is 3, so failAt is 6. Movie frames 2 and 3
        // become rows 3 and 4, kept is 2, and the fifth frame in the range is never tried.
        failAppendsFrom(*window, before + c.failingFrame);

        bool shown = false;
        whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
            shown = true;
            if (c.fromMovie) {
                dialog->movieBar->slider->setValue(2);
                dialog->movieBar->setInButton->click();
                dialog->movieBar->slider->setValue(6);
                dialog->movieBar->setOutButton->click();
            }
            dialog->applyButton->click();
        });
        dialogs.push(c.fromMovie ? movie : picture);
        if (c.fromMovie)
            window->addMovieFrames();
        else
            window->addPicture();

        EXPECT_TRUE(shown);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
        // The window keeps its document: the earlier frames and those appended before the failure.
        ASSERT_NE(window->file(), nullptr);
        EXPECT_FALSE(window->isDiscarded());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->file()->frames().count(), before + kept);
        QStringList expectedCaptions;
        for (int n = 1; n <= before + kept; ++n)
            expectedCaptions << QStringLiteral("Image%1").arg(n);
        EXPECT_EQ(captions(*window), expectedCaptions);
        std::vector<int> ids = frameIds(*window);
        // Only the first three ids are compared; the appended frames are checked by their movie
        // index below.
        ids.resize(size_t(before));
        EXPECT_EQ(ids, std::vector<int>({0, 1, 2}));
        std::vector<int> movieIndexes, expectedIndexes;
        for (int k = 0; k < kept; ++k) {
            movieIndexes.push_back(TestMovies::frameIndexOf(window->file()->frames().at(before + k)));
            // The kept frames are movie frames 2, 3 and so on, in order. For the picture kept is
            // 0, so both lists stay empty.
            expectedIndexes.push_back(2 + k);
        }
        EXPECT_EQ(movieIndexes, expectedIndexes);
        // The document still counts as saved only when nothing was appended before the failure.
        EXPECT_EQ(window->isSaved(), kept == 0);
        EXPECT_FALSE(heldOpen(movie));
        EXPECT_EQ(window->progressWindow(), nullptr);
        EXPECT_FALSE(anyProgressWindow());

        // What is left can be saved and reads back.
        messages.clear();
        // Removes the failure hook before saving.
        window->appendCheck = nullptr;
        EXPECT_TRUE(window->save());
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
        // The saved file holds the frames from before the add plus those kept from it.
        EXPECT_EQ(fileIds(path).size(), size_t(before + kept));
    }
}

} // namespace
} // namespace vistrel::test
