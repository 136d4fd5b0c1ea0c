// The movie of an addition: one owner for its decoding, previews decoded on a
// thread of their own beside the captures, and two additions at once, the
// second inside the first one's read-through.

#include "imaging/framecapture.h"
#include "movie/movieframes.h"
#include "movie/moviereader.h"
#include "support/heldpreviews.h"
#include "support/recordingmessages.h"
#include "support/testmovies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vistrel::test {
namespace {

/// The frame size of a KBM document.
const QSize DocumentFrame(256, 64);

/**
 * One addition of a movie range as the program makes it: the movie opened
 * with progress by a reader of its own, owned by the addition, and a range
 * captured over the whole frame.
 */
class MovieAddition {
public:
    /// Opens @p path, calling @p progress from the read-through; false when it cannot be opened.
    bool open(const QString &path, std::function<void(int position, int max)> progress = {})
    {
        auto reader = std::make_unique<MovieReader>();
        reader->onProgress = [progress](int position, int max, const QString &) {
            if (progress)
                progress(position, max);
        };
        const bool opened = reader->open(path);
        reader->onProgress = nullptr;
        if (opened)
            movie = std::make_unique<MovieFrames>(std::move(reader));
        return opened;
    }

    /// Captures frames @p first to @p last; the movie index coded in each captured frame.
    std::vector<int> capture(int first, int last)
    {
        std::vector<int> indexes;
        for (int i = first; i <= last; ++i) {
            const FrameCapture frame = FrameCapture::capture(
                movie->captureFrame(i), QRect(QPoint(0, 0), DocumentFrame), DocumentFrame, Dithering::None);
            EXPECT_TRUE(frame.ok()) << "frame " << i;
            indexes.push_back(frame.ok() ? TestMovies::frameIndexOf(frame.frame()) : -1);
        }
        return indexes;
    }

    std::unique_ptr<MovieFrames> movie;
};

std::vector<int> range(int first, int last)
{
    std::vector<int> values;
    for (int i = first; i <= last; ++i)
        values.push_back(i);
    return values;
}

class MovieFramesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString movie(const QString &name, int frames, int width = 64, int height = 48)
    {
        MovieOptions options;
        options.frames = frames;
        options.width = width;
        options.height = height;
        const QString path = TestMovies::makeMovie(dir.path(), name, options);
        EXPECT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        return path;
    }

    QTemporaryDir dir;
    RecordingMessages messages;
};

/// Records the previews a movie delivers: index, and the index coded in the frame.
class DeliveredPreviews {
public:
    explicit DeliveredPreviews(MovieFrames &movie)
    {
        QObject::connect(&movie, &MovieFrames::previewReady, &context,
                         [this](int index, const QImage &frame) {
                             delivered.push_back({index, TestMovies::frameIndexOf(frame)});
                         });
    }
    std::vector<std::pair<int, int>> delivered;

private:
    QObject context;
};

TEST_F(MovieFramesTest, PreviewsDecodeBesideCapturesOnTheOneReader)
{
    const QString path = movie("clip.avi", 20, 80, 60);
    auto reader = std::make_unique<MovieReader>();
    ASSERT_TRUE(reader->open(path));
    MovieFrames frames(std::move(reader));
    EXPECT_EQ(frames.frameCount(), 20);
    EXPECT_EQ(frames.frameSize(), QSize(80, 60));
    EXPECT_EQ(frames.fileName(), path);
    DeliveredPreviews previews(frames);

    // A preview asked for decodes on its thread while captures decode on this one: the reader
    // serves one at a time, and each gets its own frame.
    const int asked[] = {7, 15, 3, 19};
    for (const int index : asked) {
        frames.requestPreview(index);
        for (int capture = index - 3; capture <= index; ++capture)
            EXPECT_EQ(TestMovies::frameIndexOf(frames.captureFrame(capture)), capture);
        ASSERT_TRUE(runEventsUntil([&] { return !previews.delivered.empty(); })) << index;
        EXPECT_EQ(previews.delivered, (std::vector<std::pair<int, int>>{{index, index}}));
        previews.delivered.clear();
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

TEST_F(MovieFramesTest, TheNewestPreviewRequestWinsAndCancelledOnesNeverArrive)
{
    const QString path = movie("burst.avi", 12);
    auto reader = std::make_unique<MovieReader>();
    ASSERT_TRUE(reader->open(path));
    MovieFrames frames(std::move(reader));
    DeliveredPreviews previews(frames);
    const auto held = HeldPreviews::install(frames);

    // While frame 2 decodes, 5, 6 and 8 are asked for: 5 and 6 are passed over, and 2, no
    // longer wanted, is not delivered.
    frames.requestPreview(2);
    ASSERT_TRUE(held->waitStarted(1));
    for (const int index : {5, 6, 8})
        frames.requestPreview(index);
    held->release(2);
    ASSERT_TRUE(runEventsUntil([&] { return !previews.delivered.empty(); }));
    EXPECT_EQ(previews.delivered, (std::vector<std::pair<int, int>>{{8, 8}}));
    EXPECT_EQ(held->decoded(), (std::vector<int>{2, 8}));

    // Cancelled while decoding, and cancelled while waiting: neither arrives, the waiting one
    // is never decoded, and a capture meanwhile gets its frame.
    previews.delivered.clear();
    frames.requestPreview(10);
    ASSERT_TRUE(held->waitStarted(3));
    frames.cancelPreviews();
    frames.requestPreview(11);
    frames.cancelPreviews();
    EXPECT_EQ(TestMovies::frameIndexOf(frames.captureFrame(4)), 4);
    held->release(5);
    // A request after them is the first to arrive.
    frames.requestPreview(1);
    ASSERT_TRUE(runEventsUntil([&] { return !previews.delivered.empty(); }));
    EXPECT_EQ(previews.delivered, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(held->decoded(), (std::vector<int>{2, 8, 10, 1}));
}

TEST_F(MovieFramesTest, ASecondAdditionInsideTheFirstOnesReadThroughKeepsEachMovie)
{
    // Matroska keeps no index of every frame: both movies are read through with progress.
    const QString longMovie = movie("long.mkv", 400);
    const QString shortMovie = movie("short.mkv", 100, 80, 60);

    MovieAddition first;
    int calls = 0, callsAfterSecond = 0;
    bool secondDone = false;
    std::vector<int> secondIndexes;
    const bool opened = first.open(longMovie, [&](int position, int max) {
        ++calls;
        if (secondDone) {
            ++callsAfterSecond;
            return;
        }
        // The first movie is still being read: the second addition runs here, start to end.
        EXPECT_LT(position, max);
        MovieAddition second;
        int secondCalls = 0;
        ASSERT_TRUE(second.open(shortMovie, [&secondCalls](int, int) { ++secondCalls; }));
        EXPECT_GT(secondCalls, 0) << "the second movie was read through too";
        EXPECT_EQ(second.movie->frameCount(), 100);
        secondIndexes = second.capture(2, 6);
        secondDone = true;
    });
    ASSERT_TRUE(opened) << messages.texts().join(';').toStdString();
    EXPECT_TRUE(secondDone);
    EXPECT_GT(callsAfterSecond, 0) << "the first movie was read on after the second addition";
    EXPECT_EQ(secondIndexes, range(2, 6));
    EXPECT_EQ(first.movie->frameCount(), 400);
    EXPECT_EQ(first.capture(300, 304), range(300, 304));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

} // namespace
} // namespace vistrel::test
