/*
 * Runs the Add Picture dialog for either one picture or a range of movie frames. Each constructor
 * stores its source, then setUp builds the widgets and initialise shows the movie bar or hides it.
 * The picture's placement in the target window is pictureWidget's geometry, moved and sized
 * through the crop marks. The marks feed the X, Y, W and H fields through their callbacks, and
 * Set, Fit and Fill feed the marks back. Resizes of the client area reach relayout through the
 * event filter, which moves the picture along with the target origin. Movie frames arrive
 * asynchronously as previews, and only the one last asked for is shown.
 */
#include "addpicture/addpicturedialog.h"

#include "addpicture/adjustmentpanel.h"
#include "addpicture/cropmarks.h"
#include "addpicture/dialogparts.h"
#include "addpicture/framechoicepanel.h"
#include "addpicture/movierangebar.h"
#include "addpicture/picturewidget.h"
#include "addpicture/placementpanel.h"
#include "core/helptopic.h"
#include "core/messages.h"
#include "format/devicecolours.h"
#include "format/dither.h"
#include "format/raster.h"
#include "imaging/cropgeometry.h"
#include "imaging/framecapture.h"
#include "imaging/picturefile.h"
#include "movie/movieframes.h"
#include "widgets/progresswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace vistrel {

// Any size the marks can take can then be shown in the fields.
static_assert(AddPictureDialog::MaxPictureSide == CropMarks::MaximumSize,
              "the W and H fields hold every size the crop marks allow");

// The picture is stored before setUp, so the first layout and initialise already have it.
AddPictureDialog::AddPictureDialog(const QImage &picture, QWidget *owner) : QDialog(owner)
{
    sourcePicture = picture;
    setUp();
}

// Connected before setUp, because initialise asks for the preview of frame 0 and that preview must
// reach showPreview.
AddPictureDialog::AddPictureDialog(MovieFrames &movie, QWidget *owner) : QDialog(owner), addingPicture(false)
{
    this->movie = &movie;
    connect(&movie, &MovieFrames::previewReady, this, &AddPictureDialog::showPreview);
    setUp();
}

void AddPictureDialog::setUp()
{
    setObjectName(QStringLiteral("addPictureDialog"));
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
    // Layout comes before initialise, which uses movieBar and resizes the window this resize has
    // set.
    buildLayout();
    // The adjustment bar comes on top of the window's first size: the picture area keeps its size.
    resize(653, 557 + AdjustmentPanel::BarHeight);
    initialise();
}

AddPictureDialog::~AddPictureDialog()
{
    // The marks, made on pictureWidget, are destroyed first, at the start of the destructor.
    cropMarks.reset();
}

void AddPictureDialog::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildPictureArea(root);

    movieBar = new MovieRangeBar(this);
    // Moving the movie slider asks for that frame's preview.
    movieBar->onShowFrame = [this](int index) { showMovieFrame(index); };
    root->addWidget(movieBar);
    adjustmentPanel = new AdjustmentPanel(this);
    root->addWidget(adjustmentPanel);

    // The fixed-height bottom row holds the placement panel, which stretches, and the complete
    // panel, which has a fixed width.
    bottomPanel = makePanel(this, BarColor, "bottomPanel");
    bottomPanel->setFixedHeight(81);
    auto *bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    root->addWidget(bottomPanel);
    buildPlacementPanel(bottomLayout);
    buildCompletePanel(bottomLayout);
    connectControls();
}

