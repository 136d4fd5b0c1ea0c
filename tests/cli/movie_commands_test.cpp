/*
 * Checks the probe, grab and make commands of the CLI against movies generated once per suite: a
 * 30-frame 96 by 64 MPEG-4 clip with B-frames at 24 frames a second, a text file named as an AVI,
 * a sound-only AVI, and a plain file used to block folder creation. Frames are identified by
 * TestMovies::frameIndexOf, so order and selection can be checked without pixel comparisons.
 * Refusals are one parameterised suite whose placeholder arguments are swapped for these paths;
 * exit code 2 means a usage error and is checked only for the usage text, while exit code 1 must
 * come with a specific message.
 */
#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/testmovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::TestMovies;

using vistrel::test::CliRun;
using vistrel::test::runCli;

namespace {

/// One movie, a text file and a sound-only AVI shared by every test here.
class MovieCommandsTest : public testing::Test {
protected:
    // Runs once before the first test of each suite using this fixture, the derived refusal suite
    // included; a failed ASSERT here only returns from this function, and TearDownTestSuite drops
    // the folder with every file in it.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        MovieOptions options;
        options.codec = MovieCodec::Mpeg4BFrames;
        options.frames = 30;
        options.width = 96;
        options.height = 64;
        // At 24 frames a second, probe reports a frame time of 41 ms, that is 1000 / 24 = 41.67
        // cut down to a whole number.
        options.rate = QStringLiteral("24");
        movie = TestMovies::makeMovie(dir->path(), QStringLiteral("clip.avi"), options);
        ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
        text = TestMovies::makeNotAMovie(dir->path(), QStringLiteral("text.avi"));
        audio = TestMovies::makeAudioOnlyAvi(dir->path(), QStringLiteral("audio.avi"));
        // The file is left empty; BLOCKED becomes blocker/sub, so grab has to fail to create a
        // folder beneath a plain file.
        QFile blocker(dir->filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder should be
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString movie;
    static QString text;
    static QString audio;
};

std::unique_ptr<QTemporaryDir> MovieCommandsTest::dir;
QString MovieCommandsTest::movie;
QString MovieCommandsTest::text;
QString MovieCommandsTest::audio;

TEST_F(MovieCommandsTest, ProbePrintsCountTimeAndSize)
{
    const CliRun run = runCli({"probe", movie});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Frames: 30\nFrameTime: 41\nWidth: 96\nHeight: 64\n"));
}

TEST_F(MovieCommandsTest, GrabWritesEachFrameAtTheMovieSize)
{
    const QString out = dir->filePath(QStringLiteral("frames"));
    // Indices given out of order must each be written as clip_<index>.bmp, named after the movie
    // file, and must hold that exact frame.
    const CliRun run = runCli({"grab", movie, "29", "0", "13", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const int index : {29, 0, 13}) {
        const QImage image(QDir(out).filePath(QStringLiteral("clip_%1.bmp").arg(index)));
        ASSERT_FALSE(image.isNull()) << index;
        EXPECT_EQ(image.size(), QSize(96, 64));
        EXPECT_EQ(TestMovies::frameIndexOf(image), index);
    }
    // Exactly three files show that no frames beyond those asked for were written.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
}

TEST_F(MovieCommandsTest, APortraitPhoneMovieIsProbedGrabbedAndMadeUpright)
{
    // Stored turned a quarter anticlockwise, as a phone held upright films; the track matrix turns it
    // back. (Mirror images and the other turns: the movie tests.)
    constexpr qint32 One = 0x10000, Weight = 0x40000000;
    MovieOptions options;
    options.codec = MovieCodec::H264;
    options.frames = 8;
    options.width = 96;
    options.height = 64;
    options.filter = QStringLiteral("transpose=cclock");
    const QString turned = TestMovies::makeMovie(dir->path(), QStringLiteral("portrait.mp4"), options);
    ASSERT_FALSE(turned.isEmpty()) << TestMovies::lastMovieError().toStdString();
    // This matrix is what ffprobe reports as rotation=-90, which the next check confirms before
    // the CLI is tested.
    ASSERT_TRUE(TestMovies::setTrackMatrix(turned, {0, One, 0, -One, 0, 0, 0, 0, Weight}))
        << TestMovies::lastMovieError().toStdString();
    EXPECT_TRUE(TestMovies::ffprobe({"-show_entries", "stream_side_data=rotation", turned})
                    .contains(QLatin1String("rotation=-90")));

    const CliRun probe = runCli({"probe", turned});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    // The transpose filter stores the frames as 64 by 96, so reporting 96 by 64 shows the track
    // matrix being applied.
    EXPECT_EQ(probe.out, QStringLiteral("Frames: 8\nFrameTime: 40\nWidth: 96\nHeight: 64\n"));

    const QString out = dir->filePath(QStringLiteral("upright"));
    const CliRun grab = runCli({"grab", turned, "7", "2", "-o", out});
    ASSERT_EQ(grab.exitCode, 0) << grab.err.toStdString();
    for (const int index : {7, 2}) {
        const QImage image(QDir(out).filePath(QStringLiteral("portrait_%1.bmp").arg(index)));
        EXPECT_EQ(image.size(), QSize(96, 64));
        EXPECT_EQ(TestMovies::frameIndexOf(image), index);
    }

    const QString kbm = dir->filePath(QStringLiteral("portrait.kbm"));
    // "@5-3" is expected to yield three frames whose indices run 3, 4, 5 in ascending order.
    const CliRun make = runCli({"make", "-o", kbm, turned + "@5-3"});
    ASSERT_EQ(make.exitCode, 0) << make.err.toStdString();
    vistrel::KbmFile document;
    ASSERT_TRUE(document.load(kbm));
    ASSERT_EQ(document.frames().count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TestMovies::frameIndexOf(document.frames().at(i)), 3 + i) << "frame " << i;
}

struct RefusalCase {
    const char *name;
    // The test also replaces AUDIO and BLOCKED.
    QStringList arguments; ///< MOVIE, TEXT and OUT are replaced
    int exitCode;
    // Only read when exitCode is not 2.
    const char *message; ///< expected on stderr, empty for any usage text
};

// gtest calls this to print a case readably when a parameterised test fails.
void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name << ": " << c.arguments.join(' ').toStdString() << " -> exit " << c.exitCode;
}

// Inherits the suite-level movie, text and audio files from MovieCommandsTest.
class MovieCommandsRefusalTest : public MovieCommandsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(MovieCommandsRefusalTest, RefusesWithTheRightCode)
{
    QStringList arguments;
    for (const QString &argument : GetParam().arguments) {
        QString value = argument;
        // Replacement works on substrings, so a placeholder embedded inside a longer argument is
        // replaced as well.
        value.replace(QLatin1String("MOVIE"), movie).replace(QLatin1String("TEXT"), text);
        value.replace(QLatin1String("AUDIO"), audio).replace(QLatin1String("OUT"), dir->filePath("out"));
        value.replace(QLatin1String("BLOCKED"), dir->filePath("blocker/sub"));
        arguments << value;
    }
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    // A refused command must print nothing on standard output, whatever its exit code.
    EXPECT_TRUE(run.out.isEmpty());
    if (GetParam().exitCode == 2) {
        EXPECT_TRUE(run.err.contains(QLatin1String("Usage:"))) << run.err.toStdString();
    } else {
        EXPECT_TRUE(run.err.contains(QLatin1String(GetParam().message))) << run.err.toStdString();
    }
}

// The name generator uses each case's name as the test name, so names must stay unique and be
// valid identifiers; in grab_past_end, 30 is one past the last index 29, and in grab_negative "-1"
// must be taken as an index, not an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovieCommandsRefusalTest,
    testing::Values(
        RefusalCase{"probe_text", {"probe", "TEXT"}, 1, "Could not load avi (bad format)."},
        RefusalCase{"probe_audio", {"probe", "AUDIO"}, 1, "Could not load avi (no video stream)."},
        RefusalCase{"probe_no_file", {"probe"}, 2, ""},
        RefusalCase{"probe_two_files", {"probe", "MOVIE", "MOVIE"}, 2, ""},
        RefusalCase{"grab_text", {"grab", "TEXT", "0", "-o", "OUT"}, 1, "Could not load avi (bad format)."},
        RefusalCase{"grab_past_end",
                    {"grab", "MOVIE", "30", "-o", "OUT"},
                    1,
                    "Could not return frame (index is out of range)."},
        RefusalCase{"grab_negative", {"grab", "MOVIE", "-1", "-o", "OUT"}, 1, "Could not get desired frame!"},
        RefusalCase{
            "grab_unwritable", {"grab", "MOVIE", "1", "-o", "BLOCKED"}, 1, "could not create the folder"},
        RefusalCase{"grab_no_output", {"grab", "MOVIE", "1"}, 2, ""},
        RefusalCase{"grab_no_index", {"grab", "MOVIE", "-o", "OUT"}, 2, ""},
        RefusalCase{"grab_bad_index", {"grab", "MOVIE", "x1", "-o", "OUT"}, 2, ""}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

} // namespace
