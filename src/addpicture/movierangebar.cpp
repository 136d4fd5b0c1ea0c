/*
 * Holds the movie bar's positions (track bar, In and Out marks, the frame shown) and turns them,
 * with the frame choice panel, into the frame range, count line, room line and interval that Apply
 * and Preview use. The track bar and Set In and Set Out feed sliderChanged, setIn and setOut, and
 * each of them ends in updateCount, which redraws the range and room lines and tells the panel the
 * interval. prepareCapture must run before chosenFrames, since it fixes rangeStart and rangeEnd
 * and checks memory. Preview walks a list of chosen frames on a timer; any move of the slider, a
 * mark or the choice stops it.
 */
#include "addpicture/movierangebar.h"

#include "addpicture/dialogparts.h"
#include "addpicture/framechoicepanel.h"
#include "addpicture/rangeslider.h"
#include "core/limits.h"
#include "core/messages.h"
#include "imaging/capturememory.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

namespace {

/// Right edge of the frame number, left of Set In and Set Out.
constexpr int NumberRight = 378;
/// Narrowest frame number and In and Out values.
constexpr int NumberWidth = 33;
constexpr int ValueWidth = 40;

} // namespace

MovieRangeBar::MovieRangeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("movieBar"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BarColor);
    setPalette(palette);
    // 57 + 44 = 101 pixels: the movie and info row on top, the choice panel below it.
    setFixedHeight(ControlsHeight + FrameChoicePanel::PanelHeight);
    // The bar's own hint is not shown as a tool tip, only the hints of its controls.
    setStatusTip(QStringLiteral("Movie Control Bar"));
    auto *barLayout = new QVBoxLayout(this);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    auto *movieLayout = new QHBoxLayout;
    movieLayout->setContentsMargins(0, 0, 0, 0);
    movieLayout->setSpacing(0);
    barLayout->addLayout(movieLayout);
    // The panel must exist before buildInfo and updateCount, which read its choice.
    choicePanel = new FrameChoicePanel(this);
    barLayout->addWidget(choicePanel);

    buildControls(movieLayout);
    buildInfo(movieLayout);
    // Runs before any connection so the range and room lines have text from the start; it needs
    // the slider and labels that the two build steps make.
    updateCount();
    connect(choicePanel, &FrameChoicePanel::choiceChanged, this, &MovieRangeBar::updateCount);
    // Changing the choice ends Preview, because the list being played no longer matches the
    // choice.
    connect(choicePanel, &FrameChoicePanel::choiceChanged, this, &MovieRangeBar::stopPreview);
    previewTimer = new QTimer(this);
    connect(previewTimer, &QTimer::timeout, this, &MovieRangeBar::showNextPreviewFrame);
    connect(choicePanel->previewButton, &QPushButton::clicked, this, &MovieRangeBar::playPreview);

    // The slider and buttons exist only after buildControls, so these connections come last.
    connect(slider, &QSlider::valueChanged, this, &MovieRangeBar::sliderChanged);
    connect(setInButton, &QPushButton::clicked, this, &MovieRangeBar::setIn);
    connect(setOutButton, &QPushButton::clicked, this, &MovieRangeBar::setOut);
}

void MovieRangeBar::buildControls(QHBoxLayout *movieLayout)
{
    movieControls = makePanel(this, DialogColor, "movieControls");
    auto *controlLayout = new QVBoxLayout(movieControls);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    movieValues = makeStrip(movieControls, QStringLiteral("Movie Control"), "movieValues", true);
    controlLayout->addWidget(movieValues);
    controlLayout->addStretch(1);
    movieLayout->addWidget(movieControls, 1);

    slider = new RangeSlider(movieControls);
    slider->setGeometry(16, 24, 329, 18);
    // One position, 0, until setFrameCount gives the movie's length.
    slider->setRange(0, 0);
    setHint(slider, QStringLiteral("Use slider to jump to a movie frame"));
    currentLabel = new QLabel(QStringLiteral("0"), movieControls);
    currentLabel->setGeometry(345, 24, 33, 13);
    // The tag keeps the number as an int, so it can be read back without parsing the label's text.
    setLabelTag(currentLabel, 0);
    setInButton = makeButton(movieControls, QStringLiteral("Set In"),
                             QStringLiteral("Select current frame as start position"), {384, 19, 49, 17});
    setOutButton = makeButton(movieControls, QStringLiteral("Set Out"),
                              QStringLiteral("Select current frame as end position"), {384, 35, 49, 17});
}

