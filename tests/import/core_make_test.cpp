// vistrel-cli make, run as a separate process on files the tests write.

#include "avi/Avi.h"
#include "import/cropgeometry.h"
#include "import/picturefile.h"
#include "kbm/bitmap32.h"
#include "kbm/kbmfile.h"
#include "support/TestImages.h"
#include "support/TestMovies.h"

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

using vistrel::test::randomImage;

namespace {

// Outcome of one CLI run. exitCode stays -1 when the process fails to start, times out or crashes,
// so a test expecting 0, 1 or 2 fails instead of matching a default.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the program named by the VISTREL_CLI string macro with @p args and waits up to two
// minutes for it. The output is read only after a normal exit, so out and err stay empty in every
// failing case.
CliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(VISTREL_CLI), args);
    CliRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

/// @p frame as it reads back from a KBM file: every channel moved to a multiple of 17.
QImage twelveBit(const QImage &frame)
{
    // Converting to RGB32 first makes the cast of each scan line to QRgb valid whatever the input
    // format was. Each channel then goes through TKBMFile::RoundChannel, so the expected image
    // equals what a loaded frame holds.
    QImage result = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgb(TKBMFile::RoundChannel(quint8(qRed(line[x]))),
                           TKBMFile::RoundChannel(quint8(qGreen(line[x]))),
                           TKBMFile::RoundChannel(quint8(qBlue(line[x]))));
    }
    return result;
}

// Each test gets its own temporary directory, and QTemporaryDir removes it and every file written
// there when the fixture is destroyed.
class MakeCommand : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A failed write is recorded with EXPECT, not ASSERT, so the test goes on and fails later on
    // the missing file.
    QString writePicture(const QString &name, const QImage &image, const char *format)
    {
        QImageWriter writer(path(name), format);
        EXPECT_TRUE(writer.write(image));
        return path(name);
    }

    QTemporaryDir dir;
};

} // namespace

