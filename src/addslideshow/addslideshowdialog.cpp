/*
 * Runs the Add Slideshow dialog: a strip of pictures, hold and fade fields, a dithering choice and
 * a zoomed preview that a timer can step through. Every change to the pictures or the fields goes
 * through showChanges, which updates the frame total against the room left, Apply, the buttons and
 * the preview. The preview always renders from slideshow(), which is rebuilt from the strip's
 * items on each call, and dithers it only when device colours are on. Apply makes the whole show,
 * dithers every frame and keeps the result until the caller collects it with takeFrames.
 */
#include "addslideshow/addslideshowdialog.h"

#include "core/helptopic.h"

#include "core/limits.h"
#include "core/messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

namespace {

/// The preview shows every frame pixel twice as wide and high.
constexpr int PreviewZoom = 2;

} // namespace

// The order matters: buildLayout creates every widget, connectControls then wires them, and
// showChanges fills the total label, enables the buttons and clears the preview for the empty
// strip.
AddSlideshowDialog::AddSlideshowDialog(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Add Slideshow"));
    setHelpTopic(this, HelpTopic::AddSlideshow);
    // Lets files dropped on the dialog be added as pictures, through dragEnterEvent and dropEvent.
    setAcceptDrops(true);
    buildLayout();
    connectControls();
    showChanges();
}

AddSlideshowDialog::~AddSlideshowDialog() = default;

