// Dithering a frame to the display's 16 levels per channel: the pixels each
// method gives, and that saving stores them unchanged.

#include "format/dither.h"
#include "format/kbmfile.h"
#include "format/raster.h"
#include "support/expecteddithering.h"
#include "support/recordingmessages.h"
#include "support/testimages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace vistrel;
using namespace vistrel::test;

namespace {

/// A frame-sized gradient: red runs along x through every value, green along y, blue diagonally.
QImage gradient()
{
    // The size matches the 256 x 64 frame of a version-5 document. Green takes 1, 5, ... 253 and
    // blue takes (x + 4y) / 2, so at (100, 30) the pixel is (100, 121, 110), and most values fall
    // between two levels.
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, 4 * y + 1, (x + 4 * y) / 2));
    return image;
}

// Gives the keyword as a std::string so that it can label SCOPED_TRACE output.
std::string nameOf(Dithering method)
{
    return ditheringKeyword(method).toStdString();
}

/// Mean over every 4 x 4 window and channel of |average of @p a - average of @p b|.
double localAverageError(const QImage &a, const QImage &b)
{
    // Both images must be the same size, because pixels of b are indexed with a's width.
    // channelsOf is read as one entry per pixel in row order, each holding three channel values.
    const Channels ca = channelsOf(a), cb = channelsOf(b);
    const int w = a.width(), h = a.height();
    double total = 0;
    int count = 0;
    // The windows slide by one pixel and overlap: a 256 x 64 image has 253 x 61 windows, which
    // makes 46299 window-channel terms.
    for (int y = 0; y + 4 <= h; ++y)
        for (int x = 0; x + 4 <= w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                // Signed differences are summed before the absolute value is taken, so errors of
                // opposite sign inside one window cancel. This lets dithering score below plain
                // rounding even where a single pixel is further off.
                int diff = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        diff += ca[size_t((y + dy) * w + x + dx)][size_t(ch)] -
                                cb[size_t((y + dy) * w + x + dx)][size_t(ch)];
                total += std::abs(diff) / 16.0;
                ++count;
            }
    return total / count;
}

} // namespace

// Each method must match the reference in expectedDithering pixel for pixel. The single row and
// the single column leave each pixel without neighbours on one side.
TEST(Dithering, EachMethodGivesItsPixels)
{
    const struct {
        const char *picture;
        QImage source;
    } pictures[] = {
        {"gradient", gradient()},
        {"noise", vistrel::test::randomImage(61, 23, 7)},
        {"single row", vistrel::test::randomImage(37, 1, 8)},
        {"single column", vistrel::test::randomImage(1, 19, 9)},
    };
    for (const auto &picture : pictures) {
        for (Dithering method : AllDitherings) {
            SCOPED_TRACE(std::string(picture.picture) + ", " + nameOf(method));
            const QImage dithered = toDithered(picture.source, method);
            ASSERT_EQ(dithered.format(), FrameFormat);
            EXPECT_EQ(dithered, expectedDithering(method, picture.source));
            // A multiple of 17 is one of 0, 17, ..., 255, the 16 display levels.
            for (const auto &p : channelsOf(dithered))
                for (int v : p)
                    ASSERT_EQ(v % 17, 0) << "every channel on one of the 16 levels";
        }
    }
}

TEST(Dithering, SavedFrameReadsBackAsDithered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    vistrel::test::RecordingMessages messages;
    const QImage source = gradient();
    for (Dithering method : AllDitherings) {
        SCOPED_TRACE(nameOf(method));
        // The frame is dithered in place. Saving rounds each channel to a multiple of 17, so it
        // must leave these pixels as they are, and loading must give them back unchanged.
        QImage frame = source.copy();
        ASSERT_TRUE(applyDithering(frame, method));
        KbmFile document;
        document.frames().append(frame);
        const QString path = dir.filePath(ditheringKeyword(method) + QStringLiteral(".kbm"));
        ASSERT_TRUE(document.save(path));
        KbmFile loaded;
        ASSERT_TRUE(loaded.load(path));
        ASSERT_EQ(loaded.frames().count(), 1);
        EXPECT_EQ(loaded.frames().at(0), frame);
    }
    // RecordingMessages collects whatever was shown to the user during the loop. The texts are
    // joined with ';' so that a failure lists all of them.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u';').toStdString();
}

TEST(Dithering, DitheringKeepsLocalAveragesCloserThanRounding)
{
    const QImage source = gradient();
    // Dithering::None serves as the rounding baseline. Ordered and diffusion dithering must each
    // keep the 4 x 4 averages nearer to the source than it does.
    const double rounding = localAverageError(toDithered(source, Dithering::None), source);
    for (Dithering method : {Dithering::Ordered, Dithering::Diffusion}) {
        SCOPED_TRACE(nameOf(method));
        EXPECT_LT(localAverageError(toDithered(source, method), source), rounding);
    }
}

TEST(Dithering, OrderedPixelDependsOnlyOnItsOwnColour)
{
    // A small change of the picture (noise in one pixel) changes that pixel
    // at most, so a still scene stays still.
    const QImage source = gradient();
    const QImage before = toDithered(source, Dithering::Ordered);
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 30), QPoint(255, 63)}) {
        QImage changed = source.copy();
        const QRgb p = changed.pixel(at);
        // XOR with 5, 9 and 3 changes each channel by at most 9; for example, red 100 becomes 97.
        changed.setPixel(at, qRgb(qRed(p) ^ 5, qGreen(p) ^ 9, qBlue(p) ^ 3));
        const QImage after = toDithered(changed, Dithering::Ordered);
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
                if (after.pixel(x, y) != before.pixel(x, y) && QPoint(x, y) != at)
                    ++differing;
        EXPECT_EQ(differing, 0) << at.x() << "," << at.y();
    }
}

TEST(Dithering, OtherFormatsAreConvertedAndNullRefused)
{
    QImage rgb888(5, 3, QImage::Format_RGB888);
    rgb888.fill(QColor(9, 130, 250));
    for (Dithering method : AllDitherings) {
        SCOPED_TRACE(nameOf(method));
        // toDithered converts other formats first, so its result must equal the reference run on
        // the RGB32 conversion. applyDithering works in place and refuses both an RGB888 image and
        // a null one.
        const QImage dithered = toDithered(rgb888, method);
        EXPECT_EQ(dithered, expectedDithering(method, rgb888.convertToFormat(QImage::Format_RGB32)));
        QImage wrongFormat = rgb888;
        EXPECT_FALSE(applyDithering(wrongFormat, method));
        QImage null;
        EXPECT_FALSE(applyDithering(null, method));
        EXPECT_TRUE(toDithered(QImage(), method).isNull());
    }
}

TEST(Dithering, KeywordsNameTheMethods)
{
    const struct {
        const char *word;
        std::optional<Dithering> method;
    } cases[] = {
        {"none", Dithering::None},
        {"ordered", Dithering::Ordered},
        {"diffusion", Dithering::Diffusion},
        {"Ordered", std::nullopt},
        {"", std::nullopt},
        {"floyd", std::nullopt},
    };
    for (const auto &c : cases) {
        // Keywords match case-sensitively: "Ordered" gives no method, and neither does the empty
        // string or an unknown word.
        EXPECT_EQ(ditheringFromKeyword(QString::fromLatin1(c.word)), c.method) << c.word;
        // Only a known method has a keyword to turn back into, so the reverse check runs just for
        // those.
        if (c.method) {
            EXPECT_EQ(ditheringKeyword(*c.method), QString::fromLatin1(c.word));
        }
    }
}
