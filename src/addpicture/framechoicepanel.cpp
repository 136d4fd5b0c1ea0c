/*
 * Builds a two-row panel for choosing which frames of a movie range to add and what Apply also
 * sets. The first row picks every frame, every Nth frame or M frames spread out, and holds the
 * Preview button. The second row shows the interval and has the boxes for setting the document's
 * interval and its type. choice() reads the checked mode and its field into a FrameChoice. Any
 * change of mode or field value is forwarded to choiceChanged, and updateFields enables only the
 * field of the checked mode.
 */
#include "addpicture/framechoicepanel.h"

#include "addpicture/dialogparts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

namespace {

QSpinBox *makeChoiceField(QWidget *parent, const char *name, int value, const QString &hint)
{
    auto *field = new QSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    // The lower bound of 1 keeps a step or count of zero out of reach; the spin box clamps both
    // setValue and user input to this range.
    field->setRange(1, FrameChoicePanel::MaxValue);
    field->setValue(value);
    field->setFixedWidth(52);
    setHint(field, hint);
    return field;
}

} // namespace

FrameChoicePanel::FrameChoicePanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frameChoicePanel"));
    setFixedHeight(PanelHeight);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 1, 8, 2);
    rows->setSpacing(0);
    auto *modeRow = new QHBoxLayout;
    auto *intervalRow = new QHBoxLayout;
    rows->addLayout(modeRow);
    rows->addLayout(intervalRow);

    everyFrameButton = new QRadioButton(QStringLiteral("Every frame"), this);
    everyFrameButton->setObjectName(QStringLiteral("everyFrameButton"));
    // Checked before the connections below exist, so the initial enabled state comes from the
    // explicit updateFields call at the end.
    everyFrameButton->setChecked(true);
    setHint(everyFrameButton, QStringLiteral("add every frame of the range"));
    everyNthButton = new QRadioButton(QStringLiteral("Every"), this);
    everyNthButton->setObjectName(QStringLiteral("everyNthButton"));
    setHint(everyNthButton, QStringLiteral("add frames In, In+N, In+2N ... up to Out"));
    stepField = makeChoiceField(this, "stepField", 2, QStringLiteral("the step N between the frames added"));
    stepSuffix = new QLabel(QStringLiteral("th frame"), this);
    spreadButton = new QRadioButton(QStringLiteral("Spread over"), this);
    spreadButton->setObjectName(QStringLiteral("spreadButton"));
    setHint(spreadButton, QStringLiteral("add M frames spread evenly from In to Out, both included"));
    spreadField = makeChoiceField(this, "spreadField", 1, QStringLiteral("the number M of frames added"));
    spreadSuffix = new QLabel(QStringLiteral("frames"), this);
    // Adding the buttons to the group provides one buttonToggled signal for the three modes.
    auto *modes = new QButtonGroup(this);
    for (QRadioButton *button : {everyFrameButton, everyNthButton, spreadButton})
        modes->addButton(button);
    modeRow->addWidget(everyFrameButton);
    modeRow->addSpacing(10);
    modeRow->addWidget(everyNthButton);
    modeRow->addWidget(stepField);
    modeRow->addWidget(stepSuffix);
    modeRow->addSpacing(10);
    modeRow->addWidget(spreadButton);
    modeRow->addWidget(spreadField);
    modeRow->addWidget(spreadSuffix);
    modeRow->addStretch(1);
    previewButton = new QPushButton(QStringLiteral("Preview"), this);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setAutoDefault(false);
    setHint(previewButton, QStringLiteral("play the chosen frames at the interval shown"));
    modeRow->addWidget(previewButton);

    intervalLabel = new QLabel(this);
    intervalLabel->setObjectName(QStringLiteral("intervalLabel"));
    setIntervalBox = new QCheckBox(this);
    setIntervalBox->setObjectName(QStringLiteral("setIntervalBox"));
    setHint(setIntervalBox, QStringLiteral("Apply also sets the document's interval"));
    setMovieTypeBox = new QCheckBox(QStringLiteral("Set the type to Movie"), this);
    setMovieTypeBox->setObjectName(QStringLiteral("setMovieTypeBox"));
    setHint(setMovieTypeBox, QStringLiteral("Apply also makes the document play as a movie"));
    intervalRow->addWidget(intervalLabel);
    intervalRow->addSpacing(10);
    intervalRow->addWidget(setIntervalBox);
    intervalRow->addSpacing(10);
    intervalRow->addWidget(setMovieTypeBox);
    intervalRow->addStretch(1);

    for (QRadioButton *button : {everyFrameButton, everyNthButton, spreadButton})
        connect(button, &QRadioButton::toggled, this, &FrameChoicePanel::updateFields);
    // buttonToggled fires for the button turning off and for the one turning on, so a switch of
    // mode reaches choiceChanged twice.
    connect(modes, &QButtonGroup::buttonToggled, this, &FrameChoicePanel::choiceChanged);
    connect(stepField, &QSpinBox::valueChanged, this, &FrameChoicePanel::choiceChanged);
    connect(spreadField, &QSpinBox::valueChanged, this, &FrameChoicePanel::choiceChanged);
    // Disables both fields, since Every frame starts checked, and fills the interval texts with 0
    // ms.
    updateFields();
    showInterval(0);
}

FrameChoice FrameChoicePanel::choice() const
{
    if (everyNthButton->isChecked())
        return FrameChoice::everyNth(stepField->value());
    if (spreadButton->isChecked())
        return FrameChoice::spread(spreadField->value());
    // When neither of the other modes is checked, a default-constructed FrameChoice is returned.
    return FrameChoice();
}

void FrameChoicePanel::showInterval(int milliseconds)
{
    // Kept together with both texts, so the label and the check box caption always show the same
    // value.
    shownInterval = milliseconds;
    intervalLabel->setText(QStringLiteral("plays at the clip's speed with interval %1 ms").arg(milliseconds));
    setIntervalBox->setText(QStringLiteral("Set the document's interval to %1 ms").arg(milliseconds));
}

void FrameChoicePanel::setSpreadCount(int count)
{
    // A count of 0 or less becomes 1; a count above MaxValue is clamped by the spin box. A changed
    // value reaches choiceChanged.
    spreadField->setValue(std::max(count, 1));
}

void FrameChoicePanel::updateFields()
{
    // A disabled field keeps its value, so switching back restores the earlier step or count.
    stepField->setEnabled(everyNthButton->isChecked());
    spreadField->setEnabled(spreadButton->isChecked());
}

} // namespace vistrel
