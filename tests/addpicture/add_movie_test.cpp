// The Add Picture dialog on a movie: the movie bar, the In and Out marks and the capture of a range.

#include "addpicture/addfixture.h"

#include "addpicture/framechoicepanel.h"

#include <QKeyEvent>

#include <algorithm>

namespace vistrel::test {
namespace {
// With no path queued, the file dialog counts as cancelled: an empty path and no reader, yet
// exactly one request was made.
TEST_F(AddDialogTest, ChooseMovieAsksForAnAviAndOpensIt)
{
    const ChosenMovie cancelled = chooseMovie(nullptr);
    EXPECT_TRUE(cancelled.path.isEmpty());
    EXPECT_EQ(cancelled.reader, nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // "All movies" first, the AVI entry next.
    const QStringList filter = dialogs.asked[0].request.filter.split('|');
    ASSERT_GE(filter.size(), 4);
    EXPECT_TRUE(filter[0].startsWith("All movies (*.avi,")) << filter[0].toStdString();
    EXPECT_EQ(filter.mid(2, 2), (QStringList{"AVI-Movie (*.avi)", "*.avi"}));

    // A file with an .avi name that is not a movie: the path comes back but the reader does not,
    // and the one message shown comes from the reader.
    const QString notMovie = TestMovies::makeNotAMovie(dir.path(), "n.avi");
    dialogs.push(notMovie);
    const ChosenMovie failed = chooseMovie(nullptr);
    EXPECT_EQ(failed.reader, nullptr) << "a reader that could not open is released at once";
    EXPECT_EQ(failed.path, notMovie);
    EXPECT_EQ(messages.shown.size(), 1u) << "the reader tells why";
}

TEST_F(AddDialogTest, MovieBarShowsTheFramesAndTheMarks)
{
    AddPictureDialog &d = openMovie(45);
    EXPECT_TRUE(d.movieBar->isVisible());
    EXPECT_TRUE(d.movieBar->isEnabled());
    EXPECT_EQ(d.movieBar->movieControls->height(), MovieRangeBar::ControlsHeight);
    // The bar's height is the controls row plus the frame choice panel below it.
    EXPECT_EQ(d.movieBar->height(), MovieRangeBar::ControlsHeight + FrameChoicePanel::PanelHeight);
    EXPECT_EQ(background(d.movieBar), QColor(0xBF, 0xDF, 0xFF));
    EXPECT_EQ(d.movieBar->movieValues->text(), "Movie Control");
    EXPECT_EQ(d.movieBar->infoValues->text(), "Info");
    EXPECT_EQ(d.movieBar->slider->minimum(), 0);
    // 45 frames give slider positions 0 to 44.
    EXPECT_EQ(d.movieBar->slider->maximum(), 44);
    EXPECT_EQ(d.movieBar->slider->toolTip(), "Use slider to jump to a movie frame");
    EXPECT_EQ(d.movieBar->setInButton->text(), "Set In");
    EXPECT_EQ(d.movieBar->setInButton->toolTip(), "Select current frame as start position");
    EXPECT_EQ(d.movieBar->setOutButton->text(), "Set Out");
    EXPECT_EQ(d.movieBar->setOutButton->toolTip(), "Select current frame as end position");
    EXPECT_EQ(d.movieBar->inValue->text(), "In:");
    EXPECT_EQ(d.movieBar->outValue->text(), "Out:");
    EXPECT_EQ(d.movieBar->inLabel->toolTip(), "start of selection");
    EXPECT_EQ(d.movieBar->outLabel->toolTip(), "end of selection");
    EXPECT_TRUE(d.movieBar->inLabel->alignment() & Qt::AlignRight);
    EXPECT_EQ(d.movieBar->currentLabel->text(), "0");
    // clientArea lost the movie bar's height: the target window moved up.
    EXPECT_EQ(d.pictureWidget->geometry(), QRect(198, (419 - TH) / 2, TW, TH));
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 0);
    EXPECT_EQ(TestMovies::frameIndexOf(d.scaledPart), 0);

    d.movieBar->slider->setValue(17);
    EXPECT_EQ(d.movieBar->currentLabel->text(), "17");
    // The Tag property carries the same frame number as the label text.
    EXPECT_EQ(d.movieBar->currentLabel->property("Tag").toInt(), 17);
    ASSERT_TRUE(waitForFrame(17));
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 17);
    // Set In takes the slider's current frame and updates the label, rangeStart and the slider's
    // selection together.
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    EXPECT_EQ(d.movieBar->inLabel->text(), "17");
    EXPECT_EQ(d.movieBar->rangeStart, 17);
    EXPECT_EQ(d.movieBar->slider->selectionStart(), 17);
    d.movieBar->slider->setValue(30);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    EXPECT_EQ(d.movieBar->outLabel->text(), "30");
    EXPECT_EQ(d.movieBar->rangeEnd, 30);
    EXPECT_EQ(d.movieBar->slider->selectionEnd(), 30);
    // The slider can be painted with a selection set.
    EXPECT_FALSE(d.movieBar->slider->grab().isNull());
}

TEST_F(AddDialogTest, ReversedMarksCaptureTheRangeInMovieOrder)
{
    AddPictureDialog &d = openMovie(45);
    d.movieBar->slider->setValue(40);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(10);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // In 40 and Out 10 are reversed; Apply captures 10 to 40 in ascending order, and the labels
    // and range fields are swapped to match.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), range(10, 40));
    EXPECT_EQ(d.movieBar->inLabel->text(), "10");
    EXPECT_EQ(d.movieBar->outLabel->text(), "40");
    EXPECT_EQ(d.movieBar->rangeStart, 10);
    EXPECT_EQ(d.movieBar->rangeEnd, 40);
    // Every captured frame has the target window's size, TW × TH.
    for (int i = 0; i < frames->count(); ++i)
        EXPECT_EQ(frames->at(i).size(), QSize(TW, TH));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddDialogTest, APortraitPhoneMovieIsShownAndCapturedUpright)
{
    // Stored a quarter turn anticlockwise; the track matrix turns it a quarter clockwise for showing.
    MovieOptions options;
    options.codec = MovieCodec::H264;
    options.frames = 8;
    options.filter = QStringLiteral("transpose=cclock");
    moviePath = TestMovies::makeMovie(dir.path(), QStringLiteral("portrait.mp4"), options);
    ASSERT_FALSE(moviePath.isEmpty()) << TestMovies::lastMovieError().toStdString();
    // One is 1.0 in the 16.16 fixed point of the MP4 track matrix, and Weight is 1.0 in its 2.30
    // last term; the four entries with One hold the quarter turn.
    constexpr qint32 One = 0x10000, Weight = 0x40000000;
    ASSERT_TRUE(TestMovies::setTrackMatrix(moviePath, {0, One, 0, -One, 0, 0, 0, 0, Weight}));
    AddPictureDialog &d = openMovieFile();

    ASSERT_TRUE(waitForFrame(0));
    // With the matrix applied, the frame has the width and height given to the generator, so the
    // stored turn has been undone.
    EXPECT_EQ(d.sourcePicture.size(), QSize(options.width, options.height));
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 0);
    d.movieBar->slider->setValue(6);
    ASSERT_TRUE(waitForFrame(6));
    EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), 6);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    // In 6 and Out 2 are reversed and give 2 to 6, the same ordering as for an unrotated movie.
    d.movieBar->slider->setValue(2);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), range(2, 6));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddDialogTest, MovieRangesWithoutOneOfTheMarks)
{
    struct Case {
        const char *name;
        int in;  // -1: not set
        int out; // -1: not set
        std::vector<int> expected;
    };
    // Either mark on its own starts the range at frame 0; with neither set, Apply takes only the
    // frame on screen.
    const Case cases[] = {{"no marks: the frame shown", -1, -1, {12}},
                          {"In 25 alone is exchanged to 0..25", 25, -1, range(0, 25)},
                          {"Out 20 alone: 0..20", -1, 20, range(0, 20)}};
    for (const Case &c : cases) {
        AddPictureDialog &d = openMovie(30);
        if (c.in >= 0) {
            d.movieBar->slider->setValue(c.in);
            QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
        }
        if (c.out >= 0) {
            d.movieBar->slider->setValue(c.out);
            QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
        }
        // Moved after the marks, so 12 is taken only in the case without marks and does not change
        // a range already set.
        d.movieBar->slider->setValue(12);
        const auto frames = apply();
        ASSERT_TRUE(frames) << c.name;
        EXPECT_EQ(indexesOf(*frames), c.expected) << c.name;
        // Dropping the dialog and the movie lets the next case open fresh ones.
        dialog.reset();
        movie.reset();
    }
}

