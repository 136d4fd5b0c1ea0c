// The Add Picture dialog's choice of frames from a movie range: every N-th frame or a number
// spread over the range, the count and the interval it shows, and the frames Apply takes.

#include "addpicture/addfixture.h"

#include "addpicture/framechoicepanel.h"

#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace vistrel::test {
namespace {

// One row of the table below: the document's frame count, the spread the dialog should propose,
// the choice made on the panel, and the range line, interval and frame indexes that choice must
// produce.
struct ChoiceDialogCase {
    const char *name;
    // Frames the document already holds; the room left is 42 minus this, as the range line test
    // shows, so 38 leaves 4 and 45 leaves none, which brings the proposal down to 1.
    int documentFrames;
    /// The spread the dialog proposes: the room left, at least 1.
    int spreadProposed;
    // Run after the In and Out marks are set, so the count, interval and frames it leads to are
    // those of the marked range.
    std::function<void(FrameChoicePanel &)> choose;
    QString rangeLine;
    /// 25 frames a second: 40 ms a frame times the (average) step, at least 40.
    int interval;
    std::vector<int> frames;
};

TEST_F(AddDialogTest, AStepOrASpreadTakesExactlyTheFramesItNames)
{
    const ChoiceDialogCase cases[] = {
        {"every 4th",
         0,
         42,
         [](FrameChoicePanel &panel) {
             // From 5 in steps of 4 gives 5, 9, ... 29, which is 7 frames; 33 would pass Out at
             // 30, so the marked last frame is not taken. The interval is 4 × 40 = 160 ms.
             panel.everyNthButton->click();
             panel.stepField->setValue(4);
         },
         "Frames 5 to 30: 7 frames",
         160,
         {5, 9, 13, 17, 21, 25, 29}},
        // round(5 + k * 25 / 3): 5, 13.3, 21.7, 30; 40 ms * 25 / 3 = 333.3
        {"spread over the room left",
         38,
         4,
         [](FrameChoicePanel &panel) { panel.spreadButton->click(); },
         "Frames 5 to 30: 4 frames",
         333,
         {5, 13, 22, 30}},
        {"spread raised past the room",
         38,
         4,
         [](FrameChoicePanel &panel) {
             panel.spreadButton->click();
             // Six is above the 4 proposed, and the field takes it without a message. A step of 25
             // / 5 = 5 gives 5, 10 ... 30, and 5 × 40 = 200 ms.
             panel.spreadField->setValue(6);
         },
         "Frames 5 to 30: 6 frames",
         200,
         {5, 10, 15, 20, 25, 30}},
        {"spread on a full document",
         45,
         1,
         [](FrameChoicePanel &panel) { panel.spreadButton->click(); },
         "Frames 5 to 30: 1 frame",
         40,
         {5}},
    };
    for (const ChoiceDialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 31-frame movie for each case, so the slider runs from 0 to 30 and the Out mark
        // at 30 is the last frame.
        AddPictureDialog &d = openMovie(31);
        // Set before the spread field is read, since the proposal comes from the room this count
        // leaves.
        d.setDocumentFrameCount(c.documentFrames);
        FrameChoicePanel &panel = *d.movieBar->choicePanel;
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(panel.everyFrameButton->isChecked());
        EXPECT_EQ(panel.spreadField->value(), c.spreadProposed);
        d.movieBar->slider->setValue(30);
        QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
        d.movieBar->slider->setValue(5);
        QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
        c.choose(panel);
        // Only the field of the checked mode takes input, whichever mode the case picked.
        EXPECT_EQ(panel.stepField->isEnabled(), panel.everyNthButton->isChecked());
        EXPECT_EQ(panel.spreadField->isEnabled(), panel.spreadButton->isChecked());
        // The count in the range line is of the chosen frames, not of the 26 marked: 7 for every
        // 4th.
        EXPECT_EQ(d.movieBar->countLabel->text(), c.rangeLine);
        EXPECT_EQ(panel.intervalLabel->text(),
                  QStringLiteral("plays at the clip's speed with interval %1 ms").arg(c.interval));
        EXPECT_EQ(panel.setIntervalBox->text(),
                  QStringLiteral("Set the document's interval to %1 ms").arg(c.interval));
        EXPECT_EQ(panel.setMovieTypeBox->text(), "Set the type to Movie");
        const std::unique_ptr<FrameList> frames = apply();
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(indexesOf(*frames), c.frames);
        EXPECT_TRUE(d.documentChanges().isEmpty()) << "nothing asked of the document unless ticked";
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    }
}

TEST_F(AddDialogTest, TheCheckBoxesAskForTheIntervalShownAndTheMovieType)
{
    AddPictureDialog &d = openMovie(12);
    FrameChoicePanel &panel = *d.movieBar->choicePanel;
    d.movieBar->slider->setValue(1);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(10);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    panel.everyNthButton->click();
    panel.stepField->setValue(3);
    panel.setIntervalBox->click();
    // Ticking the box records the interval shown at that moment: every 3rd frame gives 3 × 40 =
    // 120 ms.
    EXPECT_EQ(d.documentChanges().interval, 120);
    // The type stays unset until its own box is ticked.
    EXPECT_FALSE(d.documentChanges().type);
    panel.setMovieTypeBox->click();
    // The interval follows the choice made after the box was ticked.
    panel.spreadButton->click();
    panel.spreadField->setValue(4);
    EXPECT_EQ(d.documentChanges().interval, 120); // 40 ms * 9 / 3
    panel.spreadField->setValue(10);
    // Spread 10 over 1..10 gives a step of 9 / 9 = 1, so every frame is taken and the interval is
    // the 40 ms floor.
    EXPECT_EQ(d.documentChanges().interval, 40);
    EXPECT_EQ(d.documentChanges().type, 1);
    const std::unique_ptr<FrameList> frames = apply();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(indexesOf(*frames), range(1, 10));
}

TEST_F(AddDialogTest, PreviewPlaysTheChosenFramesAtTheIntervalShown)
{
    AddPictureDialog &d = openMovie(12);
    MovieRangeBar &bar = *d.movieBar;
    bar.slider->setValue(9);
    QTest::mouseClick(bar.setOutButton, Qt::LeftButton);
    bar.slider->setValue(1);
    QTest::mouseClick(bar.setInButton, Qt::LeftButton);
    bar.choicePanel->everyNthButton->click();
    bar.choicePanel->stepField->setValue(4);
    // With the slider parked outside the range, the return to frame 0 after the preview can be
    // told apart from the preview's own frames.
    bar.slider->setValue(0);
    ASSERT_TRUE(waitForFrame(0));
    EXPECT_EQ(bar.choicePanel->previewButton->text(), "Preview");

    std::vector<int> shown;
    // With the dialog as context, the connection goes with the dialog; each decoded preview
    // frame's index is recorded in the order it arrives.
    QObject::connect(movie.get(), &MovieFrames::previewReady, &d, [&shown](int, const QImage &frame) {
        shown.push_back(TestMovies::frameIndexOf(frame));
    });
    QTest::mouseClick(bar.choicePanel->previewButton, Qt::LeftButton);
    EXPECT_TRUE(bar.isPreviewing());
    auto *timer = bar.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    // The preview ticks at the 160 ms the interval label shows for a step of 4.
    EXPECT_EQ(timer->interval(), 160);
    // The chosen frames in turn, then the slider's frame again.
    ASSERT_TRUE(runEventsUntil([&] { return !bar.isPreviewing() && d.shownMovieFrame() == 0; }));
    EXPECT_EQ(shown, (std::vector<int>{1, 5, 9, 0}));

    // The slider and Apply stop it.
    QTest::mouseClick(bar.choicePanel->previewButton, Qt::LeftButton);
    bar.slider->setValue(3);
    EXPECT_FALSE(bar.isPreviewing());
    // Started again, so Apply meets a preview that is still running.
    QTest::mouseClick(bar.choicePanel->previewButton, Qt::LeftButton);
    const std::unique_ptr<FrameList> frames = apply();
    EXPECT_FALSE(bar.isPreviewing());
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(indexesOf(*frames), (std::vector<int>{1, 5, 9}));
}

/// A long range spread over few frames needs no question: the count asked about is what is added.
TEST_F(AddDialogTest, TheLongRangeQuestionCountsTheFramesChosen)
{
    // The movie's last frame is LongRange + 9 and only Out is set, so the marked range starts at
    // frame 0.
    AddPictureDialog &d = openMovie(MovieRangeBar::LongRange + 10);
    d.movieBar->slider->setValue(MovieRangeBar::LongRange + 9);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    d.movieBar->choicePanel->spreadButton->click();
    d.movieBar->choicePanel->spreadField->setValue(3);
    const std::unique_ptr<FrameList> frames = apply();
    ASSERT_NE(frames, nullptr);
    // Spread 3 over 0..209 gives 0, then 209 / 2 = 104.5 rounded to 105, then 209.
    EXPECT_EQ(indexesOf(*frames), (std::vector<int>{0, 105, 209}));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

} // namespace
} // namespace vistrel::test
