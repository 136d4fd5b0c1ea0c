// Text frames: the colours drawn, where the ink is placed, the fonts taken
// and refused, and the backdrop behind the text.

#include "support/testimages.h"
#include "support/textinspection.h"
#include "text/textframes.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// Every test here draws into this frame; the margin and centring checks measure the spare space
// against its width of 256 and height of 64.
const QSize FrameSize(256, 64);
/// Colours no display level holds, so a rounding on the way would show.
const QColor TextColour(0x12, 0xab, 0x34);
// Outline and background differ from the text colour and from each other, so coloursOf and
// outlineFaults can tell each pixel's role by an exact colour match.
const QColor OutlineColour(0xf0, 0x20, 0x90);
const QColor BackgroundColour(0x20, 0x30, 0x41);

// Only size and colours are set here; family, alignment, boldness, antialiasing and outline stay
// at TextStyle's defaults unless a case changes them.
TextStyle renderStyle(int pixelSize = 24)
{
    TextStyle style;
    style.pixelSize = pixelSize;
    style.colour = TextColour;
    style.background = BackgroundColour;
    return style;
}

/**
 * Pixels of @p frame that break a 1-pixel outline: text beside the background
 * (8 neighbours), or outline that touches no text.
 */
int outlineFaults(const QImage &frame)
{
    // Places outside the frame count as background, so text touching the frame edge counts as
    // beside the background and becomes a fault.
    const auto at = [&frame](int x, int y) {
        if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height())
            return BackgroundColour.rgb();
        return reinterpret_cast<const QRgb *>(frame.constScanLine(y))[x];
    };
    int faults = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb here = at(x, y);
            // Background pixels are never faults; only text and outline pixels are judged.
            if (here == BackgroundColour.rgb())
                continue;
            bool besideText = false, besideBackground = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // The (dx || dy) term keeps a text pixel from counting as its own neighbour,
                    // so an outline pixel needs real text among its eight neighbours.
                    besideText |= at(x + dx, y + dy) == TextColour.rgb() && (dx || dy);
                    // No centre exclusion is needed, since the centre pixel is already known not
                    // to be background.
                    besideBackground |= at(x + dx, y + dy) == BackgroundColour.rgb();
                }
            }
            // A text pixel is a fault when any neighbour is background, which means a gap in the
            // outline. Any other drawn pixel, the outline, is a fault when no text touches it,
            // which means the outline is wider than one pixel. The bool adds 0 or 1.
            faults += here == TextColour.rgb() ? besideBackground : !besideText;
        }
    }
    return faults;
}

} // namespace