TEST_F(AddDialogTest, LongRangesAskFirst)
{
    AddPictureDialog &d = openMovie(202);
    d.movieBar->slider->setValue(200);
    // Out at 200 with no In marks 0 to 200, which is 201 frames, one below the count that asks.
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // 201 frames: no question.
    {
        QTest::mouseClick(d.applyButton, Qt::LeftButton);
        EXPECT_TRUE(messages.shown.empty());
        const auto frames = d.takeFrames();
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->count(), 201);
        EXPECT_EQ(TestMovies::frameIndexOf(frames->at(200)), 200);
    }
    // Shown again after the first Apply, so the second Apply runs on a visible dialog.
    d.show();
    d.movieBar->slider->setValue(201);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // 202 frames: the question; No keeps the dialog open with nothing captured.
    d.setResult(QDialog::Rejected);
    messages.answers.push_back(false);
    QTest::mouseClick(d.applyButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    // The informative line below follows from 202 × 66 KB = 13,332 KB, which is about 13 MB.
    EXPECT_EQ(messages.shown[0].text, "Do you really want to add that many frames?");
    // 202 frames of 256 x 64 (64 KB each, with 2 KB of bookkeeping).
    EXPECT_EQ(messages.shown[0].informativeText, "These 202 frames need about 13 MB of memory.");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.takeFrames(), nullptr);
    // Yes captures them all.
    messages.answers.push_back(true);
    // The Yes queued above answers the same question when apply clicks again.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->count(), 202);
    EXPECT_EQ(TestMovies::frameIndexOf(frames->at(0)), 0);
    EXPECT_EQ(TestMovies::frameIndexOf(frames->at(201)), 201);
}

