#include "addpicture/addpicturedialog.h"

#include "movie/moviereader.h"
#include "core/filedialogs.h"
#include "core/helptopic.h"
#include "core/messages.h"
#include "widgets/progresswindow.h"
#include "imaging/cropgeometry.h"
#include "addpicture/dialogparts.h"
#include "addpicture/picturewidget.h"
#include "addpicture/cropmarks.h"
#include "addpicture/movierangebar.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"
#include "format/devicecolours.h"
#include "format/dither.h"
#include "format/raster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace vistrel {

QString SourceFileName;
bool AddingPicture = true;
MovieReader *SourceMovie = nullptr;

namespace {

const QColor GuideColor(0xC0, 0xC0, 0xC0);
const QColor ReadOnlyFieldColor(0xEE, 0xEE, 0xEE);

/// A 2-pixel line of the bracket between the size fields, the check box and Set.
void makeLine(QWidget *parent, QRect bounds)
{
    auto *line = new QFrame(parent);
    line->setGeometry(bounds);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
}

QSpinBox *makeSpin(QWidget *parent, QPoint at, const QString &hint, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setGeometry(QRect(at, QSize(73, 22)));
    spin->setRange(minimum, maximum);
    spin->setValue(0);
    spin->setEnabled(false);
    setHint(spin, hint);
    return spin;
}

/// Shows what @p movie met in its last open() or frame(), one error box each, in order.
void showMovieErrors(const MovieReader &movie)
{
    for (const MovieError &error : movie.errors())
        Messages::error(error.message());
}

/// Frame @p index of @p movie, after the boxes of whatever fetching it met.
QImage fetchFrame(MovieReader &movie, int index)
{
    QImage frame = movie.frame(index);
    showMovieErrors(movie);
    return frame;
}

} // namespace

bool OpenPictureFile(QWidget *parent)
{
    FileDialogRequest request;
    request.filter = pictureOpenFilter();
    const std::optional<QString> path = FileDialogs::current().openFile(parent, request);
    if (!path)
        return false;
    SourceFileName = *path;
    // Whatever cannot be read (a name typed by hand included) is refused here:
    // the dialog would otherwise show nothing and add a black frame.
    if (loadPictureFile(*path).isNull()) {
        Messages::error(QStringLiteral("Could not load selected image. It probably is corrupt."));
        return false;
    }
    return true;
}

bool OpenMovieFile(QWidget *parent)
{
    FileDialogRequest request;
    request.filter = movieOpenFilter();
    const std::optional<QString> path = FileDialogs::current().openFile(parent, request);
    if (!path)
        return false;
    SourceFileName = *path;
    // The document window frees the reader and empties SourceMovie after each
    // command; one still held here is a leftover nobody else uses.
    delete SourceMovie;
    SourceMovie = new MovieReader();
    // A movie without an index is read through once: show how far, and keep the window alive.
    QPointer<ProgressWindow> progress;
    SourceMovie->OnProgress = [&progress, parent](int position, int max, const QString &text) {
        if (!progress) {
            progress = new ProgressWindow(parent);
            progress->SetMax(max);
            progress->SetActionText(text);
            progress->showCentred();
        }
        progress->SetPosition(position);
    };
    const bool opened = SourceMovie->open(*path);
    SourceMovie->OnProgress = nullptr;
    // Shown while the progress window, if any, is still up.
    showMovieErrors(*SourceMovie);
    if (progress) {
        progress->close();
        delete progress.data();
    }
    return opened;
}

AddPictureDialog::AddPictureDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Add Picture"));
    setHelpTopic(this, HelpTopic::AddPicture);
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    setFont(font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DialogColor);
    setPalette(palette);
    buildLayout();
    resize(653, 557);
    FormCreate();
}

AddPictureDialog::~AddPictureDialog()
{
    marks.reset();
}

