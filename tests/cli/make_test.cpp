// vistrel-cli make, run as a separate process on files the tests write.

#include "format/kbmfile.h"
#include "imaging/cropgeometry.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"
#include "movie/moviereader.h"
#include "support/clirun.h"
#include "support/testimages.h"
#include "support/testmovies.h"
#include "support/twelvebit.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

using vistrel::test::randomImage;

using vistrel::test::CliRun;
using vistrel::test::runCli;
using vistrel::test::twelveBit;

namespace {

// A temporary directory per test, holding the pictures and the KBM files each test writes.
class MakeCommand : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A failed write is only an EXPECT, so the path is returned anyway and the later make call
    // reports the missing picture.
    QString writePicture(const QString &name, const QImage &image, const char *format)
    {
        QImageWriter writer(path(name), format);
        EXPECT_TRUE(writer.write(image));
        return path(name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(MakeCommand, BuildsAFrameForEachPictureInOrder)
{
    // A BMP is read back exactly. A JPEG is lossy, so the expected frames below decode the written
    // file with loadPictureFile rather than reuse the generated image.
    const QString bmp = writePicture("wide.bmp", randomImage(400, 300, 1), "bmp");
    const QString jpg = writePicture("photo.jpg", randomImage(90, 40, 2), "jpeg");
    const CliRun run = runCli({"make", "-o", path("out.kbm"), bmp, jpg, bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    KbmFile document;
    ASSERT_TRUE(document.load(path("out.kbm")));
    // With only pictures as sources and no options, the file is a still (typ 0) with an interval
    // of 100.
    EXPECT_EQ(document.version(), 5);
    EXPECT_EQ(document.typ(), 0);
    EXPECT_EQ(document.interval(), 100);
    ASSERT_EQ(document.frames().count(), 3);
    // Without --place, the whole picture is resampled to 256 x 64, then passed through twelveBit
    // as the stored frame is. The same source with the same settings gives the identical frame 2.
    const QImage stretchedBmp = twelveBit(resample(loadPictureFile(bmp), QSize(256, 64)));
    EXPECT_EQ(document.frames().at(0), stretchedBmp);
    EXPECT_EQ(document.frames().at(1), twelveBit(resample(loadPictureFile(jpg), QSize(256, 64))));
    EXPECT_EQ(document.frames().at(2), stretchedBmp);
}

TEST_F(MakeCommand, TypeIntervalAndPlacementsAreApplied)
{
    const QImage picture = randomImage(400, 300, 3);
    const QString bmp = writePicture("picture.bmp", picture, "bmp");
    // 65535 is accepted as the interval, while BadUsageExitsWithTwo shows that 65536 is refused.
    const CliRun run = runCli({"make", "--type", "movie", "--interval", "65535", "-o", path("placed.kbm"),
                               bmp, "--place", "0,0,400,300", bmp, "--place", "-20,10,300,100", bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    KbmFile document;
    ASSERT_TRUE(document.load(path("placed.kbm")));
    EXPECT_EQ(document.typ(), 1);
    EXPECT_EQ(document.interval(), 65535);
    ASSERT_EQ(document.frames().count(), 3);
    // The first source comes before any --place, so it is stretched. 0,0,400,300 keeps the picture
    // at its size, so the frame is its top-left 256 x 64.
    EXPECT_EQ(document.frames().at(0), twelveBit(resample(picture, QSize(256, 64))));
    EXPECT_EQ(document.frames().at(1), twelveBit(picture.copy(0, 0, 256, 64)));
    EXPECT_EQ(document.frames().at(2),
              twelveBit(CropGeometry::placeOnFrame(picture, QRect(-20, 10, 300, 100), QSize(256, 64))));
}

// The object is a red and black checker at rows 250 to 289 and columns 180 to 219 on grey 200.
TEST_F(MakeCommand, PlaceAutoAppliesToTheSourcesAfterItUntilTheNextPlace)
{
    // A plain picture with one object in its bottom rows: auto covers the frame (256 x 192) and
    // moves up to show them; the sources before and after keep the stretched placement.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(qRgb(200, 200, 200));
    for (int y = 250; y < 290; ++y)
        for (int x = 180; x < 220; ++x)
            reinterpret_cast<QRgb *>(picture.scanLine(y))[x] =
                (x / 4 + y / 4) % 2 ? qRgb(200, 0, 0) : qRgb(0, 0, 0);
    const QString bmp = writePicture("object.bmp", picture, "bmp");
    // --place auto holds only for the middle source. 0,0,256,64 places the third at exactly the
    // frame, which equals the stretched frame.
    const CliRun run =
        runCli({"make", "-o", path("auto.kbm"), bmp, "--place", "auto", bmp, "--place", "0,0,256,64", bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(path("auto.kbm")));
    ASSERT_EQ(document.frames().count(), 3);
    const QImage stretched = twelveBit(resample(picture, QSize(256, 64)));
    EXPECT_EQ(document.frames().at(0), stretched);
    EXPECT_EQ(document.frames().at(2), stretched);
    // Scaled by 0.64 to cover the frame (256 x 192), the object spans some 26 rows: the frame
    // holds every one of them.
    const auto objectRows = [](const QImage &image) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += qGreen(reinterpret_cast<const QRgb *>(image.constScanLine(y))[128]) < 150;
        return rows;
    };
    // Rows 250 to 289 scale by 0.64 to about 160 to 185. The stored 64-row frame must hold the
    // same count, so no object row is cut off.
    const int rows = objectRows(resample(picture, QSize(256, 192)));
    EXPECT_GE(rows, 25);
    EXPECT_EQ(objectRows(document.frames().at(1)), rows);
}

// 42 frames are the most a file takes. A 43rd is refused with exit code 1, a message naming both
// counts, and no file.
TEST_F(MakeCommand, FortyTwoFramesAreWrittenAndFortyThreeRefused)
{
    const QString bmp = writePicture("one.bmp", randomImage(30, 20, 4), "bmp");
    QStringList args = {"make", "-o", path("full.kbm")};
    for (int i = 0; i < 42; ++i)
        args << bmp;
    const CliRun full = runCli(args);
    ASSERT_EQ(full.exitCode, 0) << full.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(path("full.kbm")));
    EXPECT_EQ(document.frames().count(), 42);

    // args[2] is the value after -o, so the second run writes elsewhere and only adds one more
    // source.
    args[2] = path("over.kbm");
    args << bmp;
    const CliRun over = runCli(args);
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_TRUE(over.err.contains("Too many frames!")) << over.err.toStdString();
    EXPECT_TRUE(over.err.contains("43 frames") && over.err.contains("at most 42")) << over.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("over.kbm")));
}

// existing.kbm is a byte copy of good.bmp. A refused run must leave those bytes untouched.
TEST_F(MakeCommand, UnreadablePicturesAreRefusedAndTheOldFileKept)
{
    const QString good = writePicture("good.bmp", randomImage(30, 20, 5), "bmp");
    QFile broken(path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(300, 'j'));
    broken.close();
    ASSERT_TRUE(QFile::copy(good, path("existing.kbm")));

    // 300 bytes of 'j' under a .jpg name and a file that does not exist get the same message and
    // exit code 1: bad input, not bad usage.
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
    // A W or H of 9 is refused. The run after the loop shows that 10 is accepted.
    const Case cases[] = {
        {{"make", bmp}, "-o"},
        {{"make", "-o", out}, "at least one"},
        {{"make", "-o"}, "needs a value"},
        {{"make", "-o", out, "--place", "0,0,9,64", bmp}, "Please set H and W values higher than 19 pixels!"},
        {{"make", "-o", out, "--place", "0,0,256,9", bmp},
         "Please set H and W values higher than 19 pixels!"},
        {{"make", "-o", out, "--place", "0,0,256", bmp}, "X,Y,W,H"},
        {{"make", "-o", out, "--place", "a,0,256,64", bmp}, "X,Y,W,H"},
        {{"make", "-o", out, "--place", "automatic", bmp}, "X,Y,W,H or auto"},
        {{"make", "-o", out, "--place", "0,0,20000,20000", bmp}, "too large"},
        {{"make", "-o", out, "--interval", "65536", bmp}, "65535"},
        {{"make", "-o", out, "--interval", "-1", bmp}, "65535"},
        {{"make", "-o", out, "--type", "slideshow", bmp}, "still or movie"},
        {{"make", "-o", out, "--frobnicate", bmp}, "unknown option"},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // Checked once after the loop: no usage error creates the output.
    EXPECT_FALSE(QFile::exists(out));

    // Ten pixels pass the size check.
    EXPECT_EQ(runCli({"make", "-o", out, "--place", "5,5,10,10", bmp}).exitCode, 0);
}

// @3-7 gives frames 3 to 7, and @12-10 gives 10 to 12 in ascending order: 5 + 1 picture + 3 = 9
// frames.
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
    KbmFile document;
    ASSERT_TRUE(document.load(path("movie.kbm")));
    ASSERT_EQ(document.frames().count(), 9);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(test::TestMovies::frameIndexOf(document.frames().at(i)), 3 + i) << "frame " << i;
    // The picture comes before --place, so it is still stretched.
    EXPECT_EQ(document.frames().at(5), twelveBit(resample(loadPictureFile(bmp), QSize(256, 64))));

    // The placement applies to movie frames like to pictures: frames 10 to 12
    // scaled to 300 x 80 and cut at (10, 5), the range taken in ascending order.
    vistrel::MovieReader reader;
    ASSERT_TRUE(reader.open(movie));
    for (int i = 0; i < 3; ++i) {
        const QImage source = reader.frame(10 + i);
        ASSERT_EQ(test::TestMovies::frameIndexOf(source), 10 + i);
        EXPECT_EQ(document.frames().at(6 + i),
                  twelveBit(CropGeometry::placeOnFrame(source, QRect(-10, -5, 300, 80), QSize(256, 64))))
            << "frame " << 6 + i;
    }

    // A movie with no range gives every frame, 0 to 29, in order.
    const CliRun whole = runCli({"make", "-o", path("whole.kbm"), movie});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    KbmFile all;
    ASSERT_TRUE(all.load(path("whole.kbm")));
    ASSERT_EQ(all.frames().count(), 30);
    EXPECT_EQ(test::TestMovies::frameIndexOf(all.frames().at(0)), 0);
    EXPECT_EQ(test::TestMovies::frameIndexOf(all.frames().at(29)), 29);
}

TEST_F(MakeCommand, MovieSourcesAreCheckedBeforeAnythingIsWritten)
{
    test::MovieOptions options;
    options.frames = 30;
    const QString movie = test::TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
    const QString notMovie = test::TestMovies::makeNotAMovie(dir.path(), "text.avi");
    const QString out = path("refused.kbm");

    // A whole movie plus @0-12 is 30 + 13 = 43 frames, one over the limit, so exit code 1.
    const CliRun tooMany = runCli({"make", "-o", out, movie, movie + "@0-12"});
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_TRUE(tooMany.err.contains("Too many frames!")) << tooMany.err.toStdString();

    // A range past the last frame is a usage error, and its message names the valid range 0 to 29.
    const CliRun pastTheEnd = runCli({"make", "-o", out, movie + "@25-30"});
    EXPECT_EQ(pastTheEnd.exitCode, 2);
    EXPECT_TRUE(pastTheEnd.err.contains("0 to 29")) << pastTheEnd.err.toStdString();

    const CliRun broken = runCli({"make", "-o", out, notMovie});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("Could not load avi")) << broken.err.toStdString();

    // A movie without frames is input the program refuses, not a wrong call.
    const QString empty = test::TestMovies::makeEmptyVideoAvi(dir.path(), "empty.avi");
    ASSERT_FALSE(empty.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
    // The whole empty movie and a range of it both give exactly this one line.
    for (const QString &source : {empty, empty + "@0-3"}) {
        SCOPED_TRACE(source.toStdString());
        const CliRun noFrames = runCli({"make", "-o", out, source});
        EXPECT_EQ(noFrames.exitCode, 1);
        EXPECT_EQ(noFrames.err, empty + ": the movie has no frames.\n");
    }

    EXPECT_FALSE(QFile::exists(out));
}

// Pictures are recognised by content. Transparency counts as black behind the picture.
TEST_F(MakeCommand, PicturesOfAnyFormatAreReadByTheirContent)
{
    const QImage opaque = randomImage(120, 80, 11);
    QImage translucent = randomImage(120, 80, 12).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            const QRgb c = translucent.pixel(x, y);
            // Alpha is (2x + y) & 0xFF, so it runs through every value over the image.
            translucent.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), (x * 2 + y) & 0xFF));
        }
    // The translucent picture as the display shows it: composed over black.
    QImage composed(translucent.size(), QImage::Format_RGB32);
    for (int y = 0; y < composed.height(); ++y)
        for (int x = 0; x < composed.width(); ++x) {
            const QRgb c = translucent.pixel(x, y);
            // Rounds the channel scaled by alpha: channel 200 at alpha 128 gives (25600 + 127) /
            // 255 = 100.
            const auto part = [&](int channel) { return (channel * qAlpha(c) + 127) / 255; };
            composed.setPixel(x, y, qRgb(part(qRed(c)), part(qGreen(c)), part(qBlue(c))));
        }
    const QString png = writePicture("picture.png", translucent, "png");
    const QString tiff = writePicture("picture.tiff", opaque, "tiff");
    QImageWriter webpWriter(path("picture.webp"), "webp");
    // At quality 100 the frame below is compared with the unmodified image, so the WebP must
    // decode to it exactly.
    webpWriter.setQuality(100); // lossless
    ASSERT_TRUE(webpWriter.write(opaque));
    // The .dat name gives no hint of the format, so only the content can identify it.
    ASSERT_TRUE(QFile::rename(path("picture.webp"), path("holiday.dat")));

