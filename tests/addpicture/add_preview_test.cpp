// The Add Picture dialog's preview: true pixels, the dimmed surround, device
// colours in the cut area, pictures scaled far beyond the picture area, and
// the Fit and Fill placements.

#include "addpicture/addfixture.h"

#include "format/devicecolours.h"
#include "support/testimages.h"

#include <cmath>

namespace vistrel::test {
namespace {

using AddPreviewTest = AddDialogTest;

/// @p colour at half brightness, as the preview shows the picture outside the target window.
QRgb dimmed(QRgb colour)
{
    return qRgb(qRed(colour) / 2, qGreen(colour) / 2, qBlue(colour) / 2);
}

/// @p colour as the head unit shows it: each channel at the nearest of 16 levels (0, 17, ..., 255).
QRgb deviceColour(QRgb colour)
{
    const auto level = [](int c) { return (c + 8) / 17 * 17; };
    return qRgb(level(qRed(colour)), level(qGreen(colour)), level(qBlue(colour)));
}

/// The pixel the preview shows at @p at (picture-area coordinates).
QRgb shownAt(const AddPictureDialog &d, QPoint at)
{
    const QPoint inPicture = at - d.pictureWidget->pos() - d.pictureWidget->pictureOrigin();
    return d.pictureWidget->displayedPicture().pixel(inPicture);
}

/// True when @p at lies on one of the four guide lines.
bool onGuide(const AddPictureDialog &d, QPoint at)
{
    for (const QLine &guide : d.guides)
        if ((guide.dx() == 0 && at.x() == guide.x1()) || (guide.dy() == 0 && at.y() == guide.y1()))
            return true;
    return false;
}

TEST_F(AddPreviewTest, ThePreviewShowsEveryPixelOfThePictureNoneSeeThrough)
{
    // The lower left pixel is black, and so is a block in the middle and a
    // whole column: none of them may let the grid show through.
    QImage picture = patternPicture(TW, TH);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            if (x == 0 || (x >= 100 && x < 140 && y >= 20 && y < 40) || x == TW - 1)
                picture.setPixel(x, y, qRgb(0, 0, 0));
    AddPictureDialog &d = open(save("black.bmp", picture));
    ASSERT_EQ(d.pictureWidget->geometry(), QRect(d.targetOrigin(), QSize(TW, TH)));
    const QImage shown = d.pictureWidget->displayedPicture();
    ASSERT_EQ(shown.size(), QSize(TW, TH));
    EXPECT_TRUE(allOpaque(shown));
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), picture) << "the picture at frame size is the cut";
}

TEST_F(AddPreviewTest, OutsideTheTargetWindowThePictureIsDimmedInsideItIsTheCut)
{
    const QImage picture = patternPicture(400, 200);
    AddPictureDialog &d = open(save("p.bmp", picture));
    const QPoint origin = d.targetOrigin();
    setFields(-20, -10, 300, 84); // 20 left of and 10 above the target window
    const QImage clean = resample(picture, QSize(300, 84));
    const QImage shown = d.pictureWidget->displayedPicture();
    ASSERT_EQ(shown.size(), QSize(300, 84));
    const QRect target(origin, QSize(TW, TH));
    int guidePixels = 0;
    int wrong = 0;
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QPoint at = d.pictureWidget->pos() + QPoint(x, y);
            const QRgb seen = shown.pixel(x, y) | 0xFF000000u;
            if (target.contains(at))
                wrong += seen != clean.pixel(x, y);
            else if (onGuide(d, at))
                guidePixels += seen != dimmed(clean.pixel(x, y));
            else
                wrong += seen != dimmed(clean.pixel(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(guidePixels, 100) << "the guides show over the picture";
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), clean.copy(20, 10, TW, TH)) << "neither dimming nor guides reach the frame";
}

TEST_F(AddPreviewTest, DeviceColoursShowTheCutAsItWillBeStored)
{
    const QImage picture = randomImage(TW, TH, 11);
    AddPictureDialog &d = open(save("r.bmp", picture));
    const QPoint origin = d.targetOrigin();
    setFields(-30, 0, TW, TH); // 30 columns of the picture left of the window
    EXPECT_FALSE(d.deviceColours());

    struct Step {
        bool deviceColours;
    };
    for (const Step step : {Step{true}, Step{false}, Step{true}}) {
        d.setDeviceColours(step.deviceColours);
        int wrong = 0;
        for (int y = 0; y < TH; ++y) {
            for (int x = 0; x < TW; ++x) {
                const QPoint at = d.pictureWidget->pos() + QPoint(x, y);
                const QRgb seen = shownAt(d, at) | 0xFF000000u;
                const QRgb real = picture.pixel(x, y);
                if (x >= 30)
                    wrong += seen != (step.deviceColours ? deviceColour(real) : real);
                else if (!onGuide(d, at))
                    wrong += seen != dimmed(real); // the surround is never moved to device colours
            }
        }
        EXPECT_EQ(wrong, 0) << "device colours " << step.deviceColours;
    }
    // A step of the marks keeps showing device colours.
    QTest::keyClick(d.xField, Qt::Key_Right, Qt::ControlModifier);
    const QPoint inside = origin + QPoint(5, 5);
    EXPECT_EQ(shownAt(d, inside) | 0xFF000000u, deviceColour(picture.pixel(inside - d.pictureWidget->pos())));

    // Apply hands back the true colours; saving moves them.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    const QPoint offset = origin - d.pictureWidget->pos();
    EXPECT_EQ(frames->at(0).copy(0, 0, TW - offset.x(), TH),
              picture.copy(offset.x(), 0, TW - offset.x(), TH));
}