void AddPictureDialog::buildPictureArea(QVBoxLayout *root)
{
    clientArea = makePanel(this, DialogColor, "clientArea");
    gridWidget = new PictureWidget(clientArea);
    gridWidget->setObjectName(QStringLiteral("gridWidget"));
    gridWidget->setTransparent(true);
    pictureWidget = new PictureWidget(clientArea);
    pictureWidget->setObjectName(QStringLiteral("pictureWidget"));
    // The picture's own pixels, none drawn see-through: the preview shows what Apply cuts.
    pictureWidget->setTransparent(false);
    pictureWidget->setCursor(Qt::PointingHandCursor);
    pictureWidget->setGeometry(0, 0, 0, 0);
    // With the picture above the grid, a click on the picture toggles the marks and a click beside
    // it releases them (see connectControls).
    pictureWidget->raise();
    // A resize of the client area resizes the grid, and a resize of the grid runs relayout (see
    // eventFilter).
    clientArea->installEventFilter(this);
    gridWidget->installEventFilter(this);
    root->addWidget(clientArea, 1);
}

void AddPictureDialog::buildPlacementPanel(QHBoxLayout *bottomLayout)
{
    auto *panel = new PlacementPanel(bottomPanel);
    bottomLayout->addWidget(panel, 1);
    // The panel's controls are kept as the dialog's own members; the rest of the file uses them
    // directly.
    leftPanel = panel;
    previewStrip = panel->previewStrip;
    xLabel = panel->xLabel;
    yLabel = panel->yLabel;
    widthLabel = panel->widthLabel;
    heightLabel = panel->heightLabel;
    xField = panel->xField;
    yField = panel->yField;
    widthField = panel->widthField;
    heightField = panel->heightField;
    keepProportionsBox = panel->keepProportionsBox;
    setButton = panel->setButton;
    fitButton = panel->fitButton;
    fillButton = panel->fillButton;
    autoButton = panel->autoButton;
    // Filtered for Enter and for leaving the field (see eventFilter).
    for (QSpinBox *spin : {xField, yField, widthField, heightField})
        spin->installEventFilter(this);
}

