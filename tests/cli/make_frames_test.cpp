// vistrel-cli make taking every STEP-th frame of a movie range or a number spread over it, and
// the interval that plays them at the clip's speed.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/testmovies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::test {
namespace {

/// The index coded in every frame of the KBM file @p path, in order.
std::vector<int> codedIndexes(const QString &path)
{
    KbmFile document;
    EXPECT_TRUE(document.load(path)) << path.toStdString();
    std::vector<int> indexes;
    for (int i = 0; i < document.frames().count(); ++i)
        indexes.push_back(TestMovies::frameIndexOf(document.frames().at(i)));
    return indexes;
}

TEST(MakeFrameChoice, AStepOrASpreadTakesExactlyTheFramesItNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MovieOptions options;
    options.frames = 40; // 25 frames a second: 40 ms a frame
    const QString clip = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(clip.isEmpty()) << TestMovies::lastMovieError().toStdString();

    struct Case {
        const char *name;
        QStringList sources;
        std::vector<int> frames;
        int interval;
    } const cases[] = {
        {"every 5th", {clip + "@3-20/5"}, {3, 8, 13, 18}, 200},
        // The dialog's spread over 4 of frames 5 to 30 takes these too.
        {"a spread of a range", {"--spread", "4", clip + "@30-5"}, {5, 13, 22, 30}, 333},
        // round(k * 39 / 2): an average step of 19.5
        {"a spread of a whole movie", {"--spread", "3", clip}, {0, 20, 39}, 780},
        // The first movie's pace; --spread holds for the sources after it, but a source's own step goes
        // first.
        {"in the order given",
         {clip + "@0-2", "--spread", "3", clip + "@0-8/4", clip + "@0-4"},
         {0, 1, 2, 0, 4, 8, 0, 2, 4},
         40},
    };
    const QString out = dir.filePath("choice.kbm");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.sources);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(codedIndexes(out), c.frames);
        KbmFile document;
        ASSERT_TRUE(document.load(out));
        EXPECT_EQ(document.interval(), c.interval);
        EXPECT_EQ(document.typ(), 1);
    }

    const QString refused = dir.filePath("refused.kbm");
    struct Refusal {
        QStringList args;
        int exitCode;
        const char *message;
    } const refusals[] = {
        {{clip + "@0-9/0"}, 2, "the step of"},
        {{"--spread", "0", clip}, 2, "--spread takes a number of frames from 1 up"},
        {{"--spread", "43", clip + "@0-1"}, 1, "Too many frames! The sources give 43 frames"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"make", "-o", refused} + r.args);
        EXPECT_EQ(run.exitCode, r.exitCode);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.message))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(refused));
}

} // namespace
} // namespace vistrel::test