    const CliRun run = runCli({"make", "-o", path("formats.kbm"), png, tiff, path("holiday.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(path("formats.kbm")));
    ASSERT_EQ(document.frames().count(), 3);
    EXPECT_EQ(document.frames().at(0), twelveBit(resample(composed, QSize(256, 64))));
    EXPECT_EQ(document.frames().at(1), twelveBit(resample(opaque, QSize(256, 64))));
    EXPECT_EQ(document.frames().at(2), twelveBit(resample(opaque, QSize(256, 64))));
}

// Red and green ramp across the picture, and blue alternates 220 and 40 in squares of 300 pixels
// to make the hard edges.
TEST_F(MakeCommand, ALargePhotoGivesTheFrameOfAFullDecodeWithinOneLevel)
{
    // Smooth colours with a few hard edges, like a photo, at a camera's proportions.
    QImage photo(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x * 255 / 2399, y * 255 / 1799, ((x / 300 + y / 300) % 2) ? 220 : 40);
    }
    const QString jpg = writePicture("camera.jpg", photo, "jpeg");
    const CliRun run = runCli({"make", "-o", path("photo.kbm"), jpg});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(path("photo.kbm")));
    ASSERT_EQ(document.frames().count(), 1);
    // The reference is Qt's own full decode, resampled and passed through twelveBit like the
    // stored frame.
    QImageReader qtReader(jpg); // a full decode by Qt's own reader
    const QImage expected =
        twelveBit(resample(qtReader.read().convertToFormat(QImage::Format_RGB32), QSize(256, 64)));
    const QImage frame = document.frames().at(0);
    int most = 0;
    // Takes the largest difference over the red, green and blue bytes of every pixel. 17 is the
    // limit the message calls one level of 16.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            for (const int shift : {16, 8, 0})
                most = std::max(most, std::abs(int((frame.pixel(x, y) >> shift) & 0xFF) -
                                               int((expected.pixel(x, y) >> shift) & 0xFF)));
    EXPECT_LE(most, 17) << "more than one level of 16 away from a full decode";
}

TEST_F(MakeCommand, MoviesOfEveryContainerGiveExactFramesAndAMovieFile)
{
    struct Case {
        const char *name;
        test::MovieCodec codec;
        int rate;
    };
    const Case cases[] = {
        {"clip.mp4", test::MovieCodec::H264, 25},        {"clip.mov", test::MovieCodec::Mjpeg, 10},
        {"clip.mkv", test::MovieCodec::Mpeg4BFrames, 8}, {"clip.ts", test::MovieCodec::H264, 50},
        {"clip.avi", test::MovieCodec::Mpeg4, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::MovieOptions options;
        options.codec = c.codec;
        options.frames = 24;
        options.rate = QString::number(c.rate);
        const QString movie = test::TestMovies::makeMovie(dir.path(), QLatin1String(c.name), options);
        ASSERT_FALSE(movie.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
        // A copy under a name that says nothing: recognised by what the movie reader takes.
        const QString renamed = path(QStringLiteral("%1.bin").arg(QLatin1String(c.name)));
        ASSERT_TRUE(QFile::copy(movie, renamed));

        const CliRun probe = runCli({"probe", renamed});
        ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
        // probe on the renamed copy must find all 24 frames.
        EXPECT_TRUE(probe.out.startsWith("Frames: 24\n")) << probe.out.toStdString();

        const QString out = path(QStringLiteral("%1.kbm").arg(QLatin1String(c.name)));
        // @17-13 gives 13 to 17 ascending, and @2-4 gives 2 to 4: 8 frames, with the original and
        // the renamed copy mixed.
        const CliRun run = runCli({"make", "-o", out, movie + "@17-13", renamed + "@2-4"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        ASSERT_TRUE(document.load(out));
        ASSERT_EQ(document.frames().count(), 8);
        const int expected[] = {13, 14, 15, 16, 17, 2, 3, 4};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(test::TestMovies::frameIndexOf(document.frames().at(i)), expected[i]) << "frame " << i;
        EXPECT_EQ(document.typ(), 1);
        // A file of movies alone is a movie, with 1000 / rate ms per frame but never below 40.
        EXPECT_EQ(document.interval(), std::max(40, 1000 / c.rate));

        const CliRun grab = runCli({"grab", renamed, "21", "-o", path("grabbed")});
        ASSERT_EQ(grab.exitCode, 0) << grab.err.toStdString();
        // The grabbed file is named from the renamed copy without its .bin suffix, followed by
        // _21.
        const QImage grabbed(path(QStringLiteral("grabbed/%1_21.bmp").arg(QLatin1String(c.name))));
        EXPECT_EQ(test::TestMovies::frameIndexOf(grabbed), 21);
    }
}

TEST_F(MakeCommand, TypeAndIntervalFollowTheMoviesUnlessGiven)
{
    test::MovieOptions options;
    options.frames = 6;
    options.rate = QStringLiteral("8"); // 125 ms a frame
    const QString slow = test::TestMovies::makeMovie(dir.path(), "slow.avi", options);
    // 1000 / 50 = 20 ms, so the floor raises it to 40.
    options.rate = QStringLiteral("50"); // 20 ms, below the 40 ms floor
    const QString fast = test::TestMovies::makeMovie(dir.path(), "fast.avi", options);
    ASSERT_FALSE(slow.isEmpty() || fast.isEmpty()) << test::TestMovies::lastMovieError().toStdString();
    const QString still = writePicture("still.png", randomImage(64, 48, 13), "png");

    struct Case {
        QStringList sources;
        int type, interval;
    };
    const Case cases[] = {
        {{slow}, 1, 125},
        {{fast}, 1, 40},
        {{slow + "@0-1", fast}, 1, 125}, // the first movie's pace
        {{fast, slow}, 1, 40},
        {{slow, still}, 0, 100}, // a picture among the sources: the new file's defaults
        {{"--type", "still", slow}, 0, 125},
        {{"--interval", "70", slow}, 1, 70},
        {{"--interval", "0", "--type", "still", slow}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sources.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"make", "-o", path("pace.kbm")} + c.sources);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        ASSERT_TRUE(document.load(path("pace.kbm")));
        EXPECT_EQ(document.typ(), c.type);
        EXPECT_EQ(document.interval(), c.interval);
    }
}

TEST_F(MakeCommand, SourcesNoReaderTakesGetTheFittingMessage)
{
    const QString good = writePicture("good.png", randomImage(30, 20, 14), "png");
    // 400 bytes of 't', which neither the picture nor the movie reader takes.
    const auto writeText = [&](const QString &name) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(400, 't'));
        return path(name);
    };
    struct Case {
        QString source;
        const char *message;
    };
    // A picture or unknown extension, no extension, or a missing file gives the picture message. A
    // movie extension, or a range after the name, gives the movie message.
    const Case cases[] = {
        {writeText("text.png"), "Could not load selected image. It probably is corrupt."},
        {writeText("text"), "Could not load selected image. It probably is corrupt."},
        {path("missing.webp"), "Could not load selected image. It probably is corrupt."},
        {writeText("text.mp4"), "Could not load avi"},
        {writeText("text.mkv") + "@0-3", "Could not load avi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const CliRun run = runCli({"make", "-o", path("never.kbm"), good, c.source});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // A single newline: the failing source is reported once, not once per reader tried.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << "one message only: " << run.err.toStdString();
    }
    // The good first source must not lead to a file being written.
    EXPECT_FALSE(QFile::exists(path("never.kbm")));
}
