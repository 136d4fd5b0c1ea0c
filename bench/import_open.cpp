// Opening the Add Picture dialog on a 4000 x 3000 camera photo, as Add Image
// does once the file is chosen: the photo read for the frame's placement
// (decoded at 1/4 by libjpeg), the dialog built, shown and its preview drawn.
// Beside it the same with the photo decoded in full, as it was read before.

#include "addpicture/addpicturedialog.h"
#include "imaging/picturefile.h"

#include <QApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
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
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 3000);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(200, 170, 120));
        painter.fillRect(image.rect(), sky);
        for (int i = 0; i < 60; ++i) {
            const QPointF centre(40.0 * ((i * 37) % 100), 30.0 * ((i * 61) % 100));
            const qreal radius = 80 + (i % 7) * 60;
            QRadialGradient glow(centre, radius);
            glow.setColorAt(0, QColor::fromHsv((i * 47) % 360, 200, 250));
            glow.setColorAt(1, Qt::transparent);
            painter.setBrush(glow);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(centre, radius, radius);
        }
        painter.end();
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(file, "jpeg");
        writer.setQuality(90);
        writer.write(image);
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
