// The Add Picture dialog's dithering choice: Apply dithers every frame it
// cuts, and the cut area in device colours shows the frame so dithered.

#include "addpicture/addfixture.h"

#include "support/expecteddithering.h"
#include "support/testimages.h"

#include <QComboBox>

namespace vistrel::test {
namespace {

using AddDitherTest = AddDialogTest;

/// A frame-sized picture with smooth runs, where every method gives other pixels.
QImage smoothPicture()
{
    QImage image(TW, TH, QImage::Format_RGB32);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            image.setPixel(x, y, qRgb(x, 40 + y, 200 - x / 4 - y));
    return image;
}

/// The frame Apply cuts when the picture (frame-sized) lies @p shift columns left of the
/// target window (right for a negative shift): black where the picture does not reach.
QImage shiftedFrame(const QImage &picture, int shift)
{
    QImage frame(TW, TH, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 0));
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            if (x + shift >= 0 && x + shift < TW)
                frame.setPixel(x, y, picture.pixel(x + shift, y));
    return frame;
}

TEST_F(AddDitherTest, TheChoiceSitsBesideTheButtonsAndStartsAtNone)
{
    AddPictureDialog &d = open(save("p.bmp", smoothPicture()));
    ASSERT_TRUE(d.ditherBox);
    ASSERT_TRUE(d.ditherLabel);
    EXPECT_EQ(d.ditherLabel->text(), "Dithering:");
    EXPECT_EQ(d.ditherLabel->buddy(), d.ditherBox);
    ASSERT_EQ(d.ditherBox->count(), 3);
    EXPECT_EQ(d.ditherBox->itemText(0), "None");
    EXPECT_EQ(d.ditherBox->itemText(1), "Ordered");
    EXPECT_EQ(d.ditherBox->itemText(2), "Error diffusion");
    EXPECT_EQ(d.ditherBox->currentIndex(), 0);
    EXPECT_EQ(d.dithering(), Dithering::None);
    // In the Complete bar, clear of its caption strip and of the two buttons.
    EXPECT_EQ(d.ditherBox->parentWidget(), d.rightPanel);
    EXPECT_EQ(d.ditherLabel->parentWidget(), d.rightPanel);
    for (const QWidget *w : {static_cast<QWidget *>(d.ditherBox), static_cast<QWidget *>(d.ditherLabel)}) {
        EXPECT_TRUE(d.rightPanel->rect().contains(w->geometry()));
        EXPECT_FALSE(w->geometry().intersects(d.completeStrip->geometry()));
        EXPECT_FALSE(w->geometry().intersects(d.applyButton->geometry()));
        EXPECT_FALSE(w->geometry().intersects(d.cancelButton->geometry()));
    }
    EXPECT_FALSE(d.ditherLabel->geometry().intersects(d.ditherBox->geometry()));
    EXPECT_TRUE(d.applyButton->isDefault());
}

TEST_F(AddDitherTest, ApplyDithersThePictureWithTheChosenMethod)
{
    const QImage picture = smoothPicture();
    const struct {
        int shift;
        Dithering method;
    } cases[] = {
        {0, Dithering::None},  {0, Dithering::Ordered},  {0, Dithering::Diffusion},
        {30, Dithering::None}, {30, Dithering::Ordered}, {30, Dithering::Diffusion},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ditheringKeyword(c.method).toStdString() + ", shift " + std::to_string(c.shift));
        AddPictureDialog &d = open(save("p.bmp", picture));
        if (c.shift != 0)
            setFields(-c.shift, 0, TW, TH);
        d.ditherBox->setCurrentIndex(d.ditherBox->findText(c.method == Dithering::None ? "None"
                                                           : c.method == Dithering::Ordered
                                                               ? "Ordered"
                                                               : "Error diffusion"));
        ASSERT_EQ(d.dithering(), c.method);
        const auto frames = apply();
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->count(), 1);
        const QImage cut = shiftedFrame(picture, c.shift);
        // Without dithering the frame keeps its true colours; saving rounds them.
        EXPECT_EQ(frames->at(0), c.method == Dithering::None ? cut : expectedDithering(c.method, cut));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(';').toStdString();
    }
}

TEST_F(AddDitherTest, OrderedDithersEveryFrameOfAMovieRange)
{
    AddPictureDialog &d = openMovie(8);
    d.setDithering(Dithering::Ordered);
    d.movieBar->slider->setValue(2);
    QTest::mouseClick(d.movieBar->setInButton, Qt::LeftButton);
    d.movieBar->slider->setValue(5);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 4);
    for (int i = 0; i < 4; ++i) {
        const QImage cut = resample(movieFrame(2 + i), QSize(TW, TH));
        EXPECT_EQ(frames->at(i), expectedOrdered(cut)) << "frame " << i;
    }
}

TEST_F(AddDitherTest, DeviceColoursShowTheCutAsTheChosenMethodMakesIt)
{
    const QImage picture = smoothPicture();
    AddPictureDialog &d = open(save("p.bmp", picture));
    const QPoint origin = d.targetOrigin();
    // The picture starts 30 columns into the target window: the frame's own
    // upper left corner is black, and the dithering still starts there.
    setFields(30, 0, TW, TH);
    const QImage cut = shiftedFrame(picture, -30);

    const struct {
        bool deviceColours;
        Dithering method;
    } steps[] = {
        {true, Dithering::Ordered},  {true, Dithering::Diffusion}, {true, Dithering::None},
        {false, Dithering::Ordered}, {true, Dithering::Ordered},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(ditheringKeyword(step.method).toStdString() + (step.deviceColours ? ", device" : ""));
        d.setDeviceColours(step.deviceColours);
        d.setDithering(step.method);
        const QImage expected = step.deviceColours ? expectedDithering(step.method, cut) : cut;
        const QImage shown = d.pictureWidget->displayedPicture();
        const QPoint frameInShown = origin - d.pictureWidget->pos() - d.pictureWidget->pictureOrigin();
        int wrong = 0;
        for (int y = 0; y < TH; ++y)
            for (int x = 30; x < TW; ++x) // the part of the window the picture covers
                wrong += (shown.pixel(frameInShown + QPoint(x, y)) | 0xFF000000u) != expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
    // What the cut area showed is what Apply hands back.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), expectedOrdered(cut));
}

} // namespace
} // namespace vistrel::test