void AddPictureDialog::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pClient = makePanel(this, DialogColor, "pClient");
    imgGrid = new PictureWidget(pClient);
    imgGrid->setObjectName(QStringLiteral("imgGrid"));
    imgGrid->SetTransparent(true);
    imgPic = new PictureWidget(pClient);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    // The picture's own pixels, none drawn see-through: the preview shows what Apply cuts.
    imgPic->SetTransparent(false);
    imgPic->setCursor(Qt::PointingHandCursor);
    imgPic->setGeometry(0, 0, 0, 0);
    imgPic->raise();
    pClient->installEventFilter(this);
    imgGrid->installEventFilter(this);
    root->addWidget(pClient, 1);

    pMovie = new MovieRangeBar(this);
    pMovie->OnShowFrame = [this](int index) { ShowMovieFrame(index); };
    root->addWidget(pMovie);

    pBottom = makePanel(this, BarColor, "pBottom");
    pBottom->setFixedHeight(81);
    auto *bottomLayout = new QHBoxLayout(pBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    root->addWidget(pBottom);

    pLeft = makePanel(pBottom, DialogColor, "pLeft");
    setHint(pLeft, QStringLiteral("Target Cropping Bar"));
    auto *leftLayout = new QVBoxLayout(pLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    pPreview = makeStrip(pLeft, QStringLiteral("Preview (Cropping) Control"), "pPreview", true);
    leftLayout->addWidget(pPreview);
    leftLayout->addStretch(1);
    bottomLayout->addWidget(pLeft, 1);

    lblX = makeLabel(pLeft, QStringLiteral("X:"), {8, 24});
    lblY = makeLabel(pLeft, QStringLiteral("Y:"), {8, 48});
    spX = makeSpin(pLeft, {24, 24}, QStringLiteral("set left"), -MaxPictureOffset, MaxPictureOffset);
    spY = makeSpin(pLeft, {24, 48}, QStringLiteral("set top"), -MaxPictureOffset, MaxPictureOffset);
    lblW = makeLabel(pLeft, QStringLiteral("W:"), {104, 24});
    lblH = makeLabel(pLeft, QStringLiteral("H:"), {104, 48});
    spW = makeSpin(pLeft, {128, 24}, QStringLiteral("set width"), -MaxPictureSide, MaxPictureSide);
    spH = makeSpin(pLeft, {128, 48}, QStringLiteral("set height"), -MaxPictureSide, MaxPictureSide);
    for (QSpinBox *spin : {spX, spY, spW, spH})
        spin->installEventFilter(this);
    btnFit =
        makeButton(pLeft, QStringLiteral("Fit"),
                   QStringLiteral("show the whole picture in the target window, keeping its proportions"),
                   {348, 24, 49, 22});
    btnFill =
        makeButton(pLeft, QStringLiteral("Fill"),
                   QStringLiteral("cover the whole target window with the picture, keeping its proportions"),
                   {348, 48, 49, 22});
    makeLine(pLeft, {201, 34, 12, 2}); // shp1: from W
    makeLine(pLeft, {201, 58, 12, 2}); // shp2: from H
    makeLine(pLeft, {211, 34, 2, 26}); // shp3: joins them
    makeLine(pLeft, {211, 46, 13, 2}); // shp4: to the check box
    makeLine(pLeft, {240, 46, 16, 2}); // Shape1: check box to Set
    chkProp = new QCheckBox(pLeft);
    chkProp->setGeometry(224, 39, 16, 16);
    setHint(chkProp, QStringLiteral("enable/disable proportional resize"));
    chkProp->setEnabled(false);
    btnSetSize = makeButton(pLeft, QStringLiteral("&Set"), QStringLiteral("apply size and position changes"),
                            {256, 35, 81, 25});
    btnSetSize->setEnabled(false);

    pRight = makePanel(pBottom, BarColor, "pRight");
    pRight->setFixedWidth(198);
    auto *rightLayout = new QVBoxLayout(pRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    pComplete = makeStrip(pRight, QStringLiteral("Complete"), "pComplete", false);
    rightLayout->addWidget(pComplete);
    rightLayout->addStretch(1);
    bottomLayout->addWidget(pRight);
    btnCancel = makeButton(pRight, QStringLiteral("&Cancel"), QStringLiteral("abort adding image(s)"),
                           {21, 36, 81, 25});
    btnApply = makeButton(pRight, QStringLiteral("&Apply"), QStringLiteral("add image(s) to the kbm now"),
                          {109, 36, 81, 25});
    btnApply->setDefault(true);
    // How Apply brings the colours to 12 bits; above the buttons, out of the way.
    lblDither = makeLabel(pRight, QStringLiteral("Dithering:"), {21, 19});
    cboDither = new QComboBox(pRight);
    cboDither->setObjectName(QStringLiteral("cboDither"));
    cboDither->addItems(
        {QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    cboDither->setGeometry(85, 16, 105, 19);
    setHint(cboDither, QStringLiteral("how the colours of the frames are brought to 12 bits"));
    lblDither->setBuddy(cboDither);

    connect(imgPic, &PictureWidget::clicked, this, &AddPictureDialog::ControlClick);
    connect(imgPic, &PictureWidget::mouseMoved, this, &AddPictureDialog::imgPicMouseMove);
    connect(imgGrid, &PictureWidget::clicked, this, &AddPictureDialog::ReleaseMarks);
    connect(spW, &QSpinBox::valueChanged, this, &AddPictureDialog::spWChange);
    connect(spH, &QSpinBox::valueChanged, this, &AddPictureDialog::spHChange);
    connect(chkProp, &QCheckBox::clicked, this, &AddPictureDialog::chkPropClick);
    connect(btnSetSize, &QPushButton::clicked, this, &AddPictureDialog::btnSetSizeClick);
    connect(btnFit, &QPushButton::clicked, this, &AddPictureDialog::btnFitClick);
    connect(btnFill, &QPushButton::clicked, this, &AddPictureDialog::btnFillClick);
    connect(btnCancel, &QPushButton::clicked, this, &AddPictureDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, &AddPictureDialog::btnApplyClick);
    connect(cboDither, &QComboBox::currentIndexChanged, this, &AddPictureDialog::PaintPicture);
}

void AddPictureDialog::FormCreate()
{
    // Showing the first movie frame lets events run: the shared values may
    // change meanwhile, the dialog goes on with what it was created for.
    addingPicture = AddingPicture;
    movie = addingPicture ? nullptr : SourceMovie;
    if (addingPicture) {
        SourceBitmap = loadPictureFile(SourceFileName);
        pMovie->setEnabled(false);
        pMovie->hide();
    } else {
        pMovie->setEnabled(true);
        pMovie->show();
        pMovie->SetFrameCount(movie ? movie->FrameCount() : 0);
        ShowMovieFrame(0);
    }
}

void AddPictureDialog::SetDocumentFrameCount(int count)
{
    pMovie->SetDocumentFrameCount(count);
}

void AddPictureDialog::setDeviceColours(bool on)
{
    if (deviceColoursOn == on)
        return;
    deviceColoursOn = on;
    PaintPicture();
}

Dithering AddPictureDialog::dithering() const
{
    return Dithering(std::clamp(cboDither->currentIndex(), 0, int(Dithering::Diffusion)));
}

void AddPictureDialog::setDithering(Dithering method)
{
    cboDither->setCurrentIndex(int(method));
}

void AddPictureDialog::SetFrameWidth(int value)
{
    frameWidth = value;
}

void AddPictureDialog::SetFrameHeight(int value)
{
    frameHeight = value;
}

std::unique_ptr<FrameList> AddPictureDialog::takeFrames()
{
    return std::move(frames);
}

QPoint AddPictureDialog::TargetOrigin() const
{
    return CropGeometry::targetOrigin(imgGrid->size(), QSize(frameWidth, frameHeight));
}

void AddPictureDialog::CalcGuides()
{
    const int gw = imgGrid->width();
    const int gh = imgGrid->height();
    const QPoint origin = TargetOrigin();
    const int gx = origin.x();
    const int gy = origin.y();
    Guides[0] = QLine(0, gy - 1, gw, gy - 1);
    Guides[1] = QLine(0, gy + frameHeight, gw, gy + frameHeight);
    Guides[2] = QLine(gx - 1, 0, gx - 1, gh);
    Guides[3] = QLine(gx + frameWidth, 0, gx + frameWidth, gh);
}

void AddPictureDialog::DrawGrid()
{
    imgGrid->Clear();
    CalcGuides();
    const int gw = imgGrid->width();
    const int gh = imgGrid->height();
    if (gw <= 0 || gh <= 0)
        return;
    QImage grid(gw, gh, FrameFormat);
    if (grid.isNull())
        return;
    grid.fill(Qt::white);
    {
        QPainter painter(&grid);
        painter.setPen(QPen(GuideColor, 1, Qt::DashDotLine));
        for (const QLine &guide : Guides)
            painter.drawLine(guide);
        QFont font(QStringLiteral("Verdana"));
        font.setPointSize(14);
        painter.setFont(font);
        const QString title = QStringLiteral("Cropping");
        const QFontMetrics metrics(font, &grid);
        painter.drawText(gw / 2 - metrics.horizontalAdvance(title) / 2, 10 + metrics.ascent(), title);
    }
    imgGrid->SetPicture(grid);
}

void AddPictureDialog::ApplyFrameSize()
{
    const QPoint origin = TargetOrigin();
    imgPic->setGeometry(origin.x(), origin.y(), frameWidth, frameHeight);
}

QRect AddPictureDialog::visiblePart() const
{
    return QRect(-imgPic->pos(), pClient->size()).intersected(imgPic->rect());
}

void AddPictureDialog::UpdatePicture()
{
    const QSize size = imgPic->size();
    const QRect visible = visiblePart();
    if (size.isEmpty() || visible.isEmpty()) {
        ScaledBitmap = QImage();
        WorkBitmap = QImage();
        PreviewOrigin = QPoint();
        imgPic->Clear();
        return;
    }
    // Only what the picture area can show is scaled, however large the picture
    // is made. An empty source (an undeliverable movie frame) shows black.
    ScaledBitmap = SourceBitmap.isNull() ? newFrameBitmap(visible.width(), visible.height())
                                         : resampleRegion(SourceBitmap, size, visible);
    PreviewOrigin = visible.topLeft();
    PaintPicture();
}

namespace {

/// Halves the brightness of every pixel of @p image outside @p keep.
void dimOutside(QImage &image, QRect keep)
{
    keep = keep.intersected(image.rect());
    const auto dim = [](QRgb *from, QRgb *to) {
        for (QRgb *pixel = from; pixel < to; ++pixel)
            *pixel = 0xFF000000u | ((*pixel >> 1) & 0x7F7F7Fu);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (keep.isEmpty() || y < keep.top() || y > keep.bottom()) {
            dim(line, line + image.width());
        } else {
            dim(line, line + keep.left());
            dim(line + keep.right() + 1, line + image.width());
        }
    }
}

/// Copies the part of @p frame that lies inside @p target onto @p image, frame pixel (0, 0) at target's
/// corner.
void drawFrameInto(QImage &image, const QImage &frame, QPoint target)
{
    const QRect inside = QRect(target, frame.size()).intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(frame.constScanLine(y - target.y())) +
                         (inside.left() - target.x());
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y)) + inside.left();
        std::copy(in, in + inside.width(), out);
    }
}

} // namespace

void AddPictureDialog::PaintPicture()
{
    WorkBitmap = ScaledBitmap.isNull() ? QImage() : ScaledBitmap.copy();
    if (!WorkBitmap.isNull()) {
        // Picture-area coordinates to preview coordinates.
        const QPoint shift = -(imgPic->pos() + PreviewOrigin);
        dimOutside(WorkBitmap, QRect(TargetOrigin() + shift, QSize(frameWidth, frameHeight)));
        // The target window shows the frame exactly as Apply cuts it (as far
        // as the picture area shows it). The whole frame is cut: dithering
        // depends on the place of a pixel in the frame and on its neighbours.
        const QRect crop = frameCrop();
        if (crop.intersects(QRect(PreviewOrigin, WorkBitmap.size()))) {
            QImage frame = cutFrame(ScaledBitmap, PreviewOrigin, crop);
            if (deviceColoursOn && !frame.isNull())
                frame = toDithered(frame, dithering());
            if (!frame.isNull())
                drawFrameInto(WorkBitmap, frame, crop.topLeft() - PreviewOrigin);
        }
        QPainter painter(&WorkBitmap);
        // Inverting along a dash-dot pattern keeps the guides visible on any picture.
        painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QLine &guide : Guides)
            painter.drawLine(guide.translated(shift));
    }
    imgPic->SetPicture(WorkBitmap, PreviewOrigin);
    imgPic->repaint();
}