TEST_F(AddDialogTest, AMovieOfOneFrame)
{
    AddPictureDialog &d = openMovie(1);
    // A one-frame movie has its slider fixed at 0, and Apply with no marks takes that frame.
    EXPECT_EQ(d.movieBar->slider->maximum(), 0);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), std::vector<int>{0});
}

TEST_F(AddDialogTest, ThePlacementAtApplyCropsEveryMovieFrame)
{
    AddPictureDialog &d = openMovie(12);
    d.movieBar->slider->setValue(3);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(5);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // The picture moved after the marks were set: 64 x 48 frames at their own size,
    // upper left corner on the target window's.
    d.marks()->originalSizeItem()->trigger();
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage &frame = frames->at(i);
        const QImage source = movieFrame(3 + i);
        // The top-left 64 × 48 pixels must equal the source frame converted to RGB32 to match the
        // captured frames.
        EXPECT_EQ(frame.copy(0, 0, 64, 48), source.convertToFormat(QImage::Format_RGB32))
            << "frame " << 3 + i;
        // A point to the right of the 64-pixel-wide picture is black.
        EXPECT_EQ(frame.pixel(100, 10), qRgb(0, 0, 0));
    }
}

TEST_F(AddDialogTest, APlacedMovieRangeGivesTheFramesOfTheCommandLinePlacement)
{
    // The same placement typed into the fields and given to `make --place X,Y,W,H`
    // (in both, X and Y count from the target window's corner) cuts the same pixels.
    AddPictureDialog &d = openMovie(14);
    d.movieBar->slider->setValue(10);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(13);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // A negative x puts part of the picture to the left of the target window, so the crop also
    // covers a cut-off edge.
    const QRect placement(-23, 7, 301, 95);
    setFields(placement.x(), placement.y(), placement.width(), placement.height());
    // The fields count from the target window's corner, so the widget sits at the placement
    // shifted by targetOrigin.
    EXPECT_EQ(d.pictureWidget->geometry(), placement.translated(d.targetOrigin()));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The command line path cuts each frame with CropGeometry::placeOnFrame; the dialog's
        // frames must match it pixel for pixel.
        const QImage expected = CropGeometry::placeOnFrame(movieFrame(10 + i), placement, QSize(TW, TH));
        EXPECT_EQ(frames->at(i), expected) << "frame " << 10 + i;
    }
}

