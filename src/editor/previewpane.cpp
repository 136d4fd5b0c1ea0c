/*
 * Builds the preview side of the window: a header, a play tool bar that holds the given actions, a
 * hidden warning bar, and a white client area hosting a FrameView. The zoom choice and frame
 * counter are separate children placed at fixed coordinates over the play bar. setFrameSize
 * records the frame's natural size, which the percentage zooms scale. "Auto" instead fits the
 * view's current zoomed aspect into the client area, and an event filter on the client area reruns
 * it on each resize. showFrame and clearFrame update the view and the counter together.
 */
#include "editor/previewpane.h"

#include "core/limits.h"
#include "editor/frameview.h"
#include "editor/kbmicons.h"
#include "editor/panebars.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace vistrel {

const QString PreviewPane::WarningTenWallpapers =
    QStringLiteral("Warning: The selected device will not support more than %1 wallpapers!")
        .arg(Limits::MaxWallpapers);
const QString PreviewPane::WarningTooManyFrames =
    QStringLiteral("Warning: Too many frames added! Do not add more than %1.").arg(Limits::MaxFrames);

namespace {

const QColor WarningColour(255, 255, 170);

/// Rounds to the nearest integer, halves to the even neighbour.
int roundEven(double value)
{
    // std::nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyint(value));
}

} // namespace

PreviewPane::PreviewPane(QAction *play, QAction *stop, QAction *deviceColours, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    topPanel = makePaneHeader(this, QStringLiteral("Preview"), &previewCaption);
    layout->addWidget(topPanel);
    playToolBar = makePaneToolBar(this, Qt::ToolButtonTextBesideIcon);
    playToolBar->addAction(play);
    playToolBar->addAction(stop);
    auto *spacer = new QWidget(playToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    playToolBar->addWidget(spacer);
    playToolBar->addAction(deviceColours);
    layout->addWidget(playToolBar);
    createWarning();
    layout->addWidget(warningPanel);
    createClient();
    layout->addWidget(clientArea, 1);
    createZoomAndCounter();
}

void PreviewPane::createWarning()
{
    warningPanel = new QFrame(this);
    warningPanel->setObjectName(QStringLiteral("warningBar"));
    warningPanel->setFixedHeight(25);
    warningPanel->setAutoFillBackground(true);
    QPalette palette = warningPanel->palette();
    palette.setColor(QPalette::Window, WarningColour);
    warningPanel->setPalette(palette);
    warningPanel->setToolTip(QStringLiteral("Warning"));
    warningIcon = new QLabel(warningPanel);
    warningIcon->setPixmap(kbmIcon(KbmIcon::Warning).pixmap(16, 16));
    warningIcon->setGeometry(4, 5, 16, 16);
    warningLabel = new QLabel(WarningTenWallpapers, warningPanel);
    warningLabel->setObjectName(QStringLiteral("warningLabel"));
    warningLabel->move(24, 6);
    warningLabel->adjustSize();
    warningPanel->hide();
}

void PreviewPane::createClient()
{
    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("previewArea"));
    clientArea->setAutoFillBackground(true);
    QPalette palette = clientArea->palette();
    palette.setColor(QPalette::Window, Qt::white);
    clientArea->setPalette(palette);
    clientArea->setMinimumSize(150, 120);
    // The filter lets a resize of the client area refit the frame while Auto is chosen.
    clientArea->installEventFilter(this);
    frameView = new FrameView(clientArea);
    frameView->setObjectName(QStringLiteral("preview"));
    // This placeholder size also sets the aspect that Auto uses before any frame size is given.
    frameView->setZoomedSize(QSize(256, 64));
    auto *clientLayout = new QVBoxLayout(clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(frameView);
}

void PreviewPane::createZoomAndCounter()
{
    // Zoom choice and counter lie over the play bar.
    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("zoomChoice"));
    zoomBox->setEditable(false);
    zoomBox->addItems({QStringLiteral("Auto"), QStringLiteral("100%"), QStringLiteral("120%"),
                       QStringLiteral("140%"), QStringLiteral("180%"), QStringLiteral("200%"),
                       QStringLiteral("300%"), QStringLiteral("400%")});
    zoomBox->setGeometry(122, 18, 71, 21);
    // 100% is the default. Because the signal is connected only at the end, setting the index here
    // does not run updateZoom.
    zoomBox->setCurrentIndex(1);
    zoomBox->raise();
    counterPanel = new QWidget(this);
    counterPanel->setGeometry(198, 18, 73, 21);
    counterLabel = new QLabel(QStringLiteral("0"), counterPanel);
    counterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counterLabel->setGeometry(0, 0, 26, 21);
    counterSeparator = new QLabel(QStringLiteral("/"), counterPanel);
    counterSeparator->setAlignment(Qt::AlignCenter);
    counterSeparator->setGeometry(28, 0, 12, 21);
    counterTotalLabel = new QLabel(QStringLiteral("0"), counterPanel);
    counterTotalLabel->setGeometry(42, 0, 31, 21);
    counterPanel->raise();
    connect(zoomBox, &QComboBox::currentIndexChanged, this, &PreviewPane::updateZoom);
}