// Three sources give three frames in argument order, with the same bitmap as the first and third.
// With no options the file has version 5, type 0 and interval 100. Every picture is stretched to
// the 256 x 64 frame whatever its own shape, here 400 x 300 and 90 x 40.
TEST_F(MakeCommand, BuildsAFrameForEachPictureInOrder)
{
    const QString bmp = writePicture("wide.bmp", randomImage(400, 300, 1), "bmp");
    const QString jpg = writePicture("photo.jpg", randomImage(90, 40, 2), "jpeg");
    const CliRun run = runCli({"make", "-o", path("out.kbm"), bmp, jpg, bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TKBMFile document;
    ASSERT_TRUE(document.LoadFromFile(path("out.kbm")));
    EXPECT_EQ(document.Version(), 5);
    EXPECT_EQ(document.Typ(), 0);
    EXPECT_EQ(document.Interval(), 100);
    ASSERT_EQ(document.Frames().Count(), 3);
    // The expected frame is built step by step: load the picture, stretch it to 256 x 64, then
    // round its channels as the KBM file stores them.
    const QImage stretchedBmp = twelveBit(TBitmap32::Stretch(loadPictureFile(bmp), QSize(256, 64)));
    EXPECT_EQ(document.Frames().Items(0), stretchedBmp);
    EXPECT_EQ(document.Frames().Items(1),
              twelveBit(TBitmap32::Stretch(loadPictureFile(jpg), QSize(256, 64))));
    EXPECT_EQ(document.Frames().Items(2), stretchedBmp);
}

// A --place applies only to the source after it. The first picture has none and is stretched.
// "0,0,400,300" keeps the picture at its own size, so the frame is its top-left 256 x 64 corner.
// "-20,10,300,100" goes through CropGeometry::placeOnFrame. An interval of 65535 is the largest
// accepted value.
TEST_F(MakeCommand, TypeIntervalAndPlacementsAreApplied)
{
    const QImage picture = randomImage(400, 300, 3);
    const QString bmp = writePicture("picture.bmp", picture, "bmp");
    const CliRun run = runCli({"make", "--type", "movie", "--interval", "65535", "-o", path("placed.kbm"),
                               bmp, "--place", "0,0,400,300", bmp, "--place", "-20,10,300,100", bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TKBMFile document;
    ASSERT_TRUE(document.LoadFromFile(path("placed.kbm")));
    EXPECT_EQ(document.Typ(), 1);
    EXPECT_EQ(document.Interval(), 65535);
    ASSERT_EQ(document.Frames().Count(), 3);
    EXPECT_EQ(document.Frames().Items(0), twelveBit(TBitmap32::Stretch(picture, QSize(256, 64))));
    // A placement at the picture's own size with origin 0,0 cuts the frame from the top-left
    // corner without scaling.
    EXPECT_EQ(document.Frames().Items(1), twelveBit(picture.copy(0, 0, 256, 64)));
    EXPECT_EQ(document.Frames().Items(2),
              twelveBit(CropGeometry::placeOnFrame(picture, QRect(-20, 10, 300, 100), QSize(256, 64))));
}

// 42 frames is the limit. Forty-two copies of one bitmap write a file. One more ends with exit
// code 1 and "Too many frames!", and no output file is created.
TEST_F(MakeCommand, FortyTwoFramesAreWrittenAndFortyThreeRefused)
{
    const QString bmp = writePicture("one.bmp", randomImage(30, 20, 4), "bmp");
    QStringList args = {"make", "-o", path("full.kbm")};
    for (int i = 0; i < 42; ++i)
        args << bmp;
    const CliRun full = runCli(args);
    ASSERT_EQ(full.exitCode, 0) << full.err.toStdString();
    TKBMFile document;
    ASSERT_TRUE(document.LoadFromFile(path("full.kbm")));
    EXPECT_EQ(document.Frames().Count(), 42);

    // args[2] is the value after -o, so the second run targets a fresh path and the check that it
    // does not exist means something.
    args[2] = path("over.kbm");
    args << bmp;
    const CliRun over = runCli(args);
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_TRUE(over.err.contains("Too many frames!")) << over.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("over.kbm")));
}

// A corrupt JPEG (300 bytes of 'j') and a missing bitmap each fail with exit code 1, even after a
// good picture was accepted. existing.kbm, a copy of good.bmp, must stay identical byte for byte,
// so a failed source leaves the earlier output file as it was.
TEST_F(MakeCommand, UnreadablePicturesAreRefusedAndTheOldFileKept)
{
    const QString good = writePicture("good.bmp", randomImage(30, 20, 5), "bmp");
    QFile broken(path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(300, 'j'));
    broken.close();
    ASSERT_TRUE(QFile::copy(good, path("existing.kbm")));

    for (const QString &source : {path("broken.jpg"), path("missing.bmp")}) {
        const CliRun run = runCli({"make", "-o", path("existing.kbm"), good, source});
        EXPECT_EQ(run.exitCode, 1) << source.toStdString();
        EXPECT_TRUE(run.err.contains("Could not load selected image. It probably is corrupt."))
            << run.err.toStdString();
    }
    QFile existing(path("existing.kbm")), original(good);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), original.readAll());
}

