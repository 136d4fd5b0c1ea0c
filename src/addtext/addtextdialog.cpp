/*
 * Builds the frames of a text: the font, colours, alignment and motion fields make up a TextStyle,
 * and the text is drawn over a background colour or a placed picture. Every control change calls
 * updateFrames, which drops the cached TextFrames, rebuilds it through textFrames(), and updates
 * the speed, fit and count labels, Apply, Play and the preview of frame 0. The backdrop and the
 * dithering are applied to each frame in frame(), not in the cache. The play timer steps
 * playingFrame through the frames with showFrame. Apply draws every frame and keeps them until the
 * caller collects them with takeFrames.
 */
#include "addtext/addtextdialog.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/addsource.h"
#include "core/helptopic.h"
#include "core/limits.h"
#include "core/messages.h"
#include "text/textframes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

namespace {

/// How much larger than the frame the preview shows it.
constexpr int PreviewScale = 2;
/// The font sizes the size field takes, in pixels.
constexpr int SmallestSize = 4;
// The size field's range, from the smallest to the largest font size it accepts.
constexpr int LargestSize = 512;

/// @p colour as the display shows it: each channel at the level the frames store for it.
QColor displayed(const QColor &colour)
{
    // A one-pixel image is put through the undithered conversion, so the swatch shows exactly the
    // colour the frames store for this colour.
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(colour.rgb());
    const QImage stored = toDithered(one, Dithering::None);
    // The original colour is used when the conversion gives no image.
    return stored.isNull() ? colour : QColor(stored.pixel(0, 0));
}

/// The alignments of alignmentBox, in its order.
constexpr Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

} // namespace

AddTextDialog::AddTextDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("addTextDialog"));
    setWindowTitle(QStringLiteral("Add Text"));
    setHelpTopic(this, HelpTopic::AddText);
    // Created before connectControls, which connects its timeout. Until setInterval is called it
    // ticks every 100 ms.
    playTimer = new QTimer(this);
    playTimer->setInterval(100);
    buildControls();
    connectControls();
    // The swatches and tooltips are set once here; after that only askColour and setStyle change
    // them.
    showColour(colourButton, textColour);
    showColour(outlineButton, outlineColour);
    showColour(backgroundButton, backgroundColour);
    updateFrames();
}

AddTextDialog::~AddTextDialog() = default;

QLabel *AddTextDialog::buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

