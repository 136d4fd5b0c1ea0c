// The memory a captured range takes, and the free memory it is checked against.

#include "imaging/capturememory.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

TEST(CaptureMemoryTest, ARangeTakesAFrameBitmapAndItsBookkeepingPerFrame)
{
    const QSize frame(256, 64);
    EXPECT_EQ(CaptureMemory::bytesFor(1, frame), 256 * 64 * 4 + 2048);
    EXPECT_EQ(CaptureMemory::bytesFor(0, frame), 0);
    EXPECT_EQ(CaptureMemory::bytesFor(5, QSize()), 0);
    // The two-hour movie: 180000 frames need about 11.3 GB.
    EXPECT_EQ(CaptureMemory::bytesFor(180000, frame), qint64(180000) * 67584);
    EXPECT_EQ(CaptureMemory::megabytes(CaptureMemory::bytesFor(180000, frame)), 11602);
    // Beyond any memory, without overflowing.
    EXPECT_EQ(CaptureMemory::bytesFor(std::numeric_limits<qint64>::max() / 2, frame),
              std::numeric_limits<qint64>::max());

    struct Case {
        qint64 bytes;
        qint64 megabytes;
    };
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{1024 * 1024, 1}, Case{1024 * 1024 * 3 / 2, 2},
                          Case{1024 * 1024 * 3 / 2 - 1, 1}, Case{qint64(1) << 40, qint64(1) << 20}}) {
        EXPECT_EQ(CaptureMemory::megabytes(c.bytes), c.megabytes) << c.bytes;
    }
}

TEST(CaptureMemoryTest, ReadsMemAvailableFromMeminfo)
{
    struct Case {
        const char *meminfo;
        qint64 bytes;
    };
    const Case cases[] = {
        {"MemTotal:       32768000 kB\nMemFree:         1000000 kB\nMemAvailable:   23981460 kB\n"
         "Buffers:          123456 kB\n",
         qint64(23981460) * 1024},
        {"MemAvailable: 1 kB", 1024},
        {"MemAvailable:       0 kB\n", 0},
        // Older kernels have no MemAvailable line: the memory is unknown.
        {"MemTotal:       32768000 kB\nMemFree:         1000000 kB\n", -1},
        {"", -1},
        {"MemAvailable:   lots kB\n", -1},
        {"MemAvailable:   12 MB\n", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptureMemory::availableIn(c.meminfo), c.bytes) << c.meminfo;
}

TEST(CaptureMemoryTest, ARangeFitsTheLimitOrTheSystemsMemory)
{
    const CaptureMemory limited(1000);
    EXPECT_EQ(limited.available(), 1000);
    EXPECT_TRUE(limited.fits(1000));
    EXPECT_FALSE(limited.fits(1001));

    // This program runs on Linux: the system tells its free memory, which no range of every
    // frame there could be fits.
    const CaptureMemory system;
    EXPECT_GT(system.available(), 0);
    EXPECT_TRUE(system.fits(1));
    EXPECT_FALSE(
        system.fits(CaptureMemory::bytesFor(std::numeric_limits<qint64>::max() / 2, QSize(256, 64))));
}

} // namespace
} // namespace vistrel