void AddPictureDialog::buildCompletePanel(QHBoxLayout *bottomLayout)
{
    rightPanel = makePanel(bottomPanel, BarColor, "rightPanel");
    rightPanel->setFixedWidth(198);
    auto *rightLayout = new QVBoxLayout(rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    completeStrip = makeStrip(rightPanel, QStringLiteral("Complete"), "completeStrip", false);
    rightLayout->addWidget(completeStrip);
    rightLayout->addStretch(1);
    bottomLayout->addWidget(rightPanel);
    // Positions are fixed inside rightPanel: Apply sits 7 pixels to the right of Cancel's 81-pixel
    // width.
    cancelButton = makeButton(rightPanel, QStringLiteral("&Cancel"), QStringLiteral("abort adding image(s)"),
                              {21, 36, 81, 25});
    applyButton = makeButton(rightPanel, QStringLiteral("&Apply"),
                             QStringLiteral("add image(s) to the kbm now"), {109, 36, 81, 25});
    applyButton->setDefault(true);
    // How Apply brings the colours to 12 bits; above the buttons, out of the way.
    ditherLabel = makeLabel(rightPanel, QStringLiteral("Dithering:"), {21, 19});
    ditherBox = new QComboBox(rightPanel);
    ditherBox->setObjectName(QStringLiteral("ditherBox"));
    // dithering and setDithering take an item's index as the Dithering value, so the order of
    // these items must follow that enum.
    ditherBox->addItems(
        {QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    ditherBox->setGeometry(85, 16, 105, 19);
    setHint(ditherBox, QStringLiteral("how the colours of the frames are brought to 12 bits"));
    ditherLabel->setBuddy(ditherBox);
}

void AddPictureDialog::connectControls()
{
    connect(pictureWidget, &PictureWidget::clicked, this, &AddPictureDialog::toggleMarks);
    connect(pictureWidget, &PictureWidget::mouseMoved, this, &AddPictureDialog::pictureMouseMoved);
    connect(gridWidget, &PictureWidget::clicked, this, &AddPictureDialog::releaseMarks);
    connect(widthField, &QSpinBox::valueChanged, this, &AddPictureDialog::widthChanged);
    connect(heightField, &QSpinBox::valueChanged, this, &AddPictureDialog::heightChanged);
    connect(setButton, &QPushButton::clicked, this, &AddPictureDialog::setPlacement);
    connect(fitButton, &QPushButton::clicked, this, &AddPictureDialog::fit);
    connect(fillButton, &QPushButton::clicked, this, &AddPictureDialog::fill);
    connect(autoButton, &QPushButton::clicked, this, &AddPictureDialog::autoPlace);
    connect(cancelButton, &QPushButton::clicked, this, &AddPictureDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &AddPictureDialog::apply);
    // A change of dithering or adjustment repaints the preview, so it keeps showing what Apply
    // cuts.
    connect(ditherBox, &QComboBox::currentIndexChanged, this, &AddPictureDialog::paintPicture);
    connect(adjustmentPanel, &AdjustmentPanel::adjustmentChanged, this, &AddPictureDialog::paintPicture);
}

void AddPictureDialog::initialise()
{
    if (addingPicture) {
        movieBar->setEnabled(false);
        movieBar->hide();
    } else {
        movieBar->setEnabled(true);
        movieBar->show();
        // Without a movie, the bar gets zero frames and a frame time of zero.
        movieBar->setFrameCount(movie ? movie->frameCount() : 0);
        movieBar->setFrameTime(movie ? movie->frameTime() : 0);
        // The choice of frames takes its own row; the picture area keeps its size.
        resize(width(), height() + FrameChoicePanel::PanelHeight);
        // The first frame shows only when its preview arrives.
        showMovieFrame(0);
    }
}

void AddPictureDialog::setDocumentFrameCount(int count)
{
    movieBar->setDocumentFrameCount(count);
}

DocumentChanges AddPictureDialog::documentChanges() const
{
    // Only a movie range changes the document's frames.
    return addingPicture ? DocumentChanges() : movieBar->documentChanges();
}

void AddPictureDialog::setDeviceColours(bool on)
{
    if (deviceColoursOn == on)
        return;
    deviceColoursOn = on;
    paintPicture();
}

Dithering AddPictureDialog::dithering() const
{
    // The clamp maps index -1 (no item chosen) to 0 and caps any larger index at Diffusion.
    return Dithering(std::clamp(ditherBox->currentIndex(), 0, int(Dithering::Diffusion)));
}

void AddPictureDialog::setDithering(Dithering method)
{
    ditherBox->setCurrentIndex(int(method));
}

PictureAdjustment AddPictureDialog::adjustment() const
{
    return adjustmentPanel->adjustment();
}

void AddPictureDialog::setAdjustment(const PictureAdjustment &settings)
{
    adjustmentPanel->setAdjustment(settings);
}

void AddPictureDialog::setFrameWidth(int value)
{
    targetWidth = value;
}

void AddPictureDialog::setFrameHeight(int value)
{
    targetHeight = value;
}

// @p size is the file's full size, which can be larger than the decoded sourcePicture;
// refineSource compares the two.
void AddPictureDialog::setSourceFile(const QString &path, QSize size)
{
    sourcePath = path;
    fullSize = size;
}

QSize AddPictureDialog::sourceFullSize() const
{
    // With no valid full size, as for a movie, the decoded size is used.
    return fullSize.isValid() ? fullSize : sourceSize();
}

void AddPictureDialog::refineSource()
{
    // Only a picture that came from a file can be read again.
    if (!addingPicture || sourcePath.isEmpty() || sourcePicture.isNull())
        return;
    const QSize placed = pictureWidget->size();
    if (decodeSuffices(sourceFullSize(), sourcePicture.size(), placed))
        return;
    // Rare (a photo enlarged far beyond its first placement) and short: a JPEG photo read at a smaller
    // reduction.
    const DecodedPicture finer = decodePictureFile(sourcePath, placed);
    // A failed decode keeps the old pixels. A decode of a different full size is refused, so
    // placement worked out against the full size stays valid.
    if (!finer.picture.isNull() && finer.fullSize == sourceFullSize())
        sourcePicture = finer.picture;
}

std::unique_ptr<FrameList> AddPictureDialog::takeFrames()
{
    // Hands the frames over; after this the dialog holds none.
    return std::move(frames);
}

void AddPictureDialog::setSpinValue(QSpinBox *box, int value)
{
    box->setValue(value);
}

// A second click takes the marks away but leaves the fields enabled with their values, unlike
// releaseMarks.
void AddPictureDialog::toggleMarks()
{
    if (cropMarks) {
        cropMarks.reset();
        return;
    }
    cropMarks = std::make_unique<CropMarks>(pictureWidget);
    cropMarks->onSizeChange = [this](QWidget *sender, int t, int l, int w, int h) {
        sizeChange(sender, t, l, w, h);
    };
    cropMarks->onMove = [this](QWidget *sender, int t, int l, int w, int h) {
        positionChange(sender, t, l, w, h);
    };
    cropMarks->onOriginalSize = [this](QWidget *sender) { restoreOriginalSize(sender); };
    cropMarks->onAfterResize = [this](QWidget *sender) { afterResize(sender); };
    for (QSpinBox *spin : {xField, yField, widthField, heightField})
        spin->setEnabled(true);
    const QRect placed = placement();
    setSpinValue(xField, placed.x());
    setSpinValue(yField, placed.y());
    setSpinValue(widthField, placed.width());
    setSpinValue(heightField, placed.height());
    // The last sizes are read back from the fields, so any value a field clamped is where Keep
    // proportions starts.
    lastWidth = widthField->value();
    lastHeight = heightField->value();
    setButton->setEnabled(true);
    keepProportionsBox->setEnabled(true);
}

// Zeroing lastWidth and lastHeight also switches off the linking in widthChanged and heightChanged
// until the marks come back.
void AddPictureDialog::releaseMarks()
{
    if (!cropMarks)
        return;
    cropMarks.reset();
    for (QSpinBox *spin : {xField, yField, widthField, heightField}) {
        spin->setEnabled(false);
        setSpinValue(spin, 0);
    }
    lastWidth = 0;
    lastHeight = 0;
    setButton->setEnabled(false);
    keepProportionsBox->setEnabled(false);
}

void AddPictureDialog::sizeChange(QWidget *control, int top, int left, int width, int height)
{
    // Only resizes of the picture itself update the fields.
    if (control != pictureWidget)
        return;
    const QPoint origin = targetOrigin();
    // Fields are relative to the target window: with the origin at (100, 40), a mark left of 130
    // shows X 30.
    setSpinValue(xField, left - origin.x());
    setSpinValue(yField, top - origin.y());
    // Setting these before the fields makes widthChanged and heightChanged see an unchanged value
    // and return, so a drag is not rescaled by Keep proportions.
    lastHeight = height;
    lastWidth = width;
    setSpinValue(widthField, width);
    setSpinValue(heightField, height);
    // Repainted now, so the numbers follow the drag.
    for (QSpinBox *spin : {xField, yField, widthField, heightField})
        spin->repaint();
    // Read again finer before painting, so an enlarged picture shows the detail Apply will use.
    refineSource();
    updatePicture();
}

void AddPictureDialog::positionChange(QWidget *, int top, int left, int, int)
{
    const QPoint origin = targetOrigin();
    setSpinValue(xField, left - origin.x());
    setSpinValue(yField, top - origin.y());
    xField->repaint();
    yField->repaint();
    // A move keeps the size, so no finer reading is needed.
    updatePicture();
}

void AddPictureDialog::afterResize(QWidget *control)
{
    if (control == pictureWidget)
        updatePicture();
}

QSize AddPictureDialog::sourceSize() const
{
    // Until a movie preview arrives there is no picture, and the movie's frame size is used
    // instead.
    if (sourcePicture.isNull() && movie)
        return movie->frameSize();
    return sourcePicture.size();
}

void AddPictureDialog::restoreOriginalSize(QWidget *)
{
    const QPoint origin = targetOrigin();
    pictureWidget->move(origin);
    const QSize own = sourceFullSize();
    // Puts the picture at its full size at the target window's top-left corner.
    if (cropMarks)
        cropMarks->setBounds(origin.y(), origin.x(), own.width(), own.height());
}

void AddPictureDialog::setPlacement()
{
    // A value still being typed counts: Set takes what the fields show.
    for (QSpinBox *spin : {xField, yField, widthField, heightField})
        commitTyping(spin);
    // Sides below the marks' minimum are refused with a message, and nothing moves.
    if (widthField->value() < CropMarks::MinimumSize || heightField->value() < CropMarks::MinimumSize) {
        Messages::information(QStringLiteral("Please set H and W values higher than 19 pixels!"));
        return;
    }
    const QPoint origin = targetOrigin();
    // setBounds takes top, left, width, height, in that order.
    if (cropMarks)
        cropMarks->setBounds(origin.y() + yField->value(), origin.x() + xField->value(), widthField->value(),
                             heightField->value());
}

void AddPictureDialog::fit()
{
    placeWithAspect(false);
}

void AddPictureDialog::fill()
{
    placeWithAspect(true);
}

// Cover takes the larger scale, so the picture covers the window; fit takes the smaller, so it
// fits inside. For an 800 x 600 picture in a 256 x 128 window, cover gives 256 x 192 at top offset
// -32, and fit gives 171 x 128 at left offset 42.
void AddPictureDialog::placeWithAspect(bool cover)
{
    const QSize own = sourceFullSize();
    // No picture size or no target size: nothing to place.
    if (own.isEmpty() || targetWidth <= 0 || targetHeight <= 0)
        return;
    const double sw = own.width();
    const double sh = own.height();
    const double scale =
        cover ? std::max(targetWidth / sw, targetHeight / sh) : std::min(targetWidth / sw, targetHeight / sh);
    const double width = std::round(sw * scale);
    const double height = std::round(sh * scale);
    // A side the fields and the marks cannot hold would lose the proportion
    // when cut back to them: the picture is not placed at all.
    if (width < CropMarks::MinimumSize || height < CropMarks::MinimumSize || width > MaxPictureSide ||
        height > MaxPictureSide)
        return;
    if (!cropMarks)
        toggleMarks();
    const QPoint origin = targetOrigin();
    const int w = int(width);
    const int h = int(height);
    // Centred with integer division; a negative offset means the covering picture reaches past the
    // window.
    cropMarks->setBounds(origin.y() + (targetHeight - h) / 2, origin.x() + (targetWidth - w) / 2, w, h);
}

void AddPictureDialog::commitTyping(QSpinBox *field)
{
    // widthChanged and heightChanged read this flag while interpretText emits valueChanged.
    committingTyped = true;
    field->interpretText();
    committingTyped = false;
}

namespace {

/// @p value rounded to the nearest integer, halves to even; false when it is no int.
bool roundToInt(double value, int &result)
{
    const double rounded = std::nearbyint(value);
    // A result outside int's range has no int conversion, so it is refused instead.
    if (!std::isfinite(rounded) || rounded < double(INT_MIN) || rounded > double(INT_MAX))
        return false;
    result = int(rounded);
    return true;
}

} // namespace

void AddPictureDialog::widthChanged()
{
    if (!keepProportionsBox->isChecked() || widthField->value() == lastWidth || lastWidth == 0 ||
        lastHeight == 0)
        return;
    // The ratio comes from the last size the marks reported, not from the previous field value:
    // from 200 x 100, a W of 300 gives an H of 150.
    const double ratio = double(lastWidth) / double(lastHeight);
    int height = 0;
    if (!roundToInt(double(widthField->value()) / ratio, height))
        return;
    // A typed side stays as typed; a step goes on through the other side.
    const QSignalBlocker typed(committingTyped ? heightField : nullptr);
    heightField->setValue(height);
}

void AddPictureDialog::heightChanged()
{
    if (!keepProportionsBox->isChecked() || heightField->value() == lastHeight || lastWidth == 0 ||
        lastHeight == 0)
        return;
    const double ratio = double(lastWidth) / double(lastHeight);
    int width = 0;
    if (!roundToInt(double(heightField->value()) * ratio, width))
        return;
    const QSignalBlocker typed(committingTyped ? widthField : nullptr);
    widthField->setValue(width);
}

void AddPictureDialog::showMovieFrame(int index)
{
    // wantedFrame is recorded even without a movie, so showPreview filters against the slider's
    // latest frame.
    wantedFrame = index;
    if (!movie)
        return;
    // The frame decodes on the movie's preview thread and shows when it comes;
    // a newer request replaces one not yet served. Back on the frame shown,
    // nothing older may replace it.
    if (index == shownFrame)
        movie->cancelPreviews();
    else
        movie->requestPreview(index);
}

void AddPictureDialog::showPreview(int index, const QImage &frame)
{
    // A preview of a frame the slider has left is dropped.
    if (index != wantedFrame)
        return;
    sourcePicture = frame;
    shownFrame = index;
    updatePicture();
    // The boxes of whatever the decode met, one each, in order, once the frame shows.
    for (const MovieError &error : movie->previewErrors())
        Messages::error(error.message());
}

void AddPictureDialog::pictureMouseMoved()
{
    // Without marks the picture keeps the hand cursor, set again if anything changed it.
    if (!cropMarks && pictureWidget->cursor().shape() != Qt::PointingHandCursor)
        pictureWidget->setCursor(Qt::PointingHandCursor);
}

void AddPictureDialog::relayout()
{
    // The picture moves with the target window: the placement, and so the
    // frame Apply cuts, stays what it was before the picture area changed size.
    const QSize grid = gridWidget->size();
    // The first layout only records the grid size. Later, the shift is the new origin minus the
    // origin for the old grid; an origin going from (50, 20) to (100, 20) moves the picture by
    // (50, 0).
    if (laidOutGrid.isValid() && grid != laidOutGrid) {
        const QPoint shift =
            targetOrigin() - CropGeometry::targetOrigin(laidOutGrid, QSize(targetWidth, targetHeight));
        if (cropMarks)
            cropMarks->translate(shift);
        else
            pictureWidget->move(pictureWidget->pos() + shift);
    }
    laidOutGrid = grid;
    drawGrid();
    updatePicture();
}

// On the first activation the frame size is applied, the picture painted and the marks shown.
void AddPictureDialog::activateFirstTime()
{
    applyFrameSize();
    updatePicture();
    toggleMarks();
}

void AddPictureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once, on the first show the program itself requests; spontaneous shows from the window
    // system are skipped.
    if (activated || event->spontaneous())
        return;
    activated = true;
    // The layout is activated first, so clientArea has its final size before the grid and the
    // target origin are worked out from it.
    if (layout())
        layout()->activate();
    if (gridWidget->geometry() != clientArea->rect())
        gridWidget->setGeometry(clientArea->rect());
    activateFirstTime();
}

void AddPictureDialog::done(int result)
{
    // The marks go, and the fields reset, on every way the dialog closes: Apply, Cancel or Escape.
    releaseMarks();
    QDialog::done(result);
}

bool AddPictureDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == clientArea)
            gridWidget->setGeometry(clientArea->rect());
        else if (watched == gridWidget)
            relayout();
    } else if (event->type() == QEvent::KeyPress &&
               (watched == xField || watched == yField || watched == widthField || watched == heightField)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter ends the typing and sets the fields; it does not reach the default button.
            commitTyping(static_cast<QSpinBox *>(watched));
            if (setButton->isEnabled())
                setPlacement();
            // The key is consumed, so it does not reach the dialog.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == widthField || watched == heightField)) {
        // Leaving W or H ends the typing: Keep proportions sets the other side.
        commitTyping(static_cast<QSpinBox *>(watched));
    }
    // Every other event goes on as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace vistrel