void AddTextDialog::buildControls()
{
    auto *form = new QFormLayout;
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // Tab moves focus to the next control instead of typing a tab into the text.
    textEdit->setTabChangesFocus(true);
    // Room for three lines of text plus 12 pixels for the frame and margins.
    textEdit->setFixedHeight(textEdit->fontMetrics().lineSpacing() * 3 + 12);
    textEdit->setToolTip(QStringLiteral("The words on the frame; a new line starts a line of the frame"));
    form->addRow(QStringLiteral("&Text:"), textEdit);

    auto *fontRow = new QHBoxLayout;
    fontBox = new QFontComboBox(this);
    fontBox->setObjectName(QStringLiteral("fontBox"));
    const QString preferred = QStringLiteral("DejaVu Sans");
    // When this font is not installed, the combo keeps its own default.
    if (TextFrames::fontExists(preferred))
        fontBox->setCurrentFont(QFont(preferred));
    sizeField = new QSpinBox(this);
    sizeField->setObjectName(QStringLiteral("sizeField"));
    sizeField->setRange(SmallestSize, LargestSize);
    sizeField->setValue(TextStyle().pixelSize);
    sizeField->setSuffix(QStringLiteral(" px"));
    sizeField->setToolTip(QStringLiteral("The height of the font in pixels of the frame"));
    boldBox = new QCheckBox(QStringLiteral("&Bold"), this);
    italicBox = new QCheckBox(QStringLiteral("&Italic"), this);
    antialiasingBox = new QCheckBox(QStringLiteral("Antialiasing"), this);
    antialiasingBox->setToolTip(QStringLiteral(
        "Smooth edges in blended colours; without it the text has hard edges in its own colour"));
    fontRow->addWidget(fontBox, 1);
    fontRow->addWidget(sizeField);
    fontRow->addWidget(boldBox);
    fontRow->addWidget(italicBox);
    fontRow->addWidget(antialiasingBox);
    form->addRow(buddyLabel(QStringLiteral("&Font:"), fontBox), fontRow);

    auto *colourRow = new QHBoxLayout;
    colourButton = new QPushButton(QStringLiteral("Te&xt colour..."), this);
    outlineBox = new QCheckBox(QStringLiteral("&Outline"), this);
    outlineBox->setToolTip(
        QStringLiteral("A line of another colour around every letter, for text over pictures"));
    outlineButton = new QPushButton(QStringLiteral("Outline colour..."), this);
    // Enabled only while Outline is checked; connectControls ties the two together.
    outlineButton->setEnabled(false);
    colourRow->addWidget(colourButton);
    colourRow->addWidget(outlineBox);
    colourRow->addWidget(outlineButton);
    colourRow->addStretch(1);
    form->addRow(QStringLiteral("Colours:"), colourRow);

    auto *backgroundRow = new QHBoxLayout;
    colourBackgroundButton = new QRadioButton(QStringLiteral("&Colour"), this);
    colourBackgroundButton->setChecked(true);
    backgroundButton = new QPushButton(QStringLiteral("Background colour..."), this);
    pictureBackgroundButton = new QRadioButton(QStringLiteral("&Picture"), this);
    // Stays disabled until setBackdrop gives it a picture.
    pictureBackgroundButton->setEnabled(false);
    pictureButton = new QPushButton(QStringLiteral("Choose &picture..."), this);
    pictureButton->setToolTip(QStringLiteral("A picture behind the text, placed as in Add Picture"));
    // An exclusive group, so choosing one background unchecks the other.
    auto *backgroundGroup = new QButtonGroup(this);
    backgroundGroup->addButton(colourBackgroundButton);
    backgroundGroup->addButton(pictureBackgroundButton);
    backgroundRow->addWidget(colourBackgroundButton);
    backgroundRow->addWidget(backgroundButton);
    backgroundRow->addWidget(pictureBackgroundButton);
    backgroundRow->addWidget(pictureButton);
    backgroundRow->addStretch(1);
    form->addRow(QStringLiteral("Background:"), backgroundRow);

    alignmentBox = new QComboBox(this);
    alignmentBox->setObjectName(QStringLiteral("alignmentBox"));
    alignmentBox->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
    // Index 1, Centre, matches the alignment that setStyle falls back to.
    alignmentBox->setCurrentIndex(1);
    auto *alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(alignmentBox);
    alignmentRow->addStretch(1);
    form->addRow(buddyLabel(QStringLiteral("&Alignment:"), alignmentBox), alignmentRow);

    auto *motionRow = new QHBoxLayout;
    motionBox = new QComboBox(this);
    motionBox->setObjectName(QStringLiteral("motionBox"));
    motionBox->addItems({QStringLiteral("Still"), QStringLiteral("Scroll left"), QStringLiteral("Scroll up"),
                         QStringLiteral("Type on")});
    motionBox->setToolTip(QStringLiteral("Still: one frame; a scroll loops seamlessly; type on: a frame a "
                                         "character"));
    framesField = new QSpinBox(this);
    framesField->setObjectName(QStringLiteral("framesField"));
    framesField->setRange(1, Limits::MaxFrames);
    framesField->setValue(TextStyle().scrollFrames);
    framesField->setPrefix(QStringLiteral("in "));
    framesField->setSuffix(QStringLiteral(" frames"));
    framesField->setToolTip(QStringLiteral("The frames of one round of the scroll"));
    speedLabel = new QLabel(this);
    speedLabel->setObjectName(QStringLiteral("speedLabel"));
    motionRow->addWidget(motionBox);
    motionRow->addWidget(framesField);
    motionRow->addWidget(speedLabel, 1);
    form->addRow(buddyLabel(QStringLiteral("&Motion:"), motionBox), motionRow);

    previewLabel = new QLabel(this);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    previewLabel->setToolTip(QStringLiteral("The first frame as the head unit shows it"));
    playButton = new QPushButton(QStringLiteral("Pla&y"), this);
    playButton->setToolTip(QStringLiteral("Play the motion in the preview"));
    playButton->setAutoDefault(false);
    fitLabel = new QLabel(QStringLiteral("The text does not fit the frame."), this);
    fitLabel->setObjectName(QStringLiteral("fitLabel"));
    QPalette warning = fitLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(190, 30, 30));
    fitLabel->setPalette(warning);
    QSizePolicy keepRoom = fitLabel->sizePolicy();
    // The warning keeps its space when hidden, so the dialog's layout does not jump as the text
    // stops or starts fitting.
    keepRoom.setRetainSizeWhenHidden(true);
    fitLabel->setSizePolicy(keepRoom);
    fitLabel->hide();
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    auto *bottomRow = new QHBoxLayout;
    ditherBox = new QComboBox(this);
    ditherBox->setObjectName(QStringLiteral("ditherBox"));
    ditherBox->addItems(
        {QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    ditherBox->setToolTip(QStringLiteral("how the colours of the frames are brought to 12 bits"));
    auto *ditherLabel = new QLabel(QStringLiteral("&Dithering:"), this);
    ditherLabel->setBuddy(ditherBox);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setAutoDefault(false);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    applyButton->setDefault(true);
    bottomRow->addWidget(ditherLabel);
    bottomRow->addWidget(ditherBox);
    bottomRow->addStretch(1);
    bottomRow->addWidget(cancelButton);
    bottomRow->addWidget(applyButton);

    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(previewLabel);
    auto *previewSide = new QVBoxLayout;
    previewSide->addWidget(playButton);
    previewSide->addStretch(1);
    previewRow->addLayout(previewSide);
    previewRow->addStretch(1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(previewRow);
    root->addWidget(fitLabel);
    root->addWidget(countLabel);
    root->addLayout(bottomRow);
}

void AddTextDialog::connectControls()
{
    connect(textEdit, &QPlainTextEdit::textChanged, this, &AddTextDialog::updateFrames);
    connect(fontBox, &QFontComboBox::currentFontChanged, this, &AddTextDialog::updateFrames);
    connect(sizeField, &QSpinBox::valueChanged, this, &AddTextDialog::updateFrames);
    for (QCheckBox *box : {boldBox, italicBox, antialiasingBox, outlineBox})
        connect(box, &QCheckBox::toggled, this, &AddTextDialog::updateFrames);
    connect(outlineBox, &QCheckBox::toggled, outlineButton, &QWidget::setEnabled);
    connect(colourButton, &QPushButton::clicked, this, &AddTextDialog::chooseColour);
    connect(outlineButton, &QPushButton::clicked, this, &AddTextDialog::chooseOutlineColour);
    connect(backgroundButton, &QPushButton::clicked, this, &AddTextDialog::chooseBackgroundColour);
    connect(pictureButton, &QPushButton::clicked, this, &AddTextDialog::choosePicture);
    // In the exclusive group this button toggles whenever either background is chosen, so one
    // connection follows both radio buttons.
    connect(colourBackgroundButton, &QRadioButton::toggled, this, &AddTextDialog::updateFrames);
    connect(alignmentBox, &QComboBox::currentIndexChanged, this, &AddTextDialog::updateFrames);
    connect(motionBox, &QComboBox::currentIndexChanged, this, &AddTextDialog::updateFrames);
    connect(framesField, &QSpinBox::valueChanged, this, &AddTextDialog::updateFrames);
    connect(ditherBox, &QComboBox::currentIndexChanged, this, &AddTextDialog::updateFrames);
    // One button starts and stops playback, according to whether the timer runs.
    connect(playButton, &QPushButton::clicked, this, [this] { isPlaying() ? stop() : play(); });
    connect(playTimer, &QTimer::timeout, this, &AddTextDialog::advance);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &AddTextDialog::apply);
}

void AddTextDialog::setFrameSize(QSize size)
{
    frameSize = size;
    updateFrames();
}

void AddTextDialog::setDocumentFrameCount(int count)
{
    documentFrames = count;
    updateFrames();
}

void AddTextDialog::setInterval(int milliseconds)
{
    // Keeps the interval at least 1 ms: 0 or a negative value becomes 1.
    playTimer->setInterval(std::max(milliseconds, 1));
}

QString AddTextDialog::text() const
{
    return textEdit->toPlainText();
}

void AddTextDialog::setText(const QString &text)
{
    textEdit->setPlainText(text);
}

TextStyle AddTextDialog::style() const
{
    TextStyle style;
    style.family = fontBox->currentFont().family();
    style.pixelSize = sizeField->value();
    style.bold = boldBox->isChecked();
    style.italic = italicBox->isChecked();
    style.antialiasing = antialiasingBox->isChecked();
    style.colour = textColour;
    // Without an outline the style gets an invalid colour, while outlineColour keeps the last
    // choice for when the outline is turned on again.
    style.outline = outlineBox->isChecked() ? outlineColour : QColor();
    style.background = backgroundColour;
    // The index picks from Alignments; an index of -1 is clamped to Left.
    style.alignment = Alignments[std::clamp(alignmentBox->currentIndex(), 0, 2)];
    style.motion =
        TextStyle::Motion(std::clamp(motionBox->currentIndex(), 0, int(TextStyle::Motion::TypeOn)));
    style.scrollFrames = framesField->value();
    return style;
}

void AddTextDialog::setStyle(const TextStyle &style)
{
    {
        // Blocks the fields' signals while they are filled, so the style's many changes cause a
        // single updateFrames at the end instead of one per field. The blockers release the
        // signals when the inner scope closes.
        const QSignalBlocker blockers[] = {
            QSignalBlocker(fontBox),      QSignalBlocker(sizeField),       QSignalBlocker(boldBox),
            QSignalBlocker(italicBox),    QSignalBlocker(antialiasingBox), QSignalBlocker(outlineBox),
            QSignalBlocker(alignmentBox), QSignalBlocker(motionBox),       QSignalBlocker(framesField)};
        if (TextFrames::fontExists(style.family))
            fontBox->setCurrentFont(QFont(style.family));
        sizeField->setValue(style.pixelSize);
        boldBox->setChecked(style.bold);
        italicBox->setChecked(style.italic);
        antialiasingBox->setChecked(style.antialiasing);
        outlineBox->setChecked(style.outline.isValid());
        // Set by hand, because the blocked toggled signal cannot enable the outline button here.
        outlineButton->setEnabled(style.outline.isValid());
        const auto alignment = std::find(std::begin(Alignments), std::end(Alignments),
                                         style.alignment & Qt::AlignHorizontal_Mask);
        alignmentBox->setCurrentIndex(alignment == std::end(Alignments) ? 1 : int(alignment - Alignments));
        motionBox->setCurrentIndex(int(style.motion));
        framesField->setValue(style.scrollFrames);
    }
    textColour = style.colour;
    if (style.outline.isValid())
        outlineColour = style.outline;
    backgroundColour = style.background;
    showColour(colourButton, textColour);
    showColour(outlineButton, outlineColour);
    showColour(backgroundButton, backgroundColour);
    updateFrames();
}

Dithering AddTextDialog::dithering() const
{
    return Dithering(std::clamp(ditherBox->currentIndex(), 0, int(Dithering::Diffusion)));
}

void AddTextDialog::setDithering(Dithering method)
{
    ditherBox->setCurrentIndex(int(method));
}

void AddTextDialog::setBackdrop(const QImage &picture, const QString &name)
{
    backdropPicture = picture;
    backdropName = name;
    // A null picture disables the Picture choice and switches back to the colour background. An
    // empty name restores the default caption.
    pictureBackgroundButton->setEnabled(!picture.isNull());
    pictureBackgroundButton->setText(name.isEmpty() ? QStringLiteral("&Picture") : name);
    (picture.isNull() ? colourBackgroundButton : pictureBackgroundButton)->setChecked(true);
    updateFrames();
}

QImage AddTextDialog::backdrop() const
{
    // A null image means the frames are drawn over the background colour.
    return pictureBackgroundButton->isChecked() ? backdropPicture : QImage();
}

const TextFrames &AddTextDialog::textFrames() const
{
    // Built on demand and cached until updateFrames resets it. Any change to the text, the style
    // or the frame size must go through updateFrames, or the cache stays stale.
    if (!drawn)
        drawn = std::make_unique<TextFrames>(text(), style(), frameSize);
    return *drawn;
}

int AddTextDialog::frameCount() const
{
    return textFrames().frameCount();
}

QImage AddTextDialog::frame(int index) const
{
    // The backdrop and the dithering are applied per frame, which is why neither affects the
    // cache.
    QImage made = textFrames().frame(index, backdrop());
    // A frame that cannot be drawn or dithered comes back null, and callers treat null as a
    // failure.
    if (made.isNull() || !applyDithering(made, dithering()))
        return QImage();
    return made;
}

DocumentChanges AddTextDialog::documentChanges() const
{
    DocumentChanges changes;
    // Only an empty document with moving text asks for the movie type; still text, or a document
    // that already has frames, changes no type.
    if (documentFrames == 0 && style().motion != TextStyle::Motion::Still)
        changes.type = DocumentChanges::MovieType;
    return changes;
}

std::vector<QImage> AddTextDialog::takeFrames()
{
    return std::move(frames);
}

bool AddTextDialog::isPlaying() const
{
    return playTimer->isActive();
}

void AddTextDialog::updateFrames()
{
    drawn.reset();
    const TextStyle chosen = style();
    const bool scrolls =
        chosen.motion == TextStyle::Motion::ScrollLeft || chosen.motion == TextStyle::Motion::ScrollUp;
    // The frame count field only applies to the two scroll motions.
    framesField->setEnabled(scrolls);
    const TextFrames &made = textFrames();
    speedLabel->setText(scrolls ? QStringLiteral("moves %1 pixels a frame").arg(made.step()) : QString());
    // The fit warning is shown only for motions that do not scroll, and only when there is at
    // least one frame.
    fitLabel->setVisible(!scrolls && made.frameCount() > 0 && !made.fits());

    const int count = made.frameCount();
    const int room = std::max(0, Limits::MaxFrames - documentFrames);
    const QString counted = count == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(count);
    // For example, 50 frames with room for 40 reads "50 frames: too many, the document has room
    // for 40 more." and disables Apply.
    if (count > room)
        countLabel->setText(
            QStringLiteral("%1: too many, the document has room for %2 more.").arg(counted).arg(room));
    else
        countLabel->setText(QStringLiteral("%1; room for %2 more.").arg(counted).arg(room));
    applyButton->setEnabled(count > 0 && count <= room);
    playButton->setEnabled(count > 1);
    if (count <= 1 && isPlaying())
        stop();
    playingFrame = 0;
    showFrame(0);
}

void AddTextDialog::showFrame(int index)
{
    const QImage shown = frame(index);
    if (shown.isNull()) {
        // When the frame cannot be made, an empty preview in the background colour keeps the label
        // at its full size.
        QImage empty(frameSize * PreviewScale, QImage::Format_RGB32);
        empty.fill(backgroundColour.rgb());
        previewLabel->setPixmap(QPixmap::fromImage(empty));
        return;
    }
    // Nearest neighbour: every pixel of the frame a square of the preview.
    previewLabel->setPixmap(QPixmap::fromImage(shown.scaled(shown.size() * PreviewScale)));
}

void AddTextDialog::play()
{
    // A single frame has nothing to play, and the Play button is disabled for it anyway.
    if (frameCount() < 2)
        return;
    playingFrame = 0;
    showFrame(0);
    playTimer->start();
    playButton->setText(QStringLiteral("Sto&p"));
}

void AddTextDialog::stop()
{
    playTimer->stop();
    playButton->setText(QStringLiteral("Pla&y"));
    playingFrame = 0;
    // Stopping always returns the preview to the first frame, the one its tooltip names.
    showFrame(0);
}

void AddTextDialog::advance()
{
    const int count = frameCount();
    // Stops if the frames fell below two while playing.
    if (count < 2) {
        stop();
        return;
    }
    // Wraps around. With 4 frames, frame 3 goes to frame 0.
    playingFrame = (playingFrame + 1) % count;
    showFrame(playingFrame);
}

void AddTextDialog::showColour(QPushButton *button, const QColor &colour)
{
    const QColor shown = displayed(colour);
    QPixmap swatch(16, 16);
    swatch.fill(shown);
    button->setIcon(QIcon(swatch));
    QString hint = colour.name(QColor::HexRgb).toUpper();
    // The tooltip adds the displayed colour only when it differs from the chosen one.
    if (shown.rgb() != colour.rgb())
        hint += QStringLiteral(", which the display shows as %1").arg(shown.name(QColor::HexRgb).toUpper());
    button->setToolTip(hint);
}

bool AddTextDialog::askColour(QColor &colour, QPushButton *button, const QString &title)
{
    const QColor chosen = QColorDialog::getColor(colour, this, title);
    // A cancelled colour dialog gives an invalid colour, and then nothing changes.
    if (!chosen.isValid())
        return false;
    colour = chosen;
    showColour(button, colour);
    updateFrames();
    return true;
}

void AddTextDialog::chooseColour()
{
    askColour(textColour, colourButton, QStringLiteral("Text Colour"));
}

void AddTextDialog::chooseOutlineColour()
{
    askColour(outlineColour, outlineButton, QStringLiteral("Outline Colour"));
}

void AddTextDialog::chooseBackgroundColour()
{
    if (askColour(backgroundColour, backgroundButton, QStringLiteral("Background Colour")))
        colourBackgroundButton->setChecked(true);
}

void AddTextDialog::choosePicture()
{
    // Stops the preview before the modal picture dialogs open.
    stop();
    const ChosenPicture chosen = vistrel::choosePicture(this, frameSize);
    if (chosen.picture.isNull()) {
        // A null picture with no error text returns without a message.
        if (!chosen.error.isEmpty())
            Messages::error(chosen.error);
        return;
    }
    AddPictureDialog placing(chosen.picture, this);
    placing.setSourceFile(chosen.path, chosen.fullSize);
    placing.setFrameWidth(frameSize.width());
    placing.setFrameHeight(frameSize.height());
    // Unlike the slideshow strip, the document's real frame count is passed on, so the placing
    // dialog checks it against the room left.
    placing.setDocumentFrameCount(documentFrames);
    // The text's own dithering comes after the text is drawn over the picture.
    placing.setDithering(Dithering::None);
    placing.ditherBox->setEnabled(false);
    placing.applyFrameSize();
    if (placing.exec() != QDialog::Accepted)
        return;
    const std::unique_ptr<FrameList> placed = placing.takeFrames();
    if (!placed || placed->count() == 0)
        return;
    // Only the first placed frame is used as the backdrop, captioned with the file's name.
    setBackdrop(placed->at(0), QFileInfo(chosen.path).fileName());
}

void AddTextDialog::apply()
{
    stop();
    const int count = frameCount();
    // Repeats the enabling checks of Apply, for calls while it is disabled.
    const int room = Limits::MaxFrames - documentFrames;
    if (count == 0 || count > room)
        return;
    std::vector<QImage> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(frame(i));
        // One frame that cannot be drawn stops Apply with a message; the dialog stays open and any
        // frames kept earlier are left as they were.
        if (made.back().isNull()) {
            Messages::error(QStringLiteral("Error while capturing the frames!"));
            return;
        }
    }
    frames = std::move(made);
    accept();
}

} // namespace vistrel
