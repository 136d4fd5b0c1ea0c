// The Add Picture dialog's adjustment bar: its sliders change the cut area as Apply will cut,
// and make --adjust gives the frames Apply gives with the same settings.

#include "addpicture/addfixture.h"

#include "addpicture/adjustmentpanel.h"
#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/expecteddithering.h"

#include <QSlider>

#include <algorithm>

namespace vistrel::test {
namespace {

using AddAdjustTest = AddDialogTest;

/// A frame-sized picture with smooth runs of every channel.
QImage adjustPicture()
{
    QImage image(TW, TH, QImage::Format_RGB32);
    for (int y = 0; y < TH; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < TW; ++x)
            line[x] = qRgb(x, 60 + y * 2, 220 - x / 2 - y);
    }
    return image;
}

/// @p picture with 2.55 @p brightness (255 B / 100) added to every channel, rounded and clamped.
QImage brightened(const QImage &picture, int brightness)
{
    QImage result = picture.copy();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const auto add = [brightness](int v) {
                return std::clamp(int(std::lround(v + 255.0 * brightness / 100)), 0, 255);
            };
            line[x] = qRgb(add(qRed(line[x])), add(qGreen(line[x])), add(qBlue(line[x])));
        }
    }
    return result;
}

/// The pixels of the target window as the cut area shows them.
QImage shownCut(const AddPictureDialog &d)
{
    const QImage shown = d.pictureWidget->displayedPicture();
    const QPoint at = d.targetOrigin() - d.pictureWidget->pos() - d.pictureWidget->pictureOrigin();
    QImage cut(TW, TH, QImage::Format_RGB32);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            cut.setPixel(x, y, shown.pixel(at + QPoint(x, y)) | 0xFF000000u);
    return cut;
}

TEST_F(AddAdjustTest, TheBarStartsNeutralAboveTheBottomBar)
{
    AddPictureDialog &d = open(save("p.bmp", adjustPicture()));
    AdjustmentPanel *panel = d.adjustmentPanel;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // The window grew by the bar: the picture area keeps its size.
    EXPECT_EQ(d.gridWidget->size(), QSize(653, 476));
    EXPECT_EQ(panel->geometry().bottom() + 1, d.bottomPanel->geometry().top());
    EXPECT_TRUE(d.adjustment().isNeutral());
    const struct {
        QSlider *slider;
        QLabel *value;
        int minimum, maximum;
        const char *shown;
    } sliders[] = {
        {panel->brightnessSlider, panel->brightnessValue, -100, 100, "0"},
        {panel->contrastSlider, panel->contrastValue, -100, 100, "0"},
        {panel->saturationSlider, panel->saturationValue, -100, 100, "0"},
        {panel->gammaSlider, panel->gammaValue, -100, 100, "1.00"},
    };
    for (const auto &s : sliders) {
        EXPECT_EQ(s.slider->minimum(), s.minimum);
        EXPECT_EQ(s.slider->maximum(), s.maximum);
        EXPECT_EQ(s.value->text(), s.shown);
        EXPECT_TRUE(panel->rect().contains(s.slider->geometry()));
    }
    EXPECT_EQ(panel->autoLevelsButton->text(), "Auto levels");
    EXPECT_TRUE(panel->autoLevelsButton->isCheckable());
    EXPECT_FALSE(panel->autoLevelsButton->isChecked());
    // Gamma runs from 0.2 to 5.0, and the label shows the gamma in use.
    const struct {
        int position;
        const char *shown;
        double gamma;
    } gammas[] = {{-100, "0.20", 0.2}, {100, "5.00", 5.0}, {25, "1.50", 1.5}, {-43, "0.50", 0.5}};
    for (const auto &g : gammas) {
        panel->gammaSlider->setValue(g.position);
        EXPECT_EQ(panel->gammaValue->text(), g.shown);
        EXPECT_DOUBLE_EQ(d.adjustment().gamma, g.gamma);
    }
}