TEST_F(AddPreviewTest, APictureScaledFarBeyondThePictureAreaIsBuiltOnlyWhereItShows)
{
    const QImage picture = patternPicture(4000, 3000);
    AddPictureDialog &d = open(save("big.bmp", picture));
    const QPoint origin = d.targetOrigin();
    const int most = AddPictureDialog::MaxPictureSide;

    struct Case {
        const char *name;
        QRect placement; // picture-area coordinates
    };
    const Case cases[] = {
        {"largest size, corner on the window's corner", QRect(origin, QSize(most, most))},
        {"largest size, far up and left", QRect(origin - QPoint(9000, 7000), QSize(most, most))},
        {"largest width, thin", QRect(origin - QPoint(5000, 10), QSize(most, 100))},
        {"camera picture at its own size, moved left", QRect(origin - QPoint(1234, 567), QSize(4000, 3000))},
    };
    for (const Case &c : cases) {
        setFields(c.placement.x() - origin.x(), c.placement.y() - origin.y(), c.placement.width(),
                  c.placement.height());
        ASSERT_EQ(d.pictureWidget->geometry(), c.placement) << c.name;
        // The visible part: the picture area seen from the picture.
        const QRect visible = QRect(-c.placement.topLeft(), d.clientArea->size())
                                  .intersected(QRect(QPoint(0, 0), c.placement.size()));
        EXPECT_EQ(d.scaledPart.size(), visible.size()) << c.name;
        EXPECT_EQ(d.pictureWidget->pictureOrigin(), visible.topLeft()) << c.name;
        EXPECT_EQ(d.scaledPart, resampleRegion(picture, c.placement.size(), visible)) << c.name;
        EXPECT_LE(qint64(d.shownPicture.width()) * d.shownPicture.height(),
                  qint64(d.clientArea->width()) * d.clientArea->height())
            << c.name;
    }

    // Apply cuts the frame of the last placement.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 1);
    EXPECT_EQ(frames->at(0), picture.copy(1234, 567, TW, TH)) << "own size: the pixels unscaled";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddPreviewTest, TheLargestPlacementCutsTheFrameOfTheCommandLine)
{
    const QImage picture = patternPicture(300, 200);
    AddPictureDialog &d = open(save("p.bmp", picture));
    const QRect placement(-7000, -3000, AddPictureDialog::MaxPictureSide, AddPictureDialog::MaxPictureSide);
    setFields(placement.x(), placement.y(), placement.width(), placement.height());
    EXPECT_EQ(d.placement(), placement);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 1);
    EXPECT_EQ(frames->at(0), CropGeometry::placeOnFrame(picture, placement, QSize(TW, TH)));
}

TEST_F(AddPreviewTest, FitAndFillKeepThePicturesProportionOverTheTargetWindow)
{
    struct Case {
        QSize picture;
        bool fill;
    };
    const Case cases[] = {{{400, 200}, false}, {{400, 200}, true}, {{100, 400}, false},
                          {{100, 400}, true},  {{TW, TH}, false},  {{TW, TH}, true},
                          {{30, 10}, false},   {{30, 10}, true},   {{1000, 250}, false}};
    for (const Case &c : cases) {
        const QImage picture = patternPicture(c.picture.width(), c.picture.height());
        AddPictureDialog &d = open(save("fit.bmp", picture));
        const QPoint origin = d.targetOrigin();
        const double sx = double(TW) / c.picture.width();
        const double sy = double(TH) / c.picture.height();
        const double scale = c.fill ? std::max(sx, sy) : std::min(sx, sy);
        const int w = int(std::lround(c.picture.width() * scale));
        const int h = int(std::lround(c.picture.height() * scale));
        // Centred over the window; odd remainders put the extra pixel right and below.
        const QRect expected(origin.x() + (TW - w) / 2, origin.y() + (TH - h) / 2, w, h);

        QTest::mouseClick(d.gridWidget, Qt::LeftButton, {}, QPoint(2, 2)); // works without marks too
        ASSERT_EQ(d.marks(), nullptr);
        QTest::mouseClick(c.fill ? d.fillButton : d.fitButton, Qt::LeftButton);
        const std::string name = std::to_string(c.picture.width()) + "x" +
                                 std::to_string(c.picture.height()) + (c.fill ? " fill" : " fit");
        EXPECT_EQ(d.pictureWidget->geometry(), expected) << name;
        ASSERT_NE(d.marks(), nullptr) << name;
        EXPECT_EQ(d.widthField->value(), w) << name;
        EXPECT_EQ(d.heightField->value(), h) << name;
        const QRect frameRect(QPoint(0, 0), QSize(TW, TH));
        const QRect placed = expected.translated(-origin);
        if (c.fill)
            EXPECT_TRUE(placed.contains(frameRect)) << name << ": the whole window covered";
        else
            EXPECT_TRUE(frameRect.contains(placed)) << name << ": the whole picture visible";
        const auto frames = apply();
        ASSERT_TRUE(frames) << name;
        EXPECT_EQ(frames->at(0), CropGeometry::placeOnFrame(picture, placed, QSize(TW, TH))) << name;
    }
    EXPECT_EQ(dialog->fitButton->text(), "Fit");
    EXPECT_EQ(dialog->fillButton->text(), "Fill");
}