void AddSlideshowDialog::buildLayout()
{
    auto *root = new QVBoxLayout(this);

    pictureStrip = new QListWidget(this);
    pictureStrip->setObjectName(QStringLiteral("pictureStrip"));
    // A list laid out left to right: a picture dragged between two others moves there in the
    // show's order (icon mode would only move it on the screen).
    pictureStrip->setViewMode(QListView::ListMode);
    pictureStrip->setFlow(QListView::LeftToRight);
    pictureStrip->setWrapping(false);
    // InternalMove lets pictures be reordered by dragging only within the strip; the model's
    // rowsMoved signal then refreshes the show.
    pictureStrip->setDragDropMode(QAbstractItemView::InternalMove);
    pictureStrip->setDropIndicatorShown(true);
    pictureStrip->setDefaultDropAction(Qt::MoveAction);
    pictureStrip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pictureStrip->setIconSize(QSize(128, 32));
    pictureStrip->setSpacing(4);
    pictureStrip->setFixedHeight(64);
    // The dialog filters the strip's events so that the Delete key removes the selected pictures.
    pictureStrip->installEventFilter(this);
    root->addWidget(pictureStrip);

    auto *stripButtons = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("Add Pictures..."), this);
    removeButton = new QPushButton(QStringLiteral("Remove"), this);
    moveLeftButton = new QPushButton(QStringLiteral("Move Left"), this);
    moveRightButton = new QPushButton(QStringLiteral("Move Right"), this);
    placeButton = new QPushButton(QStringLiteral("Place..."), this);
    // No strip button is an auto-default, so Enter keeps triggering Apply, the only default
    // button, whichever button last had focus.
    for (QPushButton *button : {addButton, removeButton, moveLeftButton, moveRightButton, placeButton}) {
        button->setAutoDefault(false);
        stripButtons->addWidget(button);
    }
    stripButtons->addStretch(1);
    root->addLayout(stripButtons);

    auto *pace = new QHBoxLayout;
    holdField = new QSpinBox(this);
    // Each picture is held for at least one frame, while a fade of zero frames cuts straight to
    // the next picture.
    holdField->setRange(1, Limits::MaxFrames);
    holdField->setValue(Slideshow::DefaultHold);
    fadeField = new QSpinBox(this);
    fadeField->setRange(0, Limits::MaxFrames);
    fadeField->setValue(Slideshow::DefaultFade);
    pace->addWidget(new QLabel(QStringLiteral("Hold"), this));
    pace->addWidget(holdField);
    pace->addWidget(new QLabel(QStringLiteral("frames"), this));
    pace->addSpacing(12);
    pace->addWidget(new QLabel(QStringLiteral("Fade over"), this));
    pace->addWidget(fadeField);
    pace->addWidget(new QLabel(QStringLiteral("frames"), this));
    pace->addSpacing(12);
    totalLabel = new QLabel(this);
    pace->addWidget(totalLabel, 1);
    root->addLayout(pace);

    previewLabel = new QLabel(this);
    // For the default 256 x 64 frame the label is 512 x 128; setFrameSize resizes it when the
    // frame changes.
    previewLabel->setFixedSize(targetSize * PreviewZoom);
    previewLabel->setFrameShape(QFrame::Box);
    previewLabel->setAlignment(Qt::AlignCenter);
    root->addWidget(previewLabel, 0, Qt::AlignHCenter);

    auto *bottom = new QHBoxLayout;
    playButton = new QPushButton(QStringLiteral("Play"), this);
    // Checkable so it shows whether the preview is playing; togglePlay sets the checked state
    // itself to match the timer.
    playButton->setCheckable(true);
    playButton->setAutoDefault(false);
    bottom->addWidget(playButton);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Dithering"), this));
    ditherBox = new QComboBox(this);
    ditherBox->addItems(
        {QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    bottom->addWidget(ditherBox);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setAutoDefault(false);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    applyButton->setDefault(true);
    bottom->addWidget(cancelButton);
    bottom->addWidget(applyButton);
    root->addLayout(bottom);

    // Its interval is set in togglePlay, from intervalMs.
    playTimer = new QTimer(this);
}

void AddSlideshowDialog::connectControls()
{
    connect(addButton, &QPushButton::clicked, this, &AddSlideshowDialog::choosePictures);
    connect(removeButton, &QPushButton::clicked, this, &AddSlideshowDialog::removePictures);
    connect(moveLeftButton, &QPushButton::clicked, this, &AddSlideshowDialog::moveLeft);
    connect(moveRightButton, &QPushButton::clicked, this, &AddSlideshowDialog::moveRight);
    connect(placeButton, &QPushButton::clicked, this, &AddSlideshowDialog::placePicture);
    connect(pictureStrip, &QListWidget::itemDoubleClicked, this, &AddSlideshowDialog::placePicture);
    connect(pictureStrip, &QListWidget::itemSelectionChanged, this, &AddSlideshowDialog::updateButtons);
    // A picture dragged to another place in the strip changes the order of the show.
    connect(pictureStrip->model(), &QAbstractItemModel::rowsMoved, this, &AddSlideshowDialog::showChanges);
    connect(holdField, &QSpinBox::valueChanged, this, &AddSlideshowDialog::showChanges);
    connect(fadeField, &QSpinBox::valueChanged, this, &AddSlideshowDialog::showChanges);
    // A dithering change leaves the frame count as it is, so only the preview is redrawn.
    connect(ditherBox, &QComboBox::currentIndexChanged, this, &AddSlideshowDialog::showPreview);
    connect(playButton, &QPushButton::clicked, this, &AddSlideshowDialog::togglePlay);
    connect(playTimer, &QTimer::timeout, this, &AddSlideshowDialog::nextFrame);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &AddSlideshowDialog::apply);
}

void AddSlideshowDialog::setFrameSize(QSize size)
{
    targetSize = size;
    previewLabel->setFixedSize(targetSize * PreviewZoom);
    showPreview();
}

void AddSlideshowDialog::setDocumentFrameCount(int count)
{
    documentFrames = count;
    showChanges();
}

int AddSlideshowDialog::roomLeft() const
{
    // Clamped at zero: a document already holding MaxFrames + 3 frames has room for 0, not -3.
    return std::max(0, Limits::MaxFrames - documentFrames);
}

void AddSlideshowDialog::setDeviceColours(bool on)
{
    deviceColoursOn = on;
    showPreview();
}

