#include "editor/previewpane.h"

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
    QStringLiteral("Warning: The selected device will not support more than 10 wallpapers!");
const QString PreviewPane::WarningTooManyFrames =
    QStringLiteral("Warning: Too many frames added! Do not add more than 42.");

namespace {

const QColor WarningColour(255, 255, 170);

/// Rounds to the nearest integer, halves to the even neighbour.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

PreviewPane::PreviewPane(QAction *play, QAction *stop, QAction *deviceColours, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pTop = makePaneHeader(this, QStringLiteral("Preview"), &lplPreview);
    layout->addWidget(pTop);
    tbPlay = makePaneToolBar(this, Qt::ToolButtonTextBesideIcon);
    tbPlay->addAction(play);
    tbPlay->addAction(stop);
    auto *spacer = new QWidget(tbPlay);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbPlay->addWidget(spacer);
    tbPlay->addAction(deviceColours);
    layout->addWidget(tbPlay);
    createWarning();
    layout->addWidget(pWarning);
    createClient();
    layout->addWidget(pClient, 1);
    createZoomAndCounter();
}

void PreviewPane::createWarning()
{
    pWarning = new QFrame(this);
    pWarning->setObjectName(QStringLiteral("warningBar"));
    pWarning->setFixedHeight(25);
    pWarning->setAutoFillBackground(true);
    QPalette palette = pWarning->palette();
    palette.setColor(QPalette::Window, WarningColour);
    pWarning->setPalette(palette);
    pWarning->setToolTip(QStringLiteral("Warning"));
    imgWarning = new QLabel(pWarning);
    imgWarning->setPixmap(kbmIcon(KbmIcon::Warning).pixmap(16, 16));
    imgWarning->setGeometry(4, 5, 16, 16);
    lblWarning = new QLabel(WarningTenWallpapers, pWarning);
    lblWarning->setObjectName(QStringLiteral("warningLabel"));
    lblWarning->move(24, 6);
    lblWarning->adjustSize();
    pWarning->hide();
}

void PreviewPane::createClient()
{
    pClient = new QWidget(this);
    pClient->setObjectName(QStringLiteral("previewArea"));
    pClient->setAutoFillBackground(true);
    QPalette palette = pClient->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pClient->setPalette(palette);
    pClient->setMinimumSize(150, 120);
    pClient->installEventFilter(this);
    imgPreview = new FrameView(pClient);
    imgPreview->setObjectName(QStringLiteral("preview"));
    imgPreview->setZoomedSize(QSize(256, 64));
    auto *clientLayout = new QVBoxLayout(pClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(imgPreview);
}

void PreviewPane::createZoomAndCounter()
{
    // Zoom choice and counter lie over the play bar.
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("zoomChoice"));
    cboZoom->setEditable(false);
    cboZoom->addItems({QStringLiteral("Auto"), QStringLiteral("100%"), QStringLiteral("120%"),
                       QStringLiteral("140%"), QStringLiteral("180%"), QStringLiteral("200%"),
                       QStringLiteral("300%"), QStringLiteral("400%")});
    cboZoom->setGeometry(122, 18, 71, 21);
    cboZoom->setCurrentIndex(1);
    cboZoom->raise();
    pCnt = new QWidget(this);
    pCnt->setGeometry(198, 18, 73, 21);
    lblLeft = new QLabel(QStringLiteral("0"), pCnt);
    lblLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblLeft->setGeometry(0, 0, 26, 21);
    lblSpace = new QLabel(QStringLiteral("/"), pCnt);
    lblSpace->setAlignment(Qt::AlignCenter);
    lblSpace->setGeometry(28, 0, 12, 21);
    lblRight = new QLabel(QStringLiteral("0"), pCnt);
    lblRight->setGeometry(42, 0, 31, 21);
    pCnt->raise();
    connect(cboZoom, &QComboBox::currentIndexChanged, this, &PreviewPane::updateZoom);
}

void PreviewPane::setFrameSize(QSize size)
{
    frameSize = size;
    imgPreview->setZoomedSize(size);
}

void PreviewPane::showFrame(const QImage &image, int number, int count)
{
    imgPreview->setImage(image);
    lblLeft->setText(QString::number(number));
    lblRight->setText(QString::number(count));
}

void PreviewPane::clearFrame()
{
    imgPreview->clear();
    lblLeft->setText(QStringLiteral("0"));
    lblRight->setText(QStringLiteral("0"));
}

void PreviewPane::showWarning(int frameCount)
{
    if (frameCount <= 10) {
        pWarning->hide();
        return;
    }
    lblWarning->setText(frameCount <= 42 ? WarningTenWallpapers : WarningTooManyFrames);
    lblWarning->adjustSize();
    pWarning->show();
}

void PreviewPane::updateZoom()
{
    const QString zoom = cboZoom->currentText();
    int width = imgPreview->zoomedSize().width();
    int height = imgPreview->zoomedSize().height();
    if (zoom == QStringLiteral("Auto")) {
        const int w0 = width;
        const int h0 = height;
        if (w0 <= 0 || h0 <= 0)
            return;
        width = pClient->width() - 16;
        height = roundEven(double(h0) * width / w0);
        if (pClient->height() - 16 < height) {
            height = pClient->height() - 16;
            width = roundEven(double(w0) * height / h0);
        }
        if (width < 0 || height < 0)
            return;
    } else {
        bool ok = false;
        const double factor = zoom.left(3).toInt(&ok) / 100.0;
        if (!ok)
            return;
        height = roundEven(frameSize.height() * factor);
        width = roundEven(frameSize.width() * factor);
    }
    imgPreview->setZoomedSize(QSize(width, height));
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pClient && event->type() == QEvent::Resize && cboZoom &&
        cboZoom->currentText() == QStringLiteral("Auto"))
        updateZoom();
    return QWidget::eventFilter(watched, event);
}

} // namespace vistrel
