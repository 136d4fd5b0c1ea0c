// Loading and saving a full 42-frame KBM file, beside a memcpy of the same bytes.

#include "format/kbmfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vistrel;

namespace {

constexpr int Frames = 42;
// Every benchmark reports iterations times this count as bytes processed, so load, save and
// conversion rates are given in the same units as the memcpy.
constexpr size_t FileBytes = 16 + size_t(Frames) * 24576; // 1032208

/// A temporary folder holding one 42-frame file with varied pixels.
struct Fixture {
    // Owns both files; they are removed together with the folder when the static Fixture is
    // destroyed at exit.
    QTemporaryDir dir;
    QString source;
    QString target;

    // The pixels depend on x, y and f, so every frame differs. For example, at x = 40 and f = 3
    // the red channel is 283 & 255 = 27. A failed save aborts, because every benchmark reads the
    // source file.
    Fixture()
    {
        source = dir.filePath("source.kbm");
        target = dir.filePath("target.kbm");
        KbmFile doc;
        for (int f = 0; f < Frames; ++f) {
            QImage frame = newFrameBitmap(256, 64);
            for (int y = 0; y < 64; ++y) {
                auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
                for (int x = 0; x < 256; ++x)
                    line[x] = qRgb((x * 7 + f) & 255, (y * 13 + x) & 255, (x ^ y ^ f) & 255);
            }
            doc.frames().append(frame);
        }
        if (!doc.save(source))
            std::abort();
    }
};

// Built on first call, so the file is written inside the first benchmark's setup rather than at
// static initialisation.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Memcpy(benchmark::State &state)
{
    // Allocated before the loop, so only the copy itself is timed.
    std::vector<char> from(FileBytes, 1), to(FileBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FileBytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the copied bytes count as observed, so the compiler cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(FileBytes));
}
BENCHMARK(BM_Memcpy);

void BM_LoadFromFile(benchmark::State &state)
{
    const QString path = fixture().source;
    for (auto _ : state) {
        KbmFile doc;
        if (!doc.load(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.frames().count());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(FileBytes));
}
BENCHMARK(BM_LoadFromFile);

void BM_SaveToFile(benchmark::State &state)
{
    KbmFile doc;
    if (!doc.load(fixture().source)) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        // The same loaded document overwrites the target file on every iteration.
        if (!doc.save(fixture().target))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(FileBytes));
}
BENCHMARK(BM_SaveToFile);

/// The conversion alone, without the file.
void BM_ConvertFrames(benchmark::State &state)
{
    KbmFile doc;
    if (!doc.load(fixture().source)) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        // Converts the frames of the document loaded once above, again on each iteration.
        if (!doc.convertFrames())
            state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(FileBytes));
}
BENCHMARK(BM_ConvertFrames);

} // namespace
