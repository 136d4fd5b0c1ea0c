#include "addpicture/movierangebar.h"

#include "core/limits.h"
#include "core/messages.h"
#include "addpicture/dialogparts.h"
#include "addpicture/rangeslider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace vistrel {

MovieRangeBar::MovieRangeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pMovie"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BarColor);
    setPalette(palette);
    setFixedHeight(57);
    // The bar's own hint is not shown as a tool tip, only the hints of its controls.
    setStatusTip(QStringLiteral("Movie Control Bar"));
    auto *movieLayout = new QHBoxLayout(this);
    movieLayout->setContentsMargins(0, 0, 0, 0);
    movieLayout->setSpacing(0);

    pMovieControl = makePanel(this, DialogColor, "pMovieControl");
    auto *controlLayout = new QVBoxLayout(pMovieControl);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    pMovieControlD = makeStrip(pMovieControl, QStringLiteral("Movie Control"), "pMovieControlD", true);
    controlLayout->addWidget(pMovieControlD);
    controlLayout->addStretch(1);
    movieLayout->addWidget(pMovieControl, 1);

    trMovie = new RangeSlider(pMovieControl);
    trMovie->setGeometry(16, 24, 329, 18);
    trMovie->setRange(0, 0);
    setHint(trMovie, QStringLiteral("Use slider to jump to a movie frame"));
    lblCurrent = new QLabel(QStringLiteral("0"), pMovieControl);
    lblCurrent->setGeometry(345, 24, 33, 13);
    setLabelTag(lblCurrent, 0);
    btnSetIn = makeButton(pMovieControl, QStringLiteral("Set In"),
                          QStringLiteral("Select current frame as start position"), {384, 19, 49, 17});
    btnSetOut = makeButton(pMovieControl, QStringLiteral("Set Out"),
                           QStringLiteral("Select current frame as end position"), {384, 35, 49, 17});

    pInfos = makePanel(this, BarColor, "pInfos");
    pInfos->setFixedWidth(198);
    auto *infoLayout = new QVBoxLayout(pInfos);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    pInfosD = makeStrip(pInfos, QStringLiteral("Info"), "pInfosD", true);
    infoLayout->addWidget(pInfosD);
    infoLayout->addStretch(1);
    movieLayout->addWidget(pInfos);
    lblInD = makeLabel(pInfos, QStringLiteral("In:"), {24, 16});
    lblOutD = makeLabel(pInfos, QStringLiteral("Out:"), {24, 32});
    lblIn = new QLabel(QStringLiteral("0"), pInfos);
    lblIn->setGeometry(56, 16, 41, 13);
    lblIn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setHint(lblIn, QStringLiteral("start of selection"));
    setLabelTag(lblIn, 0);
    lblOut = new QLabel(QStringLiteral("0"), pInfos);
    lblOut->setGeometry(56, 32, 41, 13);
    lblOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setHint(lblOut, QStringLiteral("end of selection"));
    setLabelTag(lblOut, 0);
    lblCount = new QLabel(pInfos);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(104, 16, 90, 30);
    lblCount->setWordWrap(true);
    setHint(lblCount, QStringLiteral("frames to add, and the room left in the document"));
    updateCount();

    connect(trMovie, &QSlider::valueChanged, this, &MovieRangeBar::trChange);
    connect(btnSetIn, &QPushButton::clicked, this, &MovieRangeBar::btnSetInClick);
    connect(btnSetOut, &QPushButton::clicked, this, &MovieRangeBar::btnSetOutClick);
}

void MovieRangeBar::SetFrameCount(int count)
{
    trMovie->setMaximum(std::max(count - 1, 0));
}

void MovieRangeBar::SetDocumentFrameCount(int count)
{
    documentFrames = count;
    updateCount();
}

int MovieRangeBar::RangeFrameCount() const
{
    if (!inSet && !outSet)
        return 1;
    return std::abs(labelTag(lblOut) - labelTag(lblIn)) + 1;
}

void MovieRangeBar::updateCount()
{
    const int room = std::max(Limits::MaxFrames - documentFrames, 0);
    lblCount->setText(QStringLiteral("%1 frames (room for %2)").arg(RangeFrameCount()).arg(room));
}

int MovieRangeBar::labelTag(const QLabel *label)
{
    return label->property("Tag").toInt();
}

void MovieRangeBar::setLabelTag(QLabel *label, int value)
{
    label->setProperty("Tag", value);
}

bool MovieRangeBar::PrepareCapture()
{
    const int in = labelTag(lblIn);
    const int out = labelTag(lblOut);
    if (in > out) {
        lblIn->setText(lblOut->text());
        lblOut->setText(QString::number(in));
        setLabelTag(lblOut, in);
        setLabelTag(lblIn, lblIn->text().toInt());
    }
    RangeStart = labelTag(lblIn);
    RangeEnd = labelTag(lblOut);
    if (!inSet && !outSet) {
        // Without marks the frame on screen is the one the user chose.
        RangeStart = trMovie->value();
        RangeEnd = RangeStart;
    }
    return RangeEnd - RangeStart <= LongRange ||
           Messages::current().ask(MessageIcon::Warning,
                                   QStringLiteral("Do you really want to add that many frames?"));
}

void MovieRangeBar::trChange()
{
    // The number follows the track bar at once; showing the frame lets events
    // run, among them later moves of the track bar, which must not be undone.
    const int position = trMovie->value();
    lblCurrent->setText(QString::number(position));
    setLabelTag(lblCurrent, position);
    if (OnShowFrame)
        OnShowFrame(position);
}

void MovieRangeBar::btnSetInClick()
{
    const int position = trMovie->value();
    lblIn->setText(QString::number(position));
    setLabelTag(lblIn, position);
    RangeStart = position;
    trMovie->SetSelStart(position);
    inSet = true;
    updateCount();
}

void MovieRangeBar::btnSetOutClick()
{
    const int position = trMovie->value();
    lblOut->setText(QString::number(position));
    setLabelTag(lblOut, position);
    RangeEnd = position;
    trMovie->SetSelEnd(position);
    outSet = true;
    updateCount();
}

} // namespace vistrel
