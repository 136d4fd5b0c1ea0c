/*
 * Checks the test-movie helpers. A frame coded with an index must read back to that index at
 * several sizes, while flipped, mirrored or colour-swapped copies must read as -1. Each codec's
 * movie and each odd file (audio only, empty video, not a movie, truncated) must get written.
 */
#include "support/testmovies.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::TestMovies;

TEST(TestMoviesCode, EveryIndexReadsBackAndOrientationIsChecked)
{
    // 37 x 29 gives odd sides alongside the two even sizes.
    for (const QSize size : {QSize(64, 48), QSize(160, 120), QSize(37, 29)}) {
        // Steps of 7 run from 0 up to 4095, which is 7 x 585.
        for (int i = 0; i < 4096; i += 7) {
            const QImage frame = TestMovies::codedFrame(i, size.width(), size.height());
            ASSERT_EQ(TestMovies::frameIndexOf(frame), i) << size.width() << "x" << size.height();
        }
        const QImage frame = TestMovies::codedFrame(5, size.width(), size.height());
        // A frame read upside down must not pass as a valid index.
        EXPECT_EQ(TestMovies::frameIndexOf(frame.mirrored(false, true)), -1) << "upside down";
        EXPECT_EQ(TestMovies::frameIndexOf(frame.mirrored(true, false)), -1) << "mirrored";
        EXPECT_EQ(TestMovies::frameIndexOf(frame.rgbSwapped()), -1) << "red and blue swapped";
    }
    // A null image also yields -1.
    EXPECT_EQ(TestMovies::frameIndexOf(QImage()), -1);
}

TEST(TestMoviesFiles, EveryKindIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const MovieCodec codec : {MovieCodec::Mjpeg, MovieCodec::RawBgr24, MovieCodec::Pal8,
                                   MovieCodec::Mpeg4, MovieCodec::Mpeg4BFrames, MovieCodec::H264}) {
        MovieOptions options;
        options.codec = codec;
        options.frames = 5;
        const QString path =
            TestMovies::makeMovie(dir.path(), QStringLiteral("m%1.avi").arg(int(codec)), options);
        ASSERT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    EXPECT_FALSE(TestMovies::makeAudioOnlyAvi(dir.path(), "audio.avi").isEmpty());
    EXPECT_FALSE(TestMovies::makeEmptyVideoAvi(dir.path(), "empty.avi").isEmpty());
    const QString text = TestMovies::makeNotAMovie(dir.path(), "text.avi");
    ASSERT_FALSE(text.isEmpty());
    const QString half = TestMovies::makeTruncatedCopy(text, dir.path(), "half.avi", 0.5);
    // A fraction of 0.5 gives half the size, rounded down by integer division.
    EXPECT_EQ(QFileInfo(half).size(), QFileInfo(text).size() / 2);
}
