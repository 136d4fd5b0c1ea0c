// Reading a camera photo that is about to become a 256 x 64 frame: decoded in
// full and then resampled, beside decoded reduced in libjpeg's DCT and then
// resampled. Before timing, prints how far the two frames lie apart.
//
// The photos are the JPEG files in $VISTREL_BENCH_PHOTOS (bench/make_vs_ffmpeg.sh
// sets it), or one photo-like 4000 x 3000 picture made here.

#include "format/devicecolours.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"
#include "photolike.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The size every frame is made at, and the placement passed to loadPictureFile so that the reduced
// decode is sized for it.
const QSize Frame(256, 64);

// Builds the list once per process: the .jpg files in $VISTREL_BENCH_PHOTOS as full paths, or else
// a single photo written into a temporary folder.
QStringList photos()
{
    static const QStringList list = [] {
        // Static, so the temporary folder and the photo in it outlive the lambda; a local would
        // delete the file as soon as the list is returned.
        static std::unique_ptr<QTemporaryDir> made;
        if (const char *folder = std::getenv("VISTREL_BENCH_PHOTOS")) {
            QStringList files;
            for (const QString &name : QDir(QString::fromLocal8Bit(folder)).entryList({"*.jpg"}, QDir::Files))
                files << QDir(QString::fromLocal8Bit(folder)).filePath(name);
            // A folder with no .jpg files falls back to the written photo, so the list is never
            // empty and the benchmarks' first() has an entry.
            if (!files.isEmpty())
                return files;
        }
        made = std::make_unique<QTemporaryDir>();
        const QString path = made->filePath(QStringLiteral("photo.jpg"));
        vistrel::bench::writePhotoLikeJpeg(path);
        return QStringList{path};
    }();
    return list;
}

/// Prints the largest and mean channel difference between the frames made from full and reduced decodes.
void printDifferences()
{
    // most and sum measure raw channel differences; mostLevels and differentLevels measure the
    // device-colour differences in steps of 17.
    int most = 0, mostLevels = 0;
    double sum = 0, differentLevels = 0;
    qint64 channels = 0;
    for (const QString &photo : photos()) {
        const QImage full = vistrel::resample(vistrel::loadPictureFile(photo), Frame);
        const QImage reducedSource = vistrel::loadPictureFile(photo, Frame);
        const QImage reduced = vistrel::resample(reducedSource, Frame);
        const QImage fullDevice = vistrel::toDeviceColours(full),
                     reducedDevice = vistrel::toDeviceColours(reduced);
        for (int y = 0; y < Frame.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(full.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(reduced.constScanLine(y));
            const auto *c = reinterpret_cast<const QRgb *>(fullDevice.constScanLine(y));
            const auto *d = reinterpret_cast<const QRgb *>(reducedDevice.constScanLine(y));
            for (int x = 0; x < Frame.width(); ++x) {
                // Shifts 16, 8 and 0 pick red, green and blue out of each QRgb; alpha is not
                // compared.
                for (const int shift : {16, 8, 0}) {
                    const int diff = std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
                    // Integer division by 17: device values 51 and 34 give 1 level, 51 and 40 give
                    // 0.
                    const int levels =
                        std::abs(int((c[x] >> shift) & 0xFF) - int((d[x] >> shift) & 0xFF)) / 17;
                    most = std::max(most, diff);
                    mostLevels = std::max(mostLevels, levels);
                    sum += diff;
                    // Counts channels that are at least one level apart, not how many levels apart
                    // they are.
                    differentLevels += levels ? 1 : 0;
                    ++channels;
                }
            }
        }
        // The photo is decoded in full twice more just to print its size; this runs outside any
        // timing.
        std::printf("%s: %d x %d decoded at %d x %d\n", qPrintable(QDir(photo).dirName()),
                    vistrel::loadPictureFile(photo).width(), vistrel::loadPictureFile(photo).height(),
                    reducedSource.width(), reducedSource.height());
    }
    // Each photo adds 256 × 64 × 3 = 49152 channels, and the list is never empty, so the division
    // is by a nonzero count.
    std::printf("frames from reduced against full decodes, %lld channels: max %d, mean %.3f of 255; "
                "device colours: max %d level(s), %.3f%% of channels one level apart\n",
                static_cast<long long>(channels), most, sum / double(channels), mostLevels,
                100.0 * differentLevels / double(channels));
}

void BM_FullDecodeThenStretch(benchmark::State &state)
{
    const QString photo = photos().first();
    for (auto _ : state) {
        QImage frame = vistrel::resample(vistrel::loadPictureFile(photo), Frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Passing Frame asks for a decode reduced towards 256 x 64; resample then brings the result to
// exactly that size.
void BM_ReducedDecodeThenStretch(benchmark::State &state)
{
    const QString photo = photos().first();
    for (auto _ : state) {
        QImage frame = vistrel::resample(vistrel::loadPictureFile(photo, Frame), Frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Real time sets the iteration count, and the CPU time reported covers every thread of the
// process, including any decoder threads.
BENCHMARK(BM_FullDecodeThenStretch)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReducedDecodeThenStretch)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    // Runs first, so any generated photo is written and the differences are printed before any
    // timing starts.
    printDifferences();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
