// One step of a drag in the Add Picture dialog: the mouse moves the picture
// (or a corner mark) by one pixel and the preview is rebuilt. Measured for a
// camera picture at its own size and for the largest W x H the fields take,
// beside the step as it was when the whole scaled picture was rebuilt (the
// picture scaled whole, a work copy, a display copy with see-through pixels).

#include "addpicture/addpicturedialog.h"
#include "addpicture/cropmarks.h"
#include "addpicture/picturewidget.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using vistrel::AddPictureDialog;
using vistrel::resample;
using vistrel::resampleRegion;

QImage cameraPicture()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(4000);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

/// The camera picture as a BMP file, written once.
const QString &cameraFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("camera.bmp"));
        cameraPicture().save(file, "BMP");
        return file;
    }();
    return path;
}

/// The dialog on the camera picture, shown, the picture at its own size or at the largest W x H.
std::unique_ptr<AddPictureDialog> openDialog(bool largest)
{
    auto dialog = std::make_unique<AddPictureDialog>(vistrel::loadPictureFile(cameraFile()));
    dialog->setFrameWidth(256);
    dialog->setFrameHeight(64);
    dialog->applyFrameSize();
    dialog->show();
    if (largest) {
        // X and Y count from the target window's corner.
        dialog->xField->setValue(-6000);
        dialog->yField->setValue(-6000);
        dialog->widthField->setValue(AddPictureDialog::MaxPictureSide);
        dialog->heightField->setValue(AddPictureDialog::MaxPictureSide);
        dialog->setButton->click();
    } else {
        dialog->marks()->originalSizeItem()->trigger();
    }
    return dialog;
}

void send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// range(0): 0 the camera picture at its own size, 1 the largest W x H; range(1): 0 move, 1 resize.
void BM_DragStep(benchmark::State &state)
{
    const auto dialog = openDialog(state.range(0) == 1);
    QWidget *handle =
        state.range(1) == 0 ? static_cast<QWidget *>(dialog->pictureWidget) : dialog->marks()->markPanel(2);
    const QPoint down(3, 3);
    send(handle, QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    int step = 1;
    for (auto _ : state) {
        // One pixel right, then one back: every step changes the placement.
        send(handle, QEvent::MouseMove, down + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
        step = -step;
        benchmark::DoNotOptimize(dialog->pictureWidget->picture().constBits());
    }
    send(handle, QEvent::MouseButtonRelease, down, Qt::LeftButton, Qt::NoButton);
    state.counters["preview_pixels"] =
        double(dialog->pictureWidget->picture().width()) * dialog->pictureWidget->picture().height();
}

/// The former step at the camera picture's own size, for comparison: the whole picture scaled
/// (range(0) = 1: to one pixel wider, as a corner drag does), copied, and a display copy made.
void BM_WholePictureStep(benchmark::State &state)
{
    const QImage source = cameraPicture();
    const QSize size(source.width() + int(state.range(0)), source.height());
    for (auto _ : state) {
        const QImage scaled = vistrel::resample(source, size);
        QImage work = scaled.copy();
        QImage display = work.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = reinterpret_cast<const QRgb *>(display.constScanLine(display.height() - 1))[0];
        for (int y = 0; y < display.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(display.scanLine(y));
            for (int x = 0; x < display.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        benchmark::DoNotOptimize(display.constBits());
    }
}

} // namespace

BENCHMARK(BM_DragStep)
    ->ArgNames({"largest", "resize"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_WholePictureStep)
    ->ArgNames({"wider"})
    ->Args({0})
    ->Args({1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
