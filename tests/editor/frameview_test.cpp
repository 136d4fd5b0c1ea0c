// The zoomed preview: pixel-for-pixel enlargement, only the visible part, scroll bars when it does not fit.

#include "editor/editorfixture.h"

#include <QComboBox>
#include <QScrollBar>

#include <cmath>

namespace vistrel::test {
namespace {

/// A frame whose every pixel differs from its neighbours.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 13 + x / 256) & 255, (x + 3 * y) & 255);
    }
    return image;
}

/// The frame index shown at drawn position @p z when @p n frame pixels are drawn over @p m: the one under its
/// centre.
int sourceOf(int z, int n, int m)
{
    return int(std::floor((z + 0.5) * n / m));
}

/**
 * Compares what @p view painted in its viewport with the frame enlarged pixel
 * for pixel; returns the number of pixels that differ (white outside the frame).
 */
int differences(FrameView &view, const QImage &frame)
{
    const QImage painted = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect target = view.frameRect();
    int wrong = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            QRgb expected = qRgb(255, 255, 255);
            if (target.contains(x, y))
                expected = frame.pixel(sourceOf(x - target.left(), frame.width(), target.width()),
                                       sourceOf(y - target.top(), frame.height(), target.height()));
            if ((painted.pixel(x, y) & 0xffffff) != (expected & 0xffffff))
                ++wrong;
        }
    }
    return wrong;
}

class FrameViewTest : public EditorTest {};

TEST_F(FrameViewTest, EveryZoomDrawsCrispPixels)
{
    const QImage picture = patterned(256, 64);
    auto window = newWindow();
    window->resize(900, 500);
    window->show();
    window->appendFrame(picture);
    const QImage shown = window->file()->frames().at(0);
    for (const char *zoom : {"100%", "120%", "140%", "180%", "200%", "300%", "400%", "Auto"}) {
        window->zoomBox->setCurrentText(QString::fromLatin1(zoom));
        QCoreApplication::processEvents();
        if (QString::fromLatin1(zoom) != "Auto") {
            const double factor = QString::fromLatin1(zoom).left(3).toInt() / 100.0;
            EXPECT_EQ(window->frameView->zoomedSize(),
                      QSize(int(std::lround(256 * factor)), int(std::lround(64 * factor))))
                << zoom;
        }
        EXPECT_EQ(differences(*window->frameView, shown), 0) << zoom;
    }
}

TEST_F(FrameViewTest, ScrollBarsAppearOnlyWhenTheZoomedFrameDoesNotFit)
{
    auto window = newWindow();
    window->resize(676, 304);
    window->show();
    window->appendFrame(patterned(256, 64));
    const QImage shown = window->file()->frames().at(0);
    FrameView &view = *window->frameView;

    struct Case {
        const char *zoom;
        int width;
        int height;
    };
    for (const Case c : {Case{"100%", 256, 64}, Case{"400%", 1024, 256}, Case{"Auto", 0, 0}}) {
        window->zoomBox->setCurrentText(QString::fromLatin1(c.zoom));
        QCoreApplication::processEvents();
        const QSize pane = view.viewport()->size();
        const QSize zoomed = view.zoomedSize();
        // The frame lies at (8, 11): it fits when its far edges do.
        EXPECT_EQ(view.horizontalScrollBar()->isVisible(), 8 + zoomed.width() > pane.width()) << c.zoom;
        EXPECT_EQ(view.verticalScrollBar()->isVisible(), 11 + zoomed.height() > pane.height()) << c.zoom;
        if (c.width > 0) {
            EXPECT_EQ(zoomed, QSize(c.width, c.height)) << c.zoom;
        }
    }

    // At 400 % the frame is wider than the pane: scrolled to the end, its last column is in view.
    window->zoomBox->setCurrentText(QStringLiteral("400%"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.horizontalScrollBar()->isVisible());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.frameRect().right(), view.viewport()->width() - 1);
    EXPECT_EQ(differences(view, shown), 0);
}

TEST_F(FrameViewTest, AHugeFrameAtFourHundredPercentDrawsOnlyWhatIsVisible)
{
    const QImage huge = patterned(4096, 4096);
    FrameView view;
    view.resize(320, 200);
    view.show();
    view.setImage(huge);
    view.setZoomedSize(QSize(4 * 4096, 4 * 4096));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.horizontalScrollBar()->isVisible());
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());
    for (const QPoint scroll :
         {QPoint(0, 0), QPoint(8191, 4099),
          QPoint(view.horizontalScrollBar()->maximum(), view.verticalScrollBar()->maximum())}) {
        view.horizontalScrollBar()->setValue(scroll.x());
        view.verticalScrollBar()->setValue(scroll.y());
        EXPECT_EQ(differences(view, huge), 0) << scroll.x() << "," << scroll.y();
    }
    // The image is kept as given, not enlarged.
    EXPECT_EQ(view.image().size(), huge.size());
    EXPECT_EQ(view.image().constBits(), huge.constBits());
}

} // namespace
} // namespace vistrel::test