QRect AddPictureDialog::frameCrop() const
{
    return CropGeometry::cropRect(imgPic->geometry(), TargetOrigin(), QSize(frameWidth, frameHeight));
}

QImage AddPictureDialog::cutFrame(const QImage &part, QPoint partOrigin, QRect crop) const
{
    return CropGeometry::cut(part, crop.translated(-partOrigin));
}

QImage AddPictureDialog::CaptureFrame(const QImage &source) const
{
    const QRect crop = frameCrop();
    // Only the part of the scaled picture inside the target window is computed.
    const QRect needed = crop.intersected(imgPic->rect());
    if (source.isNull() || needed.isEmpty())
        return cutFrame(QImage(), QPoint(), crop); // nothing of the picture in the window: black
    const QImage part = resampleRegion(source, imgPic->size(), needed);
    if (part.isNull())
        return QImage();
    return cutFrame(part, needed.topLeft(), crop);
}

void AddPictureDialog::setSpinValue(QSpinBox *box, int value)
{
    box->setValue(value);
}

void AddPictureDialog::ControlClick()
{
    if (marks) {
        marks.reset();
        return;
    }
    marks = std::make_unique<CropMarks>(imgPic);
    marks->OnSizeChange = [this](QWidget *sender, int t, int l, int w, int h) {
        SizeChange(sender, t, l, w, h);
    };
    marks->OnMove = [this](QWidget *sender, int t, int l, int w, int h) {
        PositionChange(sender, t, l, w, h);
    };
    marks->OnOriginalSize = [this](QWidget *sender) { RestoreOriginalSize(sender); };
    marks->OnAfterResize = [this](QWidget *sender) { AfterResize(sender); };
    for (QSpinBox *spin : {spX, spY, spW, spH})
        spin->setEnabled(true);
    setSpinValue(spX, imgPic->x());
    setSpinValue(spY, imgPic->y());
    setSpinValue(spW, imgPic->width());
    setSpinValue(spH, imgPic->height());
    LastWidth = spW->value();
    LastHeight = spH->value();
    btnSetSize->setEnabled(true);
    chkProp->setEnabled(true);
}

