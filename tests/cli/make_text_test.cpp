// vistrel-cli make --text: text sources among pictures and movies, styled by
// the options after them, giving the frames TextFrames draws for the same
// settings, dithered as every frame is.

#include "format/kbmfile.h"
#include "imaging/framecapture.h"
#include "imaging/picturefile.h"
#include "support/clirun.h"
#include "support/expecteddithering.h"
#include "support/scopedenvironment.h"
#include "support/testimages.h"
#include "text/textframes.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// Every expected frame is drawn or captured at this size, which is also the size of the backdrop
// picture, so the CLI's frames must come out at 256 by 64 for the comparisons to match.
const QSize TextFrameSize(256, 64);

/// The default style changed by @p change.
TextStyle styleWith(const std::function<void(TextStyle &)> &change)
{
    // Starting from a default TextStyle means each case lists only what its options change, so any
    // option a case leaves out must produce TextStyle's default in the CLI.
    TextStyle style;
    change(style);
    return style;
}

// Each test gets a fresh temporary folder, and every path it builds goes through path().
class MakeText : public testing::Test {
protected:
    // A failed assertion here stops the test before any path is built inside a folder that does
    // not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    /// A picture of the frame's size, written once.
    QString picture()
    {
        // The picture is written only on the first call, so repeated calls return one file; the
        // fixed seed 2112 makes the pixels repeatable, so a backdrop captured from it again
        // matches what the CLI read.
        const QString bmp = path("behind.bmp");
        if (!QFile::exists(bmp)) {
            EXPECT_TRUE(QImageWriter(bmp, "bmp").write(randomImage(256, 64, 2112)));
        }
        return bmp;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(MakeText, FramesAreThoseOfTheTextDrawnWithTheSameSettings)
{
    const QString bmp = picture();
    // firstFrame is the index of the first text frame in the document, frameTotal counts every
    // frame including pictures, and type is the value typ() must report: 0 for the still case here
    // and 1 for each moving one.
    const struct {
        const char *name;
        QStringList args;
        QString text;
        TextStyle style;
        /// Where the picture behind the text is placed; null: the style's background colour.
        QRect backdropPlacement;
        Dithering dithering;
        int firstFrame, frameTotal;
        quint8 type;
    } cases[] = {
        {"still, styled, between pictures",
         {bmp, "--text", "Hello", "--font", "dejavu sans", "--size", "20", "--bold", "--colour", "#12AB34",
          "--outline", "000000", "--background", "203040", "--align", "left", bmp},
         "Hello",
         styleWith([](TextStyle &s) {
             // Colours given without a leading # ("000000", "203040") must parse to the same
             // values as "#12AB34" does.
             s.family = "dejavu sans";
             s.pixelSize = 20;
             s.bold = true;
             s.colour = QColor(0x12, 0xab, 0x34);
             s.outline = Qt::black;
             s.background = QColor(0x20, 0x30, 0x40);
             s.alignment = Qt::AlignLeft;
         }),
         QRect(),
         Dithering::None,
         1,
         3,
         0},
        {"scroll left, italic and antialiased, ordered dithering",
         {"--dither", "ordered", "--text", "Scrolling words", "--italic", "--antialias", "--motion", "left",
          "--frames", "5", "--align", "center"},
         "Scrolling words",
         styleWith([](TextStyle &s) {
             // "--align center" sets nothing here, so it must produce the default alignment.
             s.italic = true;
             s.antialiasing = true;
             s.motion = TextStyle::Motion::ScrollLeft;
             s.scrollFrames = 5;
         }),
         QRect(),
         Dithering::Ordered,
         0,
         5,
         1},
        {"typed on, right, a text like one of Qt's own options",
         {"--text", "-reverse", "--motion", "type", "--align", "right", "--size", "18", "--colour", "fedcba"},
         "-reverse",
         styleWith([](TextStyle &s) {
             // "-reverse" must be taken as the value of --text and not as an option; its 8
             // characters match the 8 frames expected, one per typed character.
             s.motion = TextStyle::Motion::TypeOn;
             s.alignment = Qt::AlignRight;
             s.pixelSize = 18;
             s.colour = QColor(0xfe, 0xdc, 0xba);
         }),
         QRect(),
         Dithering::None,
         0,
         8,
         1},
        {"scroll up over a placed picture, diffusion",
         {"--dither", "diffusion", "--place", "-20,-10,300,90", "--text", "Up\nhere", "--motion", "up",
          "--frames", "3", "--background", bmp},
         "Up\nhere",
         styleWith([](TextStyle &s) {
             // "--background" given a picture leaves the style's background colour unchanged; the
             // picture instead becomes the backdrop, captured with the --place rectangle that
             // reaches past every edge of the frame.
             s.motion = TextStyle::Motion::ScrollUp;
             s.scrollFrames = 3;
         }),
         QRect(-20, -10, 300, 90),
         Dithering::Diffusion,
         0,
         3,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to the same file, so each run replaces the previous one's output.
        const QString out = path("text.kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        ASSERT_TRUE(document.load(out));
        EXPECT_EQ(document.typ(), c.type);
        // Every case expects an interval of 100, whether or not the text moves.
        EXPECT_EQ(document.interval(), 100);
        ASSERT_EQ(document.frames().count(), c.frameTotal);

        // The backdrop stays a null QImage unless the case places a picture, in which case frame()
        // draws the text over the style's background colour.
        QImage backdrop;
        if (!c.backdropPlacement.isNull())
            backdrop = FrameCapture::capture(loadPictureFile(bmp), c.backdropPlacement, TextFrameSize,
                                             Dithering::None)
                           .frame();
        const TextFrames text(c.text, c.style, TextFrameSize);
        // Without this, a TextFrames with no frames would let the loop below check nothing and the
        // case would pass.
        ASSERT_GT(text.frameCount(), 0);
        for (int i = 0; i < text.frameCount(); ++i)
            EXPECT_EQ(document.frames().at(c.firstFrame + i),
                      expectedDithering(c.dithering, text.frame(i, backdrop)))
                << "frame " << i;
    }
}

// Every bad value must exit with code 2, name the value in its message, print the usage text and
// leave no output file; the ranges show the limits, so --frames 0 and 43 fall just outside 1 to 42
// and --size 3 just under 4.
TEST_F(MakeText, WrongStyleOptionsAreUsageErrors)
{
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {{"--text", "Hi", "--colour", "12345g"}, "'12345g' is not a colour"},
        {{"--text", "Hi", "--outline", "#fff"}, "'#fff' is not a colour"},
        {{"--text", "Hi", "--background", "nothing-here.png"},
         "'nothing-here.png' is neither a picture file nor a colour"},
        {{"--text", "Hi", "--motion", "sideways"}, "unknown motion 'sideways'"},
        {{"--text", "Hi", "--frames", "0"}, "--frames takes a number of frames from 1 to 42"},
        {{"--text", "Hi", "--frames", "43"}, "--frames takes a number of frames from 1 to 42"},
        {{"--text", "Hi", "--size", "3"}, "--size takes a font size from 4 to 512 pixels"},
        {{"--text", "Hi", "--align", "middle"}, "unknown alignment 'middle'"},
        {{"--bold", "--text", "Hi"}, "--bold styles the --text before it, and there is none"},
        {{"--text", ""}, "--text needs at least one character"},
        {{"--text", "Hi", "--font"}, "--font needs a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString out = path("refused.kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.said))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Usage:")) << run.err.toStdString();
        // Refusal must happen before anything is written, so no partial document is left behind.
        EXPECT_FALSE(QFile::exists(out));
    }
}

// These refusals are not usage errors and exit with code 1; the second case adds 30 scrolling
// frames, 1 typed frame for "b", 1 picture and 11 typed frames for "cdefghijklm", giving 43, one
// over the limit of 42.
TEST_F(MakeText, UnknownFontsAndTooManyFramesAreRefused)
{
    const struct {
        QStringList args;
        QStringList said;
    } cases[] = {
        {{"--text", "Hi", "--font", "NoSuchFont"}, {"Unknown font 'NoSuchFont'"}},
        {{"--text", "a", "--motion", "left", "--frames", "30", "--text", "b", "--motion", "type", picture(),
          "--text", "cdefghijklm", "--motion", "type"},
         {"Too many frames! The sources give 43 frames", "at most 42"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString out = path("refused.kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        EXPECT_EQ(run.exitCode, 1);
        for (const QString &said : c.said)
            EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The run names the xcb platform while both display variables are unset, yet it must still draw
// exactly the frame TextFrames draws with the default style.
TEST_F(MakeText, DrawsWithoutADisplayWhateverPlatformTheCallerNames)
{
    const ScopedEnvironment platform("QT_QPA_PLATFORM", QByteArray("xcb"));
    const ScopedEnvironment display("DISPLAY", std::nullopt);
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    const QString out = path("headless.kbm");
    const CliRun run = runCli({"make", "-o", out, "--text", "No display"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(out));
    ASSERT_EQ(document.frames().count(), 1);
    const TextFrames text(QStringLiteral("No display"), TextStyle(), TextFrameSize);
    EXPECT_EQ(document.frames().at(0), expectedDithering(Dithering::None, text.frame(0)));
}