TEST(TextRender, UnantialiasedTextHoldsExactlyItsColours)
{
    const struct {
        const char *name;
        QString text;
        bool bold, italic, outline;
    } cases[] = {
        {"plain", "Hello", false, false, false},
        {"bold italic", "Hello", true, true, false},
        {"two lines", "Wide text\nj", false, false, false},
        {"outlined", "Hello", false, false, true},
        {"outlined bold italic, two lines", "Ax\nyW", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = renderStyle();
        style.bold = c.bold;
        style.italic = c.italic;
        // Without antialiasing, the frame must hold exactly these colours; a single blended edge
        // pixel would add a colour and make the sets differ.
        QSet<QRgb> expected{TextColour.rgb(), BackgroundColour.rgb()};
        if (c.outline) {
            style.outline = OutlineColour;
            expected.insert(OutlineColour.rgb());
        }
        const TextFrames text(c.text, style, FrameSize);
        ASSERT_EQ(text.frameCount(), 1);
        const QImage frame = text.frame(0);
        ASSERT_EQ(frame.size(), FrameSize);
        // coloursOf reads scan lines as QRgb, so the format is asserted first and a wrong format
        // stops the case before it is read.
        ASSERT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_EQ(coloursOf(frame), expected);
        if (c.outline) {
            EXPECT_EQ(outlineFaults(frame), 0);
        }
    }
}

TEST(TextRender, AntialiasedTextBlendsItsEdges)
{
    TextStyle style = renderStyle();
    style.antialiasing = true;
    const QImage frame = TextFrames(QStringLiteral("Soft edges"), style, FrameSize).frame(0);
    const QSet<QRgb> colours = coloursOf(frame);
    EXPECT_TRUE(colours.contains(TextColour.rgb()));
    EXPECT_TRUE(colours.contains(BackgroundColour.rgb()));
    // Text and background alone are two colours; more than three can only come from blends along
    // the edges.
    EXPECT_GT(colours.size(), 3);
}

TEST(TextRender, InkIsPlacedByItsBox)
{
    const int w = FrameSize.width(), h = FrameSize.height();
    const struct {
        const char *name;
        QString text;
        Qt::Alignment alignment;
        bool outline;
    } cases[] = {
        {"centred", "Hello", Qt::AlignHCenter, false},
        {"centred, overhanging letters", "Wj/", Qt::AlignHCenter, false},
        {"centred, two lines", "A\nlonger line", Qt::AlignHCenter, true},
        {"left", "jolly", Qt::AlignLeft, false},
        {"left, outlined", "Tf", Qt::AlignLeft, true},
        {"right", "Wave", Qt::AlignRight, false},
        {"right, two lines", "top\nj", Qt::AlignRight, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = renderStyle();
        style.alignment = c.alignment;
        // Italic slants glyphs past their advance, so placement must follow the ink box rather
        // than the advance for the margins to hold.
        style.italic = true;
        if (c.outline)
            style.outline = OutlineColour;
        const TextFrames text(c.text, style, FrameSize);
        const QImage frame = text.frame(0);
        const QRect ink = maskBox(inkMask(frame, BackgroundColour.rgb()));
        ASSERT_FALSE(ink.isNull());
        // The inkRect the renderer reports must match the ink actually drawn, measured here from
        // pixels that differ from the background.
        EXPECT_EQ(text.inkRect(), ink);
        EXPECT_TRUE(text.fits());
        // right() is inclusive, hence w - 1; ink from 2 to 100 leaves 2 spare on the left and 155
        // on the right.
        const int spaceLeft = ink.left(), spaceRight = w - 1 - ink.right();
        // Left and right alignment keep a 2-pixel margin; centring allows a 1-pixel difference
        // when the spare width is odd.
        if (c.alignment == Qt::AlignLeft)
            EXPECT_EQ(spaceLeft, 2);
        else if (c.alignment == Qt::AlignRight)
            EXPECT_EQ(spaceRight, 2);
        else
            EXPECT_LE(std::abs(spaceLeft - spaceRight), 1) << spaceLeft << " / " << spaceRight;
        // Vertically, the ink is centred in every case, whatever the horizontal alignment.
        EXPECT_LE(std::abs(ink.top() - (h - 1 - ink.bottom())), 1) << ink.top() << " / " << ink.bottom();
    }
}

TEST(TextRender, TextLargerThanTheFrameDoesNotFit)
{
    const struct {
        const char *name;
        QString text;
        int pixelSize;
    } cases[] = {
        {"too wide", "A long line of words", 30},
        {"too tall", "one\ntwo\nthree", 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrames text(c.text, renderStyle(c.pixelSize), FrameSize);
        // Text that does not fit is still drawn as one frame rather than refused.
        ASSERT_EQ(text.frameCount(), 1);
        EXPECT_FALSE(text.fits());
        // Centred: it spills over both edges alike.
        const QRect ink = text.inkRect();
        EXPECT_FALSE(QRect(QPoint(), FrameSize).contains(ink));
        // left + right + 1 equals the frame width exactly when the ink's centre is the frame's
        // centre; ink from -40 to 295, for example, gives 256. One pixel is allowed for rounding.
        EXPECT_LE(std::abs(ink.left() + ink.right() + 1 - FrameSize.width()), 1);
    }
}

TEST(TextRender, OnlyAnInstalledFamilyIsDrawn)
{
    // The family lookup ignores case, and a generic name or an empty name is refused rather than
    // resolved to some font.
    EXPECT_TRUE(TextFrames::fontExists(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(TextFrames::fontExists(QStringLiteral("dejavu SANS")));
    EXPECT_FALSE(TextFrames::fontExists(QStringLiteral("NoSuchFont")));
    EXPECT_FALSE(TextFrames::fontExists(QStringLiteral("sans-serif")));
    EXPECT_FALSE(TextFrames::fontExists(QString()));
    const struct {
        const char *name;
        QString family;
        QString text;
        int pixelSize;
    } refused[] = {
        {"unknown family", "NoSuchFont", "Hello", 24},
        {"a generic name, not a family", "sans-serif", "Hello", 24},
        {"no family", "", "Hello", 24},
        {"empty text", "DejaVu Sans", "", 24},
        {"a drawing larger than any frame needs", "DejaVu Sans", QString(400, QLatin1Char('W')), 512},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        TextStyle style = renderStyle(c.pixelSize);
        style.family = c.family;
        const TextFrames text(c.text, style, FrameSize);
        // A refused text gives no frames, does not fit, and asking for frame 0 still returns a
        // null image rather than failing.
        EXPECT_EQ(text.frameCount(), 0);
        EXPECT_FALSE(text.fits());
        EXPECT_TRUE(text.frame(0).isNull());
    }
}

TEST(TextRender, BackdropShowsWhereThereIsNoInk)
{
    TextStyle style = renderStyle(28);
    style.outline = OutlineColour;
    const QString words = QStringLiteral("Over it");
    // Over the plain background the ink is every pixel not of its colour.
    const QImage mask = inkMask(TextFrames(words, style, FrameSize).frame(0), BackgroundColour.rgb());
    ASSERT_GT(maskCount(mask), 0);

    // randomImage with the same arguments is taken to give the same image, so the backdrop can be
    // rebuilt below to show that drawing left it untouched.
    const QImage backdrop = randomImage(FrameSize.width(), FrameSize.height(), 77);
    const TextFrames text(words, style, FrameSize);
    const QImage frame = text.frame(0, backdrop);
    ASSERT_EQ(frame.size(), FrameSize);
    int inkPixels = 0;
    for (int y = 0; y < FrameSize.height(); ++y) {
        const auto *shown = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *behind = reinterpret_cast<const QRgb *>(backdrop.constScanLine(y));
        for (int x = 0; x < FrameSize.width(); ++x) {
            if (mask.constScanLine(y)[x]) {
                ++inkPixels;
                // Ink pixels may show only the text or outline colour, never the backdrop or a
                // blend with it.
                EXPECT_TRUE(shown[x] == TextColour.rgb() || shown[x] == OutlineColour.rgb()) << x << "," << y;
            } else {
                // ASSERT stops at the first mismatch, so a misplaced backdrop reports one pixel
                // instead of thousands.
                ASSERT_EQ(shown[x], behind[x]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inkPixels, maskCount(mask));
    // The backdrop itself is left as it was.
    EXPECT_EQ(backdrop, randomImage(FrameSize.width(), FrameSize.height(), 77));
    // A backdrop of another size than the frame is not taken.
    EXPECT_TRUE(text.frame(0, randomImage(255, 64, 1)).isNull());
}

TEST(TextRender, LinesAreAlignedAmongThemselves)
{
    // Lines that begin and end with the same letter, so their ink lines up as their advance does.
    const struct {
        const char *name;
        Qt::Alignment alignment;
        QString text;
    } cases[] = {
        {"left", Qt::AlignLeft, "Ixx\nIxxxxxI"},
        {"centre", Qt::AlignHCenter, "IxxI\nIxxxxxxxxI"},
        {"right", Qt::AlignRight, "xxxxxxI\nxI"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = renderStyle(20);
        style.alignment = c.alignment;
        const QImage mask = inkMask(TextFrames(c.text, style, FrameSize).frame(0), BackgroundColour.rgb());
        // Each line is a band of rows with ink, the bands apart.
        std::vector<QRect> lines;
        // inBand records whether the row above had ink; an inkless row ends a band, so each line
        // of text becomes one rectangle.
        bool inBand = false;
        for (int y = 0; y < mask.height(); ++y) {
            // maskBox of a one-row copy gives that row's ink span at y 0, and the translation
            // moves it back to row y.
            const QRect row = maskBox(mask.copy(0, y, mask.width(), 1)).translated(0, y);
            if (row.isNull()) {
                inBand = false;
                continue;
            }
            // The first row of a band starts a new rectangle, and each following row is united
            // into it.
            if (!inBand)
                lines.push_back(row);
            lines.back() |= row;
            inBand = true;
        }
        // Exactly two bands means the two text lines are separated by at least one inkless row.
        ASSERT_EQ(lines.size(), 2u);
        // Left-aligned lines share their first ink column and right-aligned lines their last.
        // Centred lines compare left + right, twice their centres, so a bound of 2 allows one
        // pixel of difference between centres.
        if (c.alignment == Qt::AlignLeft)
            EXPECT_EQ(lines[0].left(), lines[1].left());
        else if (c.alignment == Qt::AlignRight)
            EXPECT_EQ(lines[0].right(), lines[1].right());
        else
            EXPECT_LE(std::abs(lines[0].left() + lines[0].right() - lines[1].left() - lines[1].right()), 2);
        // The lines must differ in width, or every alignment check above would pass whatever the
        // alignment.
        EXPECT_NE(lines[0].width(), lines[1].width());
    }
}