void AddPictureDialog::ReleaseMarks()
{
    if (!marks)
        return;
    marks.reset();
    for (QSpinBox *spin : {spX, spY, spW, spH}) {
        spin->setEnabled(false);
        setSpinValue(spin, 0);
    }
    LastWidth = 0;
    LastHeight = 0;
    btnSetSize->setEnabled(false);
    chkProp->setEnabled(false);
}

void AddPictureDialog::SizeChange(QWidget *Sender, int Top, int Left, int Width, int Height)
{
    if (Sender != imgPic)
        return;
    setSpinValue(spX, Left);
    setSpinValue(spY, Top);
    LastHeight = Height;
    LastWidth = Width;
    setSpinValue(spW, Width);
    setSpinValue(spH, Height);
    for (QSpinBox *spin : {spX, spY, spW, spH})
        spin->repaint();
    UpdatePicture();
}

void AddPictureDialog::PositionChange(QWidget *, int Top, int Left, int, int)
{
    setSpinValue(spX, Left);
    setSpinValue(spY, Top);
    spX->repaint();
    spY->repaint();
    UpdatePicture();
}

void AddPictureDialog::AfterResize(QWidget *Sender)
{
    if (Sender == imgPic)
        UpdatePicture();
}

void AddPictureDialog::RestoreOriginalSize(QWidget *)
{
    const QPoint origin = TargetOrigin();
    imgPic->move(origin);
    if (marks)
        marks->SetBounds(origin.y(), origin.x(), SourceBitmap.width(), SourceBitmap.height());
}

