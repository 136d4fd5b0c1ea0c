// Moving text: scrolls that move by one whole step a frame and come round
// seamlessly, and typing on one grapheme cluster a frame.

#include "support/textinspection.h"
#include "text/textframes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vistrel;
using namespace vistrel::test;

namespace {

const QSize MotionFrameSize(256, 64);
const QColor MotionBackground(0x10, 0x20, 0x30);

TextStyle motionStyle(TextStyle::Motion motion, int pixelSize)
{
    TextStyle style;
    style.motion = motion;
    style.pixelSize = pixelSize;
    style.colour = QColor(0xee, 0xdd, 0x11);
    style.background = MotionBackground;
    return style;
}

/// The pixels of column @p x (@p along false) or row @p y of @p frame.
std::vector<QRgb> lineOf(const QImage &frame, int index, bool columns)
{
    std::vector<QRgb> pixels;
    if (columns) {
        for (int y = 0; y < frame.height(); ++y)
            pixels.push_back(reinterpret_cast<const QRgb *>(frame.constScanLine(y))[index]);
    } else {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(index));
        pixels.assign(line, line + frame.width());
    }
    return pixels;
}

/// True when some pixel of @p pixels is not the background.
bool holdsInk(const std::vector<QRgb> &pixels)
{
    return std::any_of(pixels.begin(), pixels.end(), [](QRgb p) { return p != MotionBackground.rgb(); });
}

/// How many columns (or rows) of @p frame hold ink.
int inkLines(const QImage &frame, bool columns)
{
    const int count = columns ? frame.width() : frame.height();
    int lines = 0;
    for (int i = 0; i < count; ++i)
        lines += holdsInk(lineOf(frame, i, columns)) ? 1 : 0;
    return lines;
}

} // namespace

TEST(TextMotion, AScrollMovesOneWholeStepAFrameAlongARepeatingStrip)
{
    const struct {
        const char *name;
        TextStyle::Motion motion;
        QString text;
        int pixelSize;
        int frames;
    } cases[] = {
        {"left, shorter than the frame", TextStyle::Motion::ScrollLeft, "Hi!", 24, 8},
        {"left, wider than the frame", TextStyle::Motion::ScrollLeft, "A banner wider than the frame", 20, 6},
        {"up, shorter than the frame", TextStyle::Motion::ScrollUp, "Up", 20, 5},
        {"up, taller than the frame", TextStyle::Motion::ScrollUp, "one\ntwo\nthree", 24, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool left = c.motion == TextStyle::Motion::ScrollLeft;
        TextStyle style = motionStyle(c.motion, c.pixelSize);
        style.scrollFrames = c.frames;
        const TextFrames text(c.text, style, MotionFrameSize);
        ASSERT_EQ(text.frameCount(), c.frames);

        // The still text on a frame large enough to hold it whole gives its ink's extent.
        TextStyle still = style;
        still.motion = TextStyle::Motion::Still;
        const QSize roomy =
            left ? QSize(4096, MotionFrameSize.height()) : QSize(MotionFrameSize.width(), 1024);
        const QImage whole = TextFrames(c.text, still, roomy).frame(0);
        const QRect wholeInk = maskBox(inkMask(whole, MotionBackground.rgb()));
        const int extent = left ? MotionFrameSize.width() : MotionFrameSize.height();
        const int ink = left ? wholeInk.width() : wholeInk.height();
        const int least = std::max(extent, ink + c.pixelSize);
        EXPECT_EQ(text.step(), (least + c.frames - 1) / c.frames);
        ASSERT_GT(text.step(), 0);
        const int period = c.frames * text.step();

        // Column (row) i of frame k is place (i + k * step) mod period of one strip.
        std::vector<std::optional<std::vector<QRgb>>> strip(static_cast<size_t>(period));
        int mismatches = 0;
        for (int k = 0; k < c.frames; ++k) {
            const QImage frame = text.frame(k);
            ASSERT_EQ(frame.size(), MotionFrameSize);
            for (int i = 0; i < extent; ++i) {
                const size_t place = size_t((i + k * text.step()) % period);
                const std::vector<QRgb> pixels = lineOf(frame, i, left);
                if (!strip[place])
                    strip[place] = pixels;
                else if (*strip[place] != pixels)
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
        // The strip holds the whole text once.
        int stripInk = 0;
        for (const auto &pixels : strip)
            stripInk += pixels && holdsInk(*pixels) ? 1 : 0;
        EXPECT_EQ(stripInk, inkLines(whole, left));
        EXPECT_TRUE(text.frame(c.frames).isNull());

        // Frame 0 shows the text where a still one stands, or from the margin when it is longer.
        const QRect first = maskBox(inkMask(text.frame(0), MotionBackground.rgb()));
        if (ink > extent) {
            EXPECT_EQ(left ? first.left() : first.top(), 2);
        } else {
            const QImage stillFrame = TextFrames(c.text, still, MotionFrameSize).frame(0);
            EXPECT_EQ(text.frame(0), stillFrame);
        }
    }
}

TEST(TextMotion, TypingOnAddsOneGraphemeClusterAFrameInItsPlace)
{
    const struct {
        const char *name;
        QString text;
        /// What a reader sees as characters, in order.
        QStringList clusters;
        bool outline;
    } cases[] = {
        {"a combining accent", QStringLiteral("Ne\u0301e"), {"N", "e\u0301", "e"}, false},
        {"a space and a line break", QStringLiteral("Hi yo\nu"), {"H", "i", " ", "y", "o", "u"}, true},
        {"a thumb with a skin tone",
         QStringLiteral("a\U0001F44D\U0001F3FD"),
         {"a", "\U0001F44D\U0001F3FD"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = motionStyle(TextStyle::Motion::TypeOn, 22);
        if (c.outline)
            style.outline = QColor(0x90, 0x00, 0x00);
        const TextFrames text(c.text, style, MotionFrameSize);
        ASSERT_EQ(text.frameCount(), c.clusters.size());
        EXPECT_EQ(text.step(), 0);
        EXPECT_TRUE(text.fits());

        TextStyle still = style;
        still.motion = TextStyle::Motion::Still;
        const QImage stillFrame = TextFrames(c.text, still, MotionFrameSize).frame(0);
        const QImage wholeInk = inkMask(stillFrame, MotionBackground.rgb());
        QImage previous(MotionFrameSize, QImage::Format_Grayscale8);
        previous.fill(0);
        for (int i = 0; i < text.frameCount(); ++i) {
            SCOPED_TRACE(i);
            const QImage mask = inkMask(text.frame(i), MotionBackground.rgb());
            EXPECT_TRUE(maskWithin(previous, mask));
            EXPECT_TRUE(maskWithin(mask, wholeInk));
            if (!c.clusters[i].trimmed().isEmpty()) {
                EXPECT_GT(maskCount(mask), maskCount(previous));
            }
            previous = mask;
        }
        // Typed to the end, the text is the still one: nothing moved while it typed.
        EXPECT_EQ(text.frame(text.frameCount() - 1), stillFrame);
    }
}
