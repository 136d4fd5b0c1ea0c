// Opening the Add Picture dialog on a 4000 x 3000 camera photo, as Add Image
// does once the file is chosen: the photo read for the frame's placement
// (decoded at 1/4 by libjpeg), the dialog built, shown and its preview drawn.
// Beside it the same with the photo decoded in full, as it was read before.

#include "addpicture/addpicturedialog.h"
#include "imaging/picturefile.h"
#include "photolike.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using vistrel::AddPictureDialog;

const QSize Frame(256, 64);

/// A photo-like 4000 x 3000 JPEG (soft gradients and glows), written once.
const QString &photoFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        vistrel::bench::writePhotoLikeJpeg(file);
        return file;
    }();
    return path;
}

/// Builds and shows the dialog on @p picture read from the photo, as the document window does.
void openDialog(const vistrel::DecodedPicture &picture)
{
    AddPictureDialog dialog(picture.picture);
    dialog.setSourceFile(photoFile(), picture.fullSize);
    dialog.setFrameHeight(Frame.height());
    dialog.setFrameWidth(Frame.width());
    dialog.applyFrameSize();
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.shownPicture.constBits());
}

void BM_OpenReducedForTheFrame(benchmark::State &state)
{
    for (auto _ : state)
        openDialog(vistrel::decodePictureFile(photoFile(), Frame));
}

void BM_OpenDecodedInFull(benchmark::State &state)
{
    for (auto _ : state)
        openDialog(vistrel::decodePictureFile(photoFile()));
}

BENCHMARK(BM_OpenReducedForTheFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_OpenDecodedInFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    photoFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
