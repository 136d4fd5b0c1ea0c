// The movie preview of the Add Picture dialog decodes off the window's thread: the dialog
// stays live through a slow decode, shows the frame asked for last, and Apply drops what the
// preview still waits for.

#include "addpicture/addfixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

namespace vistrel::test {
namespace {

using AddMoviePreviewTest = AddDialogTest;

TEST_F(AddMoviePreviewTest, TheSliderMovesWhileASlowFrameDecodesAndTheLastAskedForShows)
{
    AddPictureDialog &d = openMovie(45);
    const auto held = HeldPreviews::install(*movie);
    d.movieBar->slider->setValue(40);
    ASSERT_TRUE(held->waitStarted(1)) << "frame 40 is decoding, held";

    // Keys reach the slider, and its number follows, while frame 40 still decodes.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(d.movieBar->slider,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(runEventsUntil([&] { return d.movieBar->currentLabel->text() == QLatin1String("37"); }))
        << "the slider took no keys during the decode: " << d.movieBar->currentLabel->text().toStdString();
    EXPECT_EQ(d.shownMovieFrame(), 0) << "the decode of frame 40 was still held";
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 0);

    // Frame 40 comes too late to show; 39 and 38 were passed over; 37 shows.
    held->release(2);
    ASSERT_TRUE(waitForFrame(37));
    EXPECT_EQ(held->decoded(), (std::vector<int>{40, 37}));
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 37);
    EXPECT_EQ(TestMovies::frameIndexOf(d.scaledPart), 37);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

TEST_F(AddMoviePreviewTest, ApplyDropsThePreviewsStillWaitedFor)
{
    AddPictureDialog &d = openMovie(30);
    const auto held = HeldPreviews::install(*movie);
    d.movieBar->slider->setValue(20);
    ASSERT_TRUE(held->waitStarted(1));
    d.movieBar->slider->setValue(25);

    // Apply takes the frame the slider shows while the preview of frame 20 is held and 25 waits.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), std::vector<int>{25});
    EXPECT_EQ(d.shownMovieFrame(), 25);

    // Frame 20 is not shown over the capture, and 25 is not decoded for the preview at all.
    QSignalSpy ready(movie.get(), &MovieFrames::previewReady);
    held->release(2);
    EXPECT_FALSE(ready.wait(300)) << "a cancelled preview arrived";
    EXPECT_EQ(d.shownMovieFrame(), 25);
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 25);
    dialog.reset();
    movie.reset();
    EXPECT_EQ(held->decoded(), std::vector<int>{20});
}

} // namespace
} // namespace vistrel::test