void AddSlideshowDialog::setInterval(int milliseconds)
{
    intervalMs = milliseconds;
}

Dithering AddSlideshowDialog::dithering() const
{
    // Clamps the combo index to the enum's range, so an index of -1, when nothing is chosen, gives
    // the first value.
    return Dithering(std::clamp(ditherBox->currentIndex(), 0, int(Dithering::Diffusion)));
}

void AddSlideshowDialog::setDithering(Dithering method)
{
    ditherBox->setCurrentIndex(int(method));
}

int AddSlideshowDialog::totalFrames() const
{
    return Slideshow::frameCount(pictureCount(), holdField->value(), fadeField->value());
}

void AddSlideshowDialog::showChanges()
{
    const int total = totalFrames();
    const int room = roomLeft();
    // For example, 12 frames with room for 10 reads "12 frames: too many, room for 10" and
    // disables Apply.
    if (total > room)
        totalLabel->setText(QStringLiteral("%1 frames: too many, room for %2").arg(total).arg(room));
    else
        totalLabel->setText(QStringLiteral("%1 frames of the %2 left").arg(total).arg(room));
    applyButton->setEnabled(pictureCount() > 0 && total <= room);
    // Fewer frames can leave the preview beyond the end. With index 7 and a new total of 5, the
    // preview restarts at frame 0.
    if (previewIndex >= total)
        previewIndex = 0;
    updateButtons();
    showPreview();
}

QImage AddSlideshowDialog::previewFrame(int index) const
{
    QImage frame = slideshow().frame(index);
    // As saved: the chosen dithering brings the colours to the display's levels.
    if (deviceColoursOn && !frame.isNull())
        applyDithering(frame, dithering());
    return frame;
}

void AddSlideshowDialog::showPreview()
{
    const QImage frame = previewFrame(previewIndex);
    if (frame.isNull()) {
        previewLabel->setPixmap(QPixmap());
        return;
    }
    // Pixel for pixel, as the head unit shows it.
    previewLabel->setPixmap(QPixmap::fromImage(frame.scaled(frame.size() * PreviewZoom)));
}

void AddSlideshowDialog::togglePlay()
{
    // Stops when already playing, and also when there is nothing to play, so the button never
    // stays checked over an empty show.
    if (playTimer->isActive() || totalFrames() == 0) {
        playTimer->stop();
        playButton->setChecked(false);
        playButton->setText(QStringLiteral("Play"));
        return;
    }
    // A file without an interval plays at the editor's own pace.
    playTimer->start(intervalMs > 0 ? intervalMs : 100);
    playButton->setChecked(true);
    playButton->setText(QStringLiteral("Stop"));
}

void AddSlideshowDialog::nextFrame()
{
    const int total = totalFrames();
    // Wraps to the first frame. With 5 frames, index 4 goes to 0, and an empty show stays at 0.
    previewIndex = total > 0 ? (previewIndex + 1) % total : 0;
    showPreview();
}

void AddSlideshowDialog::apply()
{
    // Repeats the checks that enable Apply, because the slot is public and can be called while
    // Apply is disabled.
    if (pictureCount() == 0 || totalFrames() > roomLeft())
        return;
    playTimer->stop();
    std::vector<QImage> frames = slideshow().frames();
    // applyDithering changes each frame in place, and all_of stops at the first frame it fails on.
    const bool dithered = std::all_of(frames.begin(), frames.end(),
                                      [this](QImage &frame) { return applyDithering(frame, dithering()); });
    // On failure the dialog stays open and madeFrames is left as it was.
    if (frames.empty() || !dithered) {
        Messages::error(QStringLiteral("Error while capturing the frames!"));
        return;
    }
    madeFrames = std::move(frames);
    accept();
}

std::vector<QImage> AddSlideshowDialog::takeFrames()
{
    // Moves the frames out, so callers collect them once after the dialog is accepted.
    return std::move(madeFrames);
}

} // namespace vistrel
