// Build-time tool: draws the program icon and the KBM file icon as PNG files
// of the sizes given. The drawings follow vistrel.svg and
// application-x-kbm-wallpaper.svg beside this file, on the same 256 x 256 grid.
//
// Usage: vistrel-icons OUTDIR SIZE...
// Writes OUTDIR/<size>/vistrel.png and OUTDIR/<size>/application-x-kbm-wallpaper.png.

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {

// Builds a QPolygonF from a brace list, so each drawing below can give its corners inline.
QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// Paints the program icon on the 256 x 256 grid, back to front: each later shape covers the ones
// before it, so the see-through polygon and the dot lie over the screen.
void drawProgram(QPainter &p)
{
    // The gradient runs from y 72 to y 184, the top and bottom of the rectangle below (72 + 112),
    // so it spans exactly the body.
    QLinearGradient body(0, 72, 0, 184);
    body.setColorAt(0, QColor(0x3a, 0x46, 0x56));
    body.setColorAt(1, QColor(0x13, 0x19, 0x20));
    p.setPen(QPen(QColor(0x0b, 0x0f, 0x14), 4));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8, 72, 240, 112), 20, 20);

    // Runs across x 28 to 228, the left and right edges of the screen rectangle (28 + 200).
    QLinearGradient screen(28, 0, 228, 0);
    screen.setColorAt(0, QColor(0x00, 0x50, 0xc8));
    screen.setColorAt(1, QColor(0x00, 0xc8, 0xff));
    p.setPen(QPen(QColor(0x9f, 0xd8, 0xff), 3));
    p.setBrush(screen);
    p.drawRect(QRectF(28, 92, 200, 50));

    p.setPen(Qt::NoPen);
    // An alpha of 217 out of 255 lets a little of the screen gradient show through the white.
    p.setBrush(QColor(255, 255, 255, 217));
    // Starts and ends on y 142, the screen's bottom edge (92 + 50), so the shape rises from the
    // screen's lower border.
    p.drawPolygon(
        polygon({{28, 142}, {72, 110}, {104, 132}, {150, 100}, {196, 128}, {228, 112}, {228, 142}}));
    p.setBrush(QColor(0xff, 0xd0, 0x40));
    p.drawEllipse(QPointF(204, 106), 8, 8);

    p.setBrush(QColor(0x8a, 0x98, 0xaa));
    // Three bars 36 wide at steps of 48, leaving 12 between each pair.
    for (int x : {28, 76, 124})
        p.drawRoundedRect(QRectF(x, 154, 36, 14), 5, 5);
    p.setPen(QPen(QColor(0x0b, 0x0f, 0x14), 3));
    p.setBrush(QColor(0xc8, 0xd2, 0xde));
    p.drawEllipse(QPointF(206, 161), 13, 13);
}

// Paints the file icon: a page whose top-right corner is cut, a darker triangle filling that
// corner, a small screen, and three bars.
void drawKbmFile(QPainter &p)
{
    // Square caps and miter joins keep the page's corners sharp under the thick outline.
    const QPen outline(QColor(0x28, 0x38, 0x54), 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(QColor(0xfa, 0xfb, 0xfc));
    p.drawPolygon(polygon({{48, 16}, {164, 16}, {208, 60}, {208, 240}, {48, 240}}));
    p.setBrush(QColor(0xd4, 0xda, 0xe4));
    p.drawPolygon(polygon({{164, 16}, {164, 60}, {208, 60}}));

    // Spans x 64 to 192, the screen rectangle's left and right edges.
    QLinearGradient screen(64, 0, 192, 0);
    screen.setColorAt(0, QColor(0x00, 0x50, 0xc8));
    screen.setColorAt(1, QColor(0x00, 0xc8, 0xff));
    p.setPen(QPen(QColor(0x28, 0x38, 0x54), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(screen);
    p.drawRect(QRectF(64, 112, 128, 32));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 217));
    p.drawPolygon(
        polygon({{64, 144}, {92, 124}, {112, 138}, {142, 118}, {170, 134}, {192, 124}, {192, 144}}));
    p.setBrush(QColor(0x9a, 0xa6, 0xb8));
    // Three bars 20 apart, of widths 128, 96 and 112.
    p.drawRect(QRectF(64, 164, 128, 10));
    p.drawRect(QRectF(64, 184, 96, 10));
    p.drawRect(QRectF(64, 204, 112, 10));
}

// Renders one icon at size x size and saves it as PNG; the painter is scaled by size / 256, so at
// size 48 the scale is 0.1875 and a 240-wide shape comes out 45 pixels wide.
bool write(const QString &path, int size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Areas no shape touches stay fully transparent.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it ends before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 256.0, size / 256.0);
        draw(painter);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves no half-written PNG.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "png") || !file.commit()) {
        std::fprintf(stderr, "vistrel-icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 for bad arguments, 1 when a directory or file cannot be written, and 0 when every
// size was written.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: vistrel-icons OUTDIR SIZE...\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // Takes only whole numbers from 1 to 1024; "32px" or "0" stops the run. Sizes already
        // written stay on disk.
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "vistrel-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = outDir + QLatin1Char('/') + QString::number(size);
        if (!QDir().mkpath(dir))
            return 1;
        // The file icon is written only if the program icon was written first.
        if (!write(dir + QStringLiteral("/vistrel.png"), size, drawProgram) ||
            !write(dir + QStringLiteral("/application-x-kbm-wallpaper.png"), size, drawKbmFile))
            return 1;
    }
    return 0;
}