void MovieRangeBar::buildInfo(QHBoxLayout *movieLayout)
{
    infoPanel = makePanel(this, BarColor, "infoPanel");
    infoPanel->setFixedWidth(198);
    auto *infoLayout = new QVBoxLayout(infoPanel);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoValues = makeStrip(infoPanel, QStringLiteral("Info"), "infoValues", true);
    infoLayout->addWidget(infoValues);
    infoLayout->addStretch(1);
    movieLayout->addWidget(infoPanel);
    // In and Out on one row, the range Apply takes below them, the room left last.
    inValue = makeLabel(infoPanel, QStringLiteral("In:"), {8, 16});
    // Its x is set by fitNumbers, which puts it after inLabel.
    outValue = makeLabel(infoPanel, QStringLiteral("Out:"), {0, 16});
    inLabel = new QLabel(QStringLiteral("0"), infoPanel);
    inLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setHint(inLabel, QStringLiteral("start of selection"));
    setLabelTag(inLabel, 0);
    outLabel = new QLabel(QStringLiteral("0"), infoPanel);
    outLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setHint(outLabel, QStringLiteral("end of selection"));
    setLabelTag(outLabel, 0);
    countLabel = new QLabel(infoPanel);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countLabel->setGeometry(8, 29, 186, 13);
    setHint(countLabel, QStringLiteral("the frames Apply adds"));
    roomLabel = new QLabel(infoPanel);
    roomLabel->setObjectName(QStringLiteral("roomLabel"));
    roomLabel->setGeometry(8, 42, 186, 13);
    setHint(roomLabel, QStringLiteral("the frames the document can still take"));
    // Needs currentLabel and slider from buildControls, so buildControls must run first.
    fitNumbers(0);
}

void MovieRangeBar::fitNumbers(int largest)
{
    // Width of the largest number plus 2 pixels; for example, if "12345" measures 35 pixels,
    // digits is 37.
    const int digits = currentLabel->fontMetrics().horizontalAdvance(QString::number(largest)) + 2;
    // With digits 37 the label becomes 37 wide and starts at 378 - 37 = 341, and the slider
    // shrinks to 341 - 16 = 325; below 33 the narrowest width is kept.
    const int numberWidth = std::max(NumberWidth, digits);
    currentLabel->setGeometry(NumberRight - numberWidth, 24, numberWidth, 13);
    slider->setGeometry(16, 24, NumberRight - numberWidth - 16, 18);

    const int valueWidth = std::max(ValueWidth, digits);
    inLabel->setGeometry(inValue->geometry().right() + 3, 16, valueWidth, 13);
    // Out follows In's value with an 11-pixel gap, so both move right as the values widen.
    outValue->move(inLabel->geometry().right() + 11, 16);
    outLabel->setGeometry(outValue->geometry().right() + 3, 16, valueWidth, 13);
}

void MovieRangeBar::setFrameCount(int count)
{
    // A count of 100 gives the range 0 to 99; a count of 0 or less still leaves position 0.
    slider->setMaximum(std::max(count - 1, 0));
    fitNumbers(slider->maximum());
}

void MovieRangeBar::setDocumentFrameCount(int count)
{
    documentFrames = count;
    // A spread fills the room left unless the user asks for more.
    choicePanel->setSpreadCount(Limits::MaxFrames - documentFrames);
    updateCount();
}

void MovieRangeBar::setFrameTime(int milliseconds)
{
    frameTime = milliseconds;
    updateCount();
}

QList<int> MovieRangeBar::chosenFrames() const
{
    // Uses rangeStart and rangeEnd as prepareCapture left them, not the marks as they stand now.
    return choicePanel->choice().frames(rangeStart, rangeEnd);
}

DocumentChanges MovieRangeBar::documentChanges() const
{
    DocumentChanges changes;
    if (choicePanel->setIntervalBox->isChecked())
        changes.interval = quint16(choicePanel->interval());
    if (choicePanel->setMovieTypeBox->isChecked())
        changes.type = DocumentChanges::MovieType;
    return changes;
}

int MovieRangeBar::rangeFrameCount() const
{
    const auto [first, last] = orderedRange();
    return last - first + 1;
}

std::pair<int, int> MovieRangeBar::orderedRange() const
{
    // Without marks the range is the single frame on the slider; when only one mark is set, the
    // other counts as its tag, 0 at the start.
    if (!inSet && !outSet)
        return {slider->value(), slider->value()};
    const int in = labelTag(inLabel);
    const int out = labelTag(outLabel);
    // Marks set out of order, such as In 9 and Out 4, still give the range 4 to 9.
    return {std::min(in, out), std::max(in, out)};
}

void MovieRangeBar::updateCount()
{
    const auto [first, last] = orderedRange();
    const FrameChoice choice = choicePanel->choice();
    // The count is a qint64 and is also passed to the panel's interval, so the count line and the
    // interval always come from the same choice.
    const qint64 count = choice.count(first, last);
    QString range = QStringLiteral("Frames %1 to %2").arg(first).arg(last);
    // For one frame on one position this is "Frames 3 to 3"; for every frame of 3 to 7 it is
    // "Frames 3 to 7: 5 frames"; a range that yields one frame shows ": 1 frame".
    if (count > 1 || last > first)
        range += count == 1 ? QStringLiteral(": 1 frame") : QStringLiteral(": %1 frames").arg(count);
    countLabel->setText(range);
    choicePanel->showInterval(choice.interval(frameTime, first, last));
    // Clamped at 0, so a document past its limit shows room for 0 frames.
    const int room = std::max(Limits::MaxFrames - documentFrames, 0);
    roomLabel->setText(room == 1 ? QStringLiteral("room for 1 frame")
                                 : QStringLiteral("room for %1 frames").arg(room));
}

