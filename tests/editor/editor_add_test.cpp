// Adding frames to the document window from pictures and movies.

#include "editorfixture.h"

#include "avi/Avi.h"
#include "common/progress.h"
#include "import/add.h"
#include "import/movierange.h"
#include "import/trackbar.h"
#include "support/TestMovies.h"

#include <QPushButton>
#include <QSlider>

namespace vistrel::test {
namespace {

using EditorAddTest = EditorTest;

/// Writes a picture of frame id @p id at @p size as a BMP file.
QString writePicture(const QTemporaryDir &dir, const QString &name, int id, QSize size = {256, 64})
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(EditorTest::frame(id, size.width(), size.height()).save(path, "BMP"));
    return path;
}

/// Answers the next Add Picture dialog with Apply (or Cancel).
void answerAddPicture(bool apply, bool *shown)
{
    whenShown<TfrmAdd>([apply, shown](TfrmAdd *dialog) {
        *shown = true;
        (apply ? dialog->btnApply : dialog->btnCancel)->click();
    });
}

TEST_F(EditorAddTest, APictureBecomesTheFirstFrameOfANewDocument)
{
    auto window = newWindow();
    dialogs.push(writePicture(dir, "pic.bmp", 7));
    bool shown = false;
    answerAddPicture(true, &shown);
    window->actAddExecute();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_TRUE(AddingPicture);

    EXPECT_EQ(captions(*window), QStringList({"Image1"}));
    EXPECT_EQ(frameIds(*window), std::vector<int>({7}));
    EXPECT_EQ(window->KbmFile()->Frames().Items(0).size(), QSize(256, 64));
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(window->lvFrames->currentRow(), 0);
    EXPECT_EQ(counter(*window), "1/1");
    EXPECT_EQ(previewId(*window), 7);
    EXPECT_FALSE(window->Saved());
    for (QAction *action : {window->actPlay, window->actSaveKBM, window->actSaveKBMAs, window->actUp,
                            window->actDown, window->actRemove, window->actExport})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    // A frame of a never-saved document is proposed for export without a file name part.
    window->actExportExecute();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].request.initialName, "_Image1");

    // The new document saves and reads back.
    const QString target = dir.filePath("new.kbm");
    dialogs.push(target);
    EXPECT_TRUE(window->actSaveKBMExecute());
    EXPECT_EQ(window->windowTitle(), "new.kbm");
    EXPECT_EQ(fileIds(target), std::vector<int>({7}));
}

TEST_F(EditorAddTest, AnAppendedFrameIsNumberedByTheFrameCount)
{
    auto window = openWindow(writeKbm("three.kbm", 3));
    messages.answers = {true};
    select(*window, {1});
    window->actRemoveExecute();
    select(*window, {0, 1});

    dialogs.push(writePicture(dir, "pic.bmp", 9));
    bool shown = false;
    answerAddPicture(true, &shown);
    window->actAddExecute();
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
    window->actAddExecute();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    // The Add Picture dialog cancelled.
    dialogs.push(writePicture(dir, "pic.bmp", 3));
    bool shown = false;
    answerAddPicture(false, &shown);
    window->actAddExecute();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 1}));
    EXPECT_TRUE(window->Saved());
    EXPECT_FALSE(window->actSaveKBM->isEnabled());
    EXPECT_TRUE(window->actPlay->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorAddTest, AMovieRangeAppendsItsFramesInOrder)
{
    MovieOptions options;
    options.frames = 12;
    options.width = 64;
    options.height = 48;
    const QString movie = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    auto window = openWindow(writeKbm("three.kbm", 3));
    dialogs.push(movie);
    bool shown = false;
    whenShown<TfrmAdd>([&](TfrmAdd *dialog) {
        shown = true;
        dialog->pMovie->trMovie->setValue(2);
        dialog->pMovie->btnSetIn->click();
        dialog->pMovie->trMovie->setValue(6);
        dialog->pMovie->btnSetOut->click();
        dialog->btnApply->click();
    });
    window->actAddMovieExecute();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    EXPECT_FALSE(AddingPicture);
    EXPECT_EQ(captions(*window),
              QStringList({"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"}));
    std::vector<int> indexes;
    for (int i = 3; i < window->KbmFile()->Frames().Count(); ++i) {
        EXPECT_EQ(window->KbmFile()->Frames().Items(i).size(), QSize(256, 64));
        indexes.push_back(TestMovies::frameIndexOf(window->KbmFile()->Frames().Items(i)));
    }
    EXPECT_EQ(indexes, std::vector<int>({2, 3, 4, 5, 6}));
    EXPECT_EQ(selectedRows(*window), std::vector<int>({7}));
    EXPECT_EQ(counter(*window), "8/8");
    EXPECT_FALSE(window->Saved());
    EXPECT_TRUE(window->actSaveKBM->isEnabled());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(ProgressWindow.isNull());
    EXPECT_EQ(SourceMovie, nullptr);
}

TEST_F(EditorAddTest, TheMovieIsClosedWhateverHappens)
{
    MovieOptions options;
    options.frames = 5;
    const QString movie = TestMovies::makeMovie(dir.path(), "short.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    auto window = openWindow(writeKbm("two.kbm", 2));

    // Cancelled file dialog.
    window->actAddMovieExecute();
    EXPECT_EQ(SourceMovie, nullptr);

    // Cancelled Add Picture dialog.
    dialogs.push(movie);
    bool shown = false;
    answerAddPicture(false, &shown);
    window->actAddMovieExecute();
    EXPECT_TRUE(shown);
    EXPECT_EQ(SourceMovie, nullptr);
    EXPECT_EQ(window->KbmFile()->Frames().Count(), 2);

    // A file that is no movie: the reader's own message, nothing added.
    const QString text = TestMovies::makeNotAMovie(dir.path(), "text.avi");
    ASSERT_FALSE(text.isEmpty());
    dialogs.push(text);
    window->actAddMovieExecute();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(SourceMovie, nullptr);
    EXPECT_EQ(window->KbmFile()->Frames().Count(), 2);
    EXPECT_TRUE(window->Saved());
}

} // namespace
} // namespace vistrel::test