TEST_F(MakeCommand, BadUsageExitsWithTwo)
{
    const QString bmp = writePicture("p.bmp", randomImage(30, 20, 6), "bmp");
    const QString out = path("u.kbm");
    struct Case {
        QStringList args;
        const char *message;
    };
    const Case cases[] = {
        {{"make", bmp}, "-o"},
        {{"make", "-o", out}, "at least one"},
        {{"make", "-o"}, "needs a value"},
        {{"make", "-o", out, "--place", "0,0,9,64", bmp}, "Please set H and W values higher than 19 pixels!"},
        {{"make", "-o", out, "--place", "0,0,256,9", bmp},
         "Please set H and W values higher than 19 pixels!"},
        {{"make", "-o", out, "--place", "0,0,256", bmp}, "X,Y,W,H"},
        {{"make", "-o", out, "--place", "a,0,256,64", bmp}, "X,Y,W,H"},
        {{"make", "-o", out, "--place", "0,0,20000,20000", bmp}, "too large"},
        {{"make", "-o", out, "--interval", "65536", bmp}, "65535"},
        {{"make", "-o", out, "--interval", "-1", bmp}, "65535"},
        {{"make", "-o", out, "--type", "slideshow", bmp}, "still or movie"},
        {{"make", "-o", out, "--frobnicate", bmp}, "unknown option"},
        {{"make", "-o", out, path("picture.png")}, "neither a picture"},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // None of the refused runs may create the output path.
    EXPECT_FALSE(QFile::exists(out));

    // Ten pixels pass the size check.
    EXPECT_EQ(runCli({"make", "-o", out, "--place", "5,5,10,10", bmp}).exitCode, 0);
}

// A source written "movie@a-b" adds frames a to b. Here 3-7 gives five frames, 12-10 gives frames
// 10, 11 and 12 in ascending order, and the one picture between them makes 9 frames. A movie named
// without a range adds all 30 frames. frameIndexOf is compared with the movie frame each stored
// frame should come from.
TEST_F(MakeCommand, MovieRangesBecomeFramesInCaptureOrder)
{
    test::MovieOptions options;
    options.frames = 30;
    const QString movie = test::TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
    const QString bmp = writePicture("still.bmp", randomImage(64, 48, 9), "bmp");

    const CliRun run = runCli({"make", "-o", path("movie.kbm"), "--type", "movie", movie + "@3-7", bmp,
                               "--place", "-10,-5,300,80", movie + "@12-10"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TKBMFile document;
    ASSERT_TRUE(document.LoadFromFile(path("movie.kbm")));
    ASSERT_EQ(document.Frames().Count(), 9);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(test::TestMovies::frameIndexOf(document.Frames().Items(i)), 3 + i) << "frame " << i;
    EXPECT_EQ(document.Frames().Items(5),
              twelveBit(TBitmap32::Stretch(loadPictureFile(bmp), QSize(256, 64))));

    // The placement applies to movie frames like to pictures: frames 10 to 12
    // scaled to 300 x 80 and cut at (10, 5), the range taken in ascending order.
    vistrel::TAviFile reader;
    ASSERT_TRUE(reader.Open(movie));
    // The expected frames are read straight from the movie with TAviFile. The index check confirms
    // the reader returned the intended frame before the placed result is compared.
    for (int i = 0; i < 3; ++i) {
        const QImage source = reader.GetFrame(10 + i);
        ASSERT_EQ(test::TestMovies::frameIndexOf(source), 10 + i);
        EXPECT_EQ(document.Frames().Items(6 + i),
                  twelveBit(CropGeometry::placeOnFrame(source, QRect(-10, -5, 300, 80), QSize(256, 64))))
            << "frame " << 6 + i;
    }

    const CliRun whole = runCli({"make", "-o", path("whole.kbm"), movie});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    TKBMFile all;
    ASSERT_TRUE(all.LoadFromFile(path("whole.kbm")));
    ASSERT_EQ(all.Frames().Count(), 30);
    EXPECT_EQ(test::TestMovies::frameIndexOf(all.Frames().Items(0)), 0);
    EXPECT_EQ(test::TestMovies::frameIndexOf(all.Frames().Items(29)), 29);
}

// 30 frames plus 13 more make 43 and exit with 1. A range past the end (25-30 of 0 to 29) is a
// usage error, exits with 2 and names the valid range. A file that is not a movie exits with 1.
// None of these runs creates the output file.
TEST_F(MakeCommand, MovieSourcesAreCheckedBeforeAnythingIsWritten)
{
    test::MovieOptions options;
    options.frames = 30;
    const QString movie = test::TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
    const QString notMovie = test::TestMovies::makeNotAMovie(dir.path(), "text.avi");
    const QString out = path("refused.kbm");

    const CliRun tooMany = runCli({"make", "-o", out, movie, movie + "@0-12"});
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_TRUE(tooMany.err.contains("Too many frames!")) << tooMany.err.toStdString();

    const CliRun pastTheEnd = runCli({"make", "-o", out, movie + "@25-30"});
    EXPECT_EQ(pastTheEnd.exitCode, 2);
    EXPECT_TRUE(pastTheEnd.err.contains("0 to 29")) << pastTheEnd.err.toStdString();

    const CliRun broken = runCli({"make", "-o", out, notMovie});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("Could not load avi")) << broken.err.toStdString();

    EXPECT_FALSE(QFile::exists(out));
}