int MovieRangeBar::labelTag(const QLabel *label)
{
    return label->property("Tag").toInt();
}

void MovieRangeBar::setLabelTag(QLabel *label, int value)
{
    label->setProperty("Tag", value);
}

void MovieRangeBar::playPreview()
{
    const auto [first, last] = orderedRange();
    previewFrames = choicePanel->choice().frames(first, last);
    // Index 0 is shown right away; the timer starts at 1 with its first tick.
    previewPosition = 0;
    // Plays at the interval the panel shows, the one updateCount computed for this range.
    previewTimer->start(choicePanel->interval());
    if (onShowFrame)
        onShowFrame(previewFrames.front());
}

void MovieRangeBar::stopPreview()
{
    previewTimer->stop();
    previewFrames.clear();
}

bool MovieRangeBar::isPreviewing() const
{
    return previewTimer->isActive();
}

void MovieRangeBar::showNextPreviewFrame()
{
    // Advances first, because playPreview already showed the frame at index 0.
    ++previewPosition;
    const bool ended = previewPosition >= previewFrames.size();
    // For the list 2, 4, 6 the ticks show 4 and 6, and the next one shows the slider's frame again
    // and stops.
    const int index = ended ? slider->value() : previewFrames[previewPosition];
    if (ended)
        stopPreview();
    if (onShowFrame)
        onShowFrame(index);
}

bool MovieRangeBar::prepareCapture(QSize frameSize, const CaptureMemory &memory)
{
    // A capture ends any Preview, so the timer cannot move the frame on screen during the capture.
    stopPreview();
    const int in = labelTag(inLabel);
    const int out = labelTag(outLabel);
    // Swaps the marks: with In 9 and Out 4 the In label takes "4" and the Out label "9"; in is
    // saved first, because the In label's text is overwritten before Out's tag is set.
    if (in > out) {
        inLabel->setText(outLabel->text());
        outLabel->setText(QString::number(in));
        setLabelTag(outLabel, in);
        // Reads back the text just copied from Out, so the In tag becomes the old Out value.
        setLabelTag(inLabel, inLabel->text().toInt());
    }
    rangeStart = labelTag(inLabel);
    rangeEnd = labelTag(outLabel);
    if (!inSet && !outSet) {
        // Without marks the frame on screen is the one the user chose.
        rangeStart = slider->value();
        rangeEnd = rangeStart;
    }
    const qint64 count = choicePanel->choice().count(rangeStart, rangeEnd);
    // The byte count comes from the chosen frames, not from the whole range, so every 10th frame
    // of 1000 needs the memory of 100.
    const qint64 bytes = CaptureMemory::bytesFor(count, frameSize);
    const qint64 megabytes = CaptureMemory::megabytes(bytes);
    // No question is asked when the memory check fails: the error box is shown and the capture is
    // refused.
    if (!memory.fits(bytes)) {
        Messages::error(
            QStringLiteral("Not enough memory for %1 frames (about %2 MB)!").arg(count).arg(megabytes));
        return false;
    }
    // With LongRange 200, 201 frames pass without a question and 202 ask; the short-circuit means
    // the user is asked only for long ranges.
    return count - 1 <= LongRange ||
           Messages::current().ask(
               MessageIcon::Warning, QStringLiteral("Do you really want to add that many frames?"),
               QStringLiteral("These %1 frames need about %2 MB of memory.").arg(count).arg(megabytes));
}

void MovieRangeBar::sliderChanged()
{
    // The number follows the track bar at once; showing the frame lets events
    // run, among them later moves of the track bar, which must not be undone.
    stopPreview();
    const int position = slider->value();
    currentLabel->setText(QString::number(position));
    setLabelTag(currentLabel, position);
    // With no marks the range follows the slider, so the count and interval lines change with it.
    updateCount();
    if (onShowFrame)
        onShowFrame(position);
}

void MovieRangeBar::setIn()
{
    stopPreview();
    const int position = slider->value();
    inLabel->setText(QString::number(position));
    setLabelTag(inLabel, position);
    // rangeStart follows the mark right away, but prepareCapture sets it again from the tags
    // before a capture.
    rangeStart = position;
    // The slider shows the chosen range as a band from this mark to the Out mark.
    slider->setSelectionStart(position);
    // Once set, orderedRange reads the tags, not the slider.
    inSet = true;
    updateCount();
}

void MovieRangeBar::setOut()
{
    stopPreview();
    const int position = slider->value();
    outLabel->setText(QString::number(position));
    setLabelTag(outLabel, position);
    // Like setIn, the Out mark may come before In; orderedRange and prepareCapture put the two in
    // order.
    rangeEnd = position;
    slider->setSelectionEnd(position);
    outSet = true;
    updateCount();
}

} // namespace vistrel