void PreviewPane::setFrameSize(QSize size)
{
    frameSize = size;
    // The view is set to the natural size; the current zoom choice is applied only when updateZoom
    // runs.
    frameView->setZoomedSize(size);
}

void PreviewPane::showFrame(const QImage &image, int number, int count)
{
    frameView->setImage(image);
    counterLabel->setText(QString::number(number));
    counterTotalLabel->setText(QString::number(count));
}

void PreviewPane::clearFrame()
{
    frameView->clear();
    counterLabel->setText(QStringLiteral("0"));
    counterTotalLabel->setText(QStringLiteral("0"));
}

void PreviewPane::showWarning(int frameCount)
{
    // Up to MaxWallpapers frames the bar stays hidden. Above that, the wallpaper warning is shown
    // up to MaxFrames, and the too-many-frames warning beyond it.
    if (frameCount <= Limits::MaxWallpapers) {
        warningPanel->hide();
        return;
    }
    warningLabel->setText(frameCount <= Limits::MaxFrames ? WarningTenWallpapers : WarningTooManyFrames);
    // The label is placed by hand, so it is resized to fit the new text.
    warningLabel->adjustSize();
    warningPanel->show();
}

void PreviewPane::updateZoom()
{
    const QString zoom = zoomBox->currentText();
    int width = frameView->zoomedSize().width();
    int height = frameView->zoomedSize().height();
    // Auto keeps the aspect of the current zoomed size and leaves an 8 pixel margin on each side.
    // Example: 256x64 in a 300x200 area gives 284x71; in a 300x60 area the height limit applies,
    // giving 176x44.
    if (zoom == QStringLiteral("Auto")) {
        const int w0 = width;
        const int h0 = height;
        // Stops a division by zero when the view's size is empty.
        if (w0 <= 0 || h0 <= 0)
            return;
        width = clientArea->width() - 16;
        height = roundEven(double(h0) * width / w0);
        if (clientArea->height() - 16 < height) {
            height = clientArea->height() - 16;
            width = roundEven(double(w0) * height / h0);
        }
        // Stops when the client area is smaller than its 16 pixel margin.
        if (width < 0 || height < 0)
            return;
    } else {
        bool ok = false;
        // The first three characters of "120%" give 120 and a factor of 1.2. Example: a 128x32
        // frame at 140% becomes 179x45.
        const double factor = zoom.left(3).toInt(&ok) / 100.0;
        if (!ok)
            return;
        height = roundEven(frameSize.height() * factor);
        width = roundEven(frameSize.width() * factor);
    }
    frameView->setZoomedSize(QSize(width, height));
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == clientArea && event->type() == QEvent::Resize && zoomBox &&
        zoomBox->currentText() == QStringLiteral("Auto"))
        updateZoom();
    return QWidget::eventFilter(watched, event);
}

} // namespace vistrel
