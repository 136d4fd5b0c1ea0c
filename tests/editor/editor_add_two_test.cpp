// Two documents adding movie ranges at once: the second add runs inside the
// first one's progress step while the first still reads its movie through.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/movierangebar.h"
#include "addpicture/rangeslider.h"
#include "support/testmovies.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace vistrel::test {
namespace {

using EditorAddTwoTest = EditorTest;

/// The visible progress window of a movie being read through, if any.
ProgressWindow *openingMovieProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *progress = qobject_cast<ProgressWindow *>(widget);
        if (progress && progress->isVisible() &&
            progress->getActionText() == QStringLiteral("Opening movie..."))
            return progress;
    }
    return nullptr;
}

/// The movie indexes coded in the frames of @p window from row @p first on.
std::vector<int> movieIndexes(DocumentWindow &window, int first)
{
    std::vector<int> indexes;
    for (int i = first; i < window.file()->frames().count(); ++i)
        indexes.push_back(TestMovies::frameIndexOf(window.file()->frames().at(i)));
    return indexes;
}

TEST_F(EditorAddTwoTest, ASecondAddDuringTheFirstOnesMovieReadThroughKeepsEachDocumentsMovie)
{
    // Matroska has no index of every frame: both movies are read through with progress.
    MovieOptions longOptions;
    longOptions.frames = 400;
    const QString longMovie = TestMovies::makeMovie(dir.path(), "long.mkv", longOptions);
    ASSERT_FALSE(longMovie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    MovieOptions shortOptions;
    shortOptions.frames = 100;
    shortOptions.width = 80;
    shortOptions.height = 60;
    const QString shortMovie = TestMovies::makeMovie(dir.path(), "short.mkv", shortOptions);
    ASSERT_FALSE(shortMovie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    auto first = openWindow(writeKbm("first.kbm", 3));
    auto second = openWindow(writeKbm("second.kbm", 3));
    first->show();
    second->show();
    dialogs.push(longMovie);  // the first add's movie
    dialogs.push(shortMovie); // the second add's movie

    // Each Add Picture dialog gets the range of its own movie, told apart by its length.
    struct Range {
        int in, out;
    };
    const Range firstRange{300, 304};
    const Range secondRange{2, 6};
    int answeredFirst = 0, answeredSecond = 0;
    bool secondStarted = false, secondEnded = false;
    int positionAtStart = -1, maxAtStart = -1, positionAfter = -1;
    QPointer<ProgressWindow> firstProgress;

    // Answers both dialogs, also the one that shows inside the first add's progress step.
    DialogAnswerer<AddPictureDialog> answer([&](AddPictureDialog *dialog) {
        if (!dialog->isEnabled() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        const bool ofFirst = dialog->movieBar->slider->maximum() == longOptions.frames - 1;
        ++(ofFirst ? answeredFirst : answeredSecond);
        const Range range = ofFirst ? firstRange : secondRange;
        dialog->movieBar->slider->setValue(range.in);
        dialog->movieBar->setInButton->click();
        dialog->movieBar->slider->setValue(range.out);
        dialog->movieBar->setOutButton->click();
        dialog->applyButton->click();
    });
    // Runs in the first add's progress steps while its movie is read through (a timer is not
    // entered again while it runs: the dialogs are answered above).
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (secondEnded && firstProgress)
            positionAfter = std::max(positionAfter, firstProgress->getPosition());
        if (secondStarted)
            return;
        firstProgress = openingMovieProgress();
        if (!firstProgress)
            return;
        secondStarted = true;
        positionAtStart = firstProgress->getPosition();
        maxAtStart = firstProgress->getMax();
        second->addMovieFrames();
        secondEnded = true;
    });
    step.start(0);
    first->addMovieFrames();
    step.stop();

    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    ASSERT_TRUE(secondStarted) << "the first add never reported reading its movie";
    EXPECT_TRUE(secondEnded);
    EXPECT_LT(positionAtStart, maxAtStart) << "the second add started before the read-through ended";
    EXPECT_GT(positionAfter, positionAtStart) << "the first movie was read on after the second add";
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(answeredFirst, 1);
    EXPECT_EQ(answeredSecond, 1);

    // Each document holds its own frames, then the frames of its own movie's range.
    for (DocumentWindow *window : {first.get(), second.get()}) {
        const Range range = window == first.get() ? firstRange : secondRange;
        std::vector<int> expected;
        for (int index = range.in; index <= range.out; ++index)
            expected.push_back(index);
        std::vector<int> ids = frameIds(*window);
        ASSERT_EQ(ids.size(), 8u);
        ids.resize(3);
        EXPECT_EQ(ids, std::vector<int>({0, 1, 2}));
        EXPECT_EQ(movieIndexes(*window, 3), expected);
        EXPECT_EQ(captions(*window), QStringList({"Image1", "Image2", "Image3", "Image4", "Image5", "Image6",
                                                  "Image7", "Image8"}));
        EXPECT_FALSE(window->isSaved());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->progressWindow(), nullptr);
    }
    EXPECT_TRUE(firstProgress.isNull()) << "the read-through's window ended with it";
}

} // namespace
} // namespace vistrel::test