TEST_F(AddAdjustTest, TheSlidersChangeTheCutAreaAsApplyCuts)
{
    const QImage picture = adjustPicture();
    AddPictureDialog &d = open(save("p.bmp", picture));
    AdjustmentPanel *panel = d.adjustmentPanel;
    EXPECT_EQ(shownCut(d), picture);

    panel->brightnessSlider->setValue(40);
    EXPECT_EQ(panel->brightnessValue->text(), "40");
    EXPECT_EQ(shownCut(d), brightened(picture, 40));
    // With device colours the adjusted frame is dithered.
    d.setDithering(Dithering::Ordered);
    d.setDeviceColours(true);
    EXPECT_EQ(shownCut(d), expectedOrdered(brightened(picture, 40)));
    d.setDeviceColours(false);

    // Each other control changes the cut as well; Reset brings the picture back.
    for (QSlider *slider : {panel->contrastSlider, panel->saturationSlider, panel->gammaSlider}) {
        panel->reset();
        slider->setValue(-60);
        EXPECT_NE(shownCut(d), picture) << slider->toolTip().toStdString();
    }
    panel->reset();
    QTest::mouseClick(panel->autoLevelsButton, Qt::LeftButton);
    EXPECT_TRUE(d.adjustment().autoLevels);
    EXPECT_NE(shownCut(d), picture);
    QTest::mouseClick(panel->resetButton, Qt::LeftButton);
    EXPECT_TRUE(d.adjustment().isNeutral());
    EXPECT_EQ(shownCut(d), picture);

    // What the cut area shows in device colours is what Apply hands back.
    panel->brightnessSlider->setValue(-25);
    d.setDeviceColours(true);
    const QImage shown = shownCut(d);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), expectedOrdered(brightened(picture, -25)));
    EXPECT_EQ(frames->at(0), shown);
}

/// The frames of the KBM file make writes with @p arguments; empty after a failure.
std::vector<QImage> madeFrames(const QString &out, const QStringList &arguments)
{
    const CliRun run = runCli(QStringList{"make", "-o", out, "--dither", "ordered"} + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    std::vector<QImage> frames;
    if (run.exitCode == 0 && document.load(out))
        for (int i = 0; i < document.frames().count(); ++i)
            frames.push_back(document.frames().at(i));
    return frames;
}

TEST_F(AddAdjustTest, MakeAdjustGivesTheFramesOfTheDialog)
{
    // A picture placed beside the window's corner, every setting and auto levels.
    const QString path = save("p.bmp", patternPicture(120, 40));
    AddPictureDialog &d = open(path);
    setFields(-20, 6, 300, 100);
    d.setDithering(Dithering::Ordered);
    AdjustmentPanel *panel = d.adjustmentPanel;
    panel->brightnessSlider->setValue(15);
    panel->contrastSlider->setValue(25);
    panel->saturationSlider->setValue(-30);
    panel->gammaSlider->setValue(30);
    QTest::mouseClick(panel->autoLevelsButton, Qt::LeftButton);
    const QString settings =
        QStringLiteral("brightness=15,contrast=25,saturation=-30,gamma=%1").arg(panel->gammaValue->text());
    const auto picture = apply();
    ASSERT_TRUE(picture);
    const std::vector<QImage> made = madeFrames(
        dir.filePath("p.kbm"), {"--auto-levels", "--place", "-20,6,300,100", "--adjust", settings, path});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], picture->at(0));

    // A movie range that fades in, its levels measured over all its frames: frame by frame
    // they would be other levels.
    MovieOptions fading;
    fading.frames = 8;
    fading.filter = QStringLiteral("fade=type=in:start_frame=0:nb_frames=8");
    AddPictureDialog &m = openMovie(fading);
    m.setDithering(Dithering::Ordered);
    m.movieBar->slider->setValue(2);
    ASSERT_TRUE(waitForFrame(2));
    QTest::mouseClick(m.movieBar->setInButton, Qt::LeftButton);
    m.movieBar->slider->setValue(5);
    QTest::mouseClick(m.movieBar->setOutButton, Qt::LeftButton);
    m.adjustmentPanel->contrastSlider->setValue(20);
    QTest::mouseClick(m.adjustmentPanel->autoLevelsButton, Qt::LeftButton);
    const auto range = apply();
    ASSERT_TRUE(range);
    ASSERT_EQ(range->count(), 4);
    const std::vector<QImage> madeRange =
        madeFrames(dir.filePath("m.kbm"),
                   {"--adjust", "contrast=20", "--auto-levels", moviePath + QStringLiteral("@2-5")});
    ASSERT_EQ(madeRange.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(madeRange[size_t(i)], range->at(i)) << "frame " << i;
}

} // namespace
} // namespace vistrel::test