TEST_F(AddDialogTest, TheNumberThePictureAndTheMarksAgreeWhenMovesArriveDuringAFetch)
{
    // Moves of the track bar queued while a frame is asked for (a fast drag,
    // keys held down) arrive before it shows.
    struct Case {
        const char *name;
        int first;               // the move that starts the fetch
        std::vector<int> queued; // positions set by events queued before it
        int leftKeys;            // Left key presses queued before it
        int expected;
    };
    const Case cases[] = {
        {"one move queued", 10, {40}, 0, 40},
        {"a drag of several moves", 30, {5, 6, 7, 8}, 0, 8},
        {"Left held down", 20, {}, 5, 15},
        {"a drag, then keys", 2, {35, 36}, 3, 33},
    };
    for (const Case &c : cases) {
        AddPictureDialog &d = openMovie(45);
        // Posted before setValue(c.first), so these moves and keys are handled after the first
        // move, while its frame is still being fetched.
        for (int position : c.queued)
            QMetaObject::invokeMethod(
                d.movieBar->slider, [&d, position] { d.movieBar->slider->setValue(position); },
                Qt::QueuedConnection);
        for (int i = 0; i < c.leftKeys; ++i)
            QCoreApplication::postEvent(d.movieBar->slider,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        // For example, in 'a drag, then keys' the slider moves to 2, then 35 and 36, and three
        // Left presses end at 36 − 3 = 33.
        d.movieBar->slider->setValue(c.first);
        QCoreApplication::processEvents();
        // The shown frame, number, Tag, source and scaled picture must all settle on the last
        // position, not on the frame first fetched.
        EXPECT_TRUE(waitForFrame(c.expected)) << c.name;
        EXPECT_EQ(d.movieBar->slider->value(), c.expected) << c.name;
        EXPECT_EQ(d.movieBar->currentLabel->text(), QString::number(c.expected)) << c.name;
        EXPECT_EQ(d.movieBar->currentLabel->property("Tag").toInt(), c.expected) << c.name;
        EXPECT_EQ(d.shownMovieFrame(), c.expected) << c.name;
        EXPECT_EQ(TestMovies::frameIndexOf(d.sourcePicture), c.expected) << c.name;
        EXPECT_EQ(TestMovies::frameIndexOf(d.scaledPart), c.expected) << c.name;
        // Set Out reads the same settled frame.
        QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
        EXPECT_EQ(d.movieBar->outLabel->text(), QString::number(c.expected)) << c.name;
        dialog.reset();
        movie.reset();
    }
}

TEST_F(AddDialogTest, TheDialogKeepsTheSourceItWasCreatedFor)
{
    // A second command choosing a picture while the dialog runs leaves it
    // capturing the movie range it was opened on.
    AddPictureDialog &d = openMovie(12);
    d.movieBar->slider->setValue(3);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(5);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    // A picture chosen through the file dialog while this dialog is open.
    dialogs.push(save("other.bmp", patternPicture(30, 30)));
    const ChosenPicture other = choosePicture(nullptr);
    EXPECT_FALSE(other.picture.isNull());
    const auto frames = apply();
    ASSERT_TRUE(frames);
    // Apply takes the range 3 to 5 marked before, not the other picture.
    EXPECT_EQ(indexesOf(*frames), range(3, 5));
}

TEST_F(AddDialogTest, TheRangeLineNamesTheFramesApplyTakesAndTheRoomLeft)
{
    struct Case {
        int documentFrames;
        int in;    // -1: not set
        int out;   // -1: not set
        int shown; // the frame on screen when the line is read
        const char *range;
        const char *room;
        std::vector<int> applied;
    };
    // The room left is 42 minus the document's frames, never below 0: 39 leaves 3, 41 leaves 1
    // (with the singular 'frame'), and 45 leaves 0.
    const Case cases[] = {
        {0, -1, -1, 29, "Frames 29 to 29", "room for 42 frames", {29}},
        {0, -1, -1, 0, "Frames 0 to 0", "room for 42 frames", {0}},
        {39, 5, 9, 20, "Frames 5 to 9: 5 frames", "room for 3 frames", range(5, 9)},
        {41, 9, 2, 0, "Frames 2 to 9: 8 frames", "room for 1 frame", range(2, 9)},
        {45, 25, -1, 3, "Frames 0 to 25: 26 frames", "room for 0 frames", range(0, 25)},
        {10, -1, 0, 7, "Frames 0 to 0", "room for 32 frames", {0}},
        {0, 12, 13, 1, "Frames 12 to 13: 2 frames", "room for 42 frames", range(12, 13)},
    };
    for (const Case &c : cases) {
        AddPictureDialog &d = openMovie(30);
        d.setDocumentFrameCount(c.documentFrames);
        if (c.in >= 0) {
            d.movieBar->slider->setValue(c.in);
            QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
        }
        if (c.out >= 0) {
            d.movieBar->slider->setValue(c.out);
            QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
        }
        d.movieBar->slider->setValue(c.shown);
        // A range of one frame carries no count, as in 'Frames 0 to 0'; In 9 with Out 2 shows as 2
        // to 9, and In alone runs from 0.
        EXPECT_EQ(d.movieBar->countLabel->text(), c.range) << c.range;
        EXPECT_EQ(d.movieBar->roomLabel->text(), c.room) << c.range;
        for (QLabel *label : {d.movieBar->countLabel, d.movieBar->roomLabel}) {
            EXPECT_TRUE(label->isVisible()) << c.range;
            // The whole text of each case must fit its label, and the label must stay inside the
            // info panel.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << c.range << ": the whole text shows";
            EXPECT_LE(label->geometry().bottom(), d.movieBar->infoPanel->height() - 1) << c.range;
        }
        const auto frames = apply();
        ASSERT_TRUE(frames) << c.range;
        EXPECT_EQ(indexesOf(*frames), c.applied) << c.range << ": the line says what Apply adds";
        dialog.reset();
        movie.reset();
    }
}

TEST(MovieRangeBarTest, TheFrameNumberAndTheMarksShowEveryDigit)
{
    // The number beside the slider and the In and Out values are read whole
    // for the last frame of any movie; the slider and the number stay apart.
    for (const int count : {1, 45, 1000, 100000, 180000, 10000000}) {
        // A bar on its own at a fixed size, with no dialog or movie.
        MovieRangeBar bar;
        bar.resize(653, 57);
        bar.show();
        // Counts up to ten million make the last frame number up to 7 digits long.
        bar.setFrameCount(count);
        bar.slider->setValue(count - 1);
        // Both marks go on the last frame, so all three labels carry the widest number.
        QTest::mouseClick(bar.setInButton, Qt::LeftButton);
        QTest::mouseClick(bar.setOutButton, Qt::LeftButton);
        const QString last = QString::number(count - 1);
        for (QLabel *label : {bar.currentLabel, bar.inLabel, bar.outLabel}) {
            EXPECT_EQ(label->text(), last) << count;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(last), label->contentsRect().width())
                << count << ": " << label->text().toStdString();
        }
        const QRect number = bar.currentLabel->geometry();
        EXPECT_FALSE(number.intersects(bar.slider->geometry())) << count;
        EXPECT_FALSE(number.intersects(bar.setInButton->geometry())) << count;
        EXPECT_FALSE(bar.inLabel->geometry().intersects(bar.outValue->geometry())) << count;
        EXPECT_FALSE(bar.inValue->geometry().intersects(bar.inLabel->geometry())) << count;
        EXPECT_LE(bar.outLabel->geometry().right(), bar.infoPanel->width() - 1) << count;
        // The labels take more room for long numbers, but the slider must keep at least 200
        // pixels.
        EXPECT_GE(bar.slider->width(), 200) << count << ": the slider keeps most of its length";
    }
}

} // namespace
} // namespace vistrel::test