void AddPictureDialog::btnSetSizeClick()
{
    if (spW->value() < CropMarks::MinimumSize || spH->value() < CropMarks::MinimumSize) {
        Messages::information(QStringLiteral("Please set H and W values higher than 19 pixels!"));
        return;
    }
    if (marks)
        marks->SetBounds(spY->value(), spX->value(), spW->value(), spH->value());
}

void AddPictureDialog::btnFitClick()
{
    placeWithAspect(false);
}

void AddPictureDialog::btnFillClick()
{
    placeWithAspect(true);
}

void AddPictureDialog::placeWithAspect(bool cover)
{
    if (SourceBitmap.isNull() || frameWidth <= 0 || frameHeight <= 0)
        return;
    const double sw = SourceBitmap.width();
    const double sh = SourceBitmap.height();
    const double scale =
        cover ? std::max(frameWidth / sw, frameHeight / sh) : std::min(frameWidth / sw, frameHeight / sh);
    // Sizes beyond what a picture may be scaled to are cut back to it.
    const double most = CropGeometry::MaxPlacementSide;
    const int width = int(std::lround(std::clamp(sw * scale, 1.0, most)));
    const int height = int(std::lround(std::clamp(sh * scale, 1.0, most)));
    if (!marks)
        ControlClick();
    const QPoint origin = TargetOrigin();
    marks->SetBounds(origin.y() + (frameHeight - height) / 2, origin.x() + (frameWidth - width) / 2, width,
                     height);
}

void AddPictureDialog::chkPropClick()
{
    const bool ticked = chkProp->isChecked();
    for (QSpinBox *spin : {spW, spH}) {
        // Only typing is blocked: the spin buttons and arrow keys still step.
        if (auto *edit = spin->findChild<QLineEdit *>())
            edit->setReadOnly(ticked);
        QPalette palette = spin->palette();
        palette.setColor(QPalette::Base, ticked ? ReadOnlyFieldColor : QColor(Qt::white));
        spin->setPalette(palette);
    }
}