TEST_F(AddPreviewTest, FitAndFillKeepTheProportionWithinTheFieldsOrDoNothing)
{
    // A side that would fall under the 10-pixel minimum or beyond the largest
    // size the fields hold would lose the proportion if cut back: such a Fit or
    // Fill leaves the picture where it was. Whatever happens, the fields show
    // the placement.
    const QRect before(5, 6, 100, 50);
    const int most = AddPictureDialog::MaxPictureSide;
    struct Case {
        const char *name;
        QSize picture;
        bool fill;
        QRect expected; // frame coordinates
    };
    const Case cases[] = {
        {"tall strip, fit: 0 x 64", {1, 2000}, false, before},
        {"tall strip, fill: 256 x 512000", {1, 2000}, true, before},
        {"wide strip, fit: 256 x 1", {3000, 10}, false, before},
        {"wide strip, fill: 19200 x 64", {3000, 10}, true, before},
        {"fill to exactly the largest width", {2560, 10}, true, QRect((TW - most) / 2, 0, most, TH)},
        {"fill one past the largest width", {2561, 10}, true, before},
        {"fit to exactly the smallest height", {256, 10}, false, QRect(0, (TH - 10) / 2, TW, 10)},
        {"fit under the smallest height: 256 x 9", {2800, 100}, false, before},
    };
    for (const Case &c : cases) {
        const QImage picture = patternPicture(c.picture.width(), c.picture.height());
        AddPictureDialog &d = open(save("strip.bmp", picture));
        setFields(before.x(), before.y(), before.width(), before.height());
        ASSERT_EQ(d.placement(), before) << c.name;
        QTest::mouseClick(c.fill ? d.fillButton : d.fitButton, Qt::LeftButton);
        EXPECT_EQ(d.placement(), c.expected) << c.name;
        EXPECT_EQ(QRect(d.xField->value(), d.yField->value(), d.widthField->value(), d.heightField->value()),
                  d.placement())
            << c.name << ": the fields show the placement";
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(AddPreviewTest, ACaptureThatCannotBeHeldIsReportedAndHandsBackNothing)
{
    // A frame of no width cannot be cut; a frame of more pixels than a scaled
    // picture may have cannot be scaled. Neither may come back as a black frame.
    struct Case {
        const char *name;
        QSize frame;
    };
    const Case cases[] = {{"no width", {0, TH}}, {"beyond the largest scaled picture", {16385, 16385}}};
    for (const Case &c : cases) {
        messages.clear();
        dialog = std::make_unique<AddPictureDialog>(loadPictureFile(save("p.bmp", patternPicture(40, 40))));
        dialog->setFrameWidth(c.frame.width());
        dialog->setFrameHeight(c.frame.height());
        dialog->applyFrameSize();
        dialog->show();
        const auto frames = apply();
        EXPECT_EQ(frames, nullptr) << c.name;
        EXPECT_EQ(messages.texts(), QStringList{"Error while capturing the frames!"}) << c.name;
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        EXPECT_TRUE(dialog->isEnabled()) << c.name;
    }
}

TEST_F(AddPreviewTest, APictureGoneBeforeTheDialogReadsItGivesNoFrame)
{
    // Removed before it is read: the dialog gets no picture.
    const QString path = save("gone.bmp", patternPicture(50, 50));
    QFile::remove(path);
    AddPictureDialog &d = open(path);
    EXPECT_TRUE(d.sourcePicture.isNull());
    EXPECT_EQ(apply(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{"Error while capturing the frames!"});
}

} // namespace
} // namespace vistrel::test