namespace {

/// @p value rounded to the nearest integer, halves to even; false when it is no int.
bool roundToInt(double value, int &result)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < double(INT_MIN) || rounded > double(INT_MAX))
        return false;
    result = int(rounded);
    return true;
}

} // namespace

void AddPictureDialog::spWChange()
{
    if (!chkProp->isChecked() || spW->value() == LastWidth || LastWidth == 0 || LastHeight == 0)
        return;
    const double ratio = double(LastWidth) / double(LastHeight);
    int height = 0;
    if (roundToInt(double(spW->value()) / ratio, height))
        spH->setValue(height);
}

void AddPictureDialog::spHChange()
{
    if (!chkProp->isChecked() || spH->value() == LastHeight || LastWidth == 0 || LastHeight == 0)
        return;
    const double ratio = double(LastWidth) / double(LastHeight);
    int width = 0;
    if (roundToInt(double(spH->value()) * ratio, width))
        spW->setValue(width);
}

void AddPictureDialog::btnApplyClick()
{
    int first = 0;
    int last = 0;
    if (!addingPicture) {
        // Declining keeps the dialog open with nothing captured.
        if (!pMovie->PrepareCapture())
            return;
        first = pMovie->RangeStart;
        last = pMovie->RangeEnd;
    }

    setEnabled(false);
    QPointer<ProgressWindow> progress;
    try {
        frames = std::make_unique<FrameList>();
        progress = new ProgressWindow(this);
        progress->showCentred();
        progress->SetMax(last - first);
        progress->SetActionText(QStringLiteral("Capturing Frames..."));
        progress->SetPosition(0);
        // A picture that could not be read gives no frame at all.
        if (addingPicture && SourceBitmap.isNull())
            throw std::runtime_error("no picture");
        for (int i = first; i <= last; ++i) {
            progress->SetPosition(progress->GetPosition() + 1);
            if (!addingPicture) {
                // The preview follows the capture; events run in the progress step only.
                SourceBitmap = movie ? fetchFrame(*movie, i) : QImage();
                shownFrame = i;
                UpdatePicture();
            }
            QImage frame = CaptureFrame(SourceBitmap);
            // Dithered frames hold exactly the colours that are stored; without
            // dithering saving rounds them.
            if (frame.isNull() || (dithering() != Dithering::None && !applyDithering(frame, dithering())))
                throw std::bad_alloc();
            frames->Add(frame);
        }
    } catch (...) {
        Messages::error(QStringLiteral("Error while capturing the frames!"));
    }
    setEnabled(true);
    if (progress) {
        progress->close();
        delete progress.data();
    }
    accept();
}

void AddPictureDialog::ShowMovieFrame(int index)
{
    wantedFrame = index;
    // Called again while a frame is fetched: the loop below shows the latest
    // request next, so a burst of track bar moves shows the last one quickly.
    if (fetchingFrame)
        return;
    fetchingFrame = true;
    try {
        while (shownFrame != wantedFrame) {
            const int fetch = wantedFrame;
            SourceBitmap = movie ? fetchFrame(*movie, fetch) : QImage();
            shownFrame = fetch;
            UpdatePicture();
            QCoreApplication::processEvents();
        }
    } catch (...) {
        fetchingFrame = false;
        throw;
    }
    fetchingFrame = false;
}

void AddPictureDialog::imgPicMouseMove()
{
    if (!marks && imgPic->cursor().shape() != Qt::PointingHandCursor)
        imgPic->setCursor(Qt::PointingHandCursor);
}

void AddPictureDialog::FormResize()
{
    DrawGrid();
    UpdatePicture();
}

void AddPictureDialog::FormActivate()
{
    ApplyFrameSize();
    UpdatePicture();
    ControlClick();
}

void AddPictureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (activated || event->spontaneous())
        return;
    activated = true;
    if (layout())
        layout()->activate();
    if (imgGrid->geometry() != pClient->rect())
        imgGrid->setGeometry(pClient->rect());
    FormActivate();
}

void AddPictureDialog::done(int result)
{
    ReleaseMarks();
    QDialog::done(result);
}

bool AddPictureDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == pClient)
            imgGrid->setGeometry(pClient->rect());
        else if (watched == imgGrid)
            FormResize();
    } else if (event->type() == QEvent::KeyPress &&
               (watched == spX || watched == spY || watched == spW || watched == spH)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter sets the fields; it does not reach the default button.
            if (btnSetSize->isEnabled())
                btnSetSizeClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vistrel
