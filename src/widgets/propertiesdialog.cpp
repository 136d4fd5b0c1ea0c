/*
 * Builds the fixed-layout Properties dialog and carries a document's header values through it: the
 * owner calls the setters, runs the dialog, then reads the getters. Width, height and version are
 * only shown, tech and minimum read are only kept, and type and interval are edited and read back
 * from their widgets. The interval field's values follow rules checked by isRefused():
 * intervalChanged() runs on each change, pushes a refused value up to Limits::MinInterval and
 * shows the matching frame rate.
 */
#include "widgets/propertiesdialog.h"

#include "core/helptopic.h"
#include "core/limits.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

namespace vistrel {

namespace {

constexpr int RowHeight = 21;

// Places a left-aligned, vertically centred label one row high; the default width suits the
// captions in the left column.
QLabel *addLabel(QWidget *parent, const QString &text, int x, int y, int width = 76)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, width, RowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A two-pixel sunken horizontal line across the dialog, separating the caption panel and the
// button row.
QFrame *addBevel(QWidget *parent, int y, int width)
{
    auto *bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, y, width, 2);
    return bevel;
}

} // namespace

PropertiesDialog::PropertiesDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("propertiesDialog"));
    setWindowTitle(QStringLiteral("Properties"));
    setFixedSize(258, 282);
    setHelpTopic(this, HelpTopic::Properties);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    auto *topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    topPanel->setGeometry(0, 0, width(), 49);
    QPalette topPalette = topPanel->palette();
    topPalette.setColor(QPalette::Window, Qt::white);
    topPanel->setPalette(topPalette);
    topPanel->setAutoFillBackground(true);
    QLabel *propertiesCaption = addLabel(topPanel, QStringLiteral("KBM File Configuration"), 8, 16, 240);
    propertiesCaption->setObjectName(QStringLiteral("propertiesCaption"));
    // Replaces the one-row height that addLabel gave with a shorter one.
    propertiesCaption->setGeometry(8, 16, 240, 16);
    QFont bold = propertiesCaption->font();
    bold.setBold(true);
    propertiesCaption->setFont(bold);
    addBevel(this, 49, width())->setObjectName(QStringLiteral("bvlTop"));

    addLabel(this, QStringLiteral("Dimension:"), 8, 64)->setObjectName(QStringLiteral("dimensionsLabel"));
    widthText = new QLineEdit(this);
    widthText->setObjectName(QStringLiteral("widthText"));
    widthText->setGeometry(88, 64, 41, RowHeight);
    // Disabled, so the size is only shown; headerWidth() and headerHeight() return the stored
    // values, not this text.
    widthText->setEnabled(false);
    widthText->setToolTip(QStringLiteral("KBM Width"));
    addLabel(this, QStringLiteral("X"), 136, 64, 12)->setObjectName(QStringLiteral("multiText"));
    heightText = new QLineEdit(this);
    heightText->setObjectName(QStringLiteral("heightText"));
    heightText->setGeometry(152, 64, 41, RowHeight);
    heightText->setEnabled(false);
    heightText->setToolTip(QStringLiteral("KBM Height"));

    addLabel(this, QStringLiteral("Version:"), 8, 96)->setObjectName(QStringLiteral("versionDescription"));
    versionLabel = addLabel(this, QStringLiteral("0"), 88, 96, 100);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));

    addLabel(this, QStringLiteral("File Type:"), 8, 128)->setObjectName(QStringLiteral("typeLabel"));
    typeBox = new QComboBox(this);
    typeBox->setObjectName(QStringLiteral("typeBox"));
    typeBox->setGeometry(88, 128, 137, RowHeight);
    typeBox->setToolTip(QStringLiteral("KBM Type"));
    typeBox->addItems({QStringLiteral("Still Images"), QStringLiteral("Movie")});

    addLabel(this, QStringLiteral("Colors:"), 8, 160)->setObjectName(QStringLiteral("coloursLabel"));
    coloursBox = new QComboBox(this);
    coloursBox->setObjectName(QStringLiteral("coloursBox"));
    coloursBox->setGeometry(88, 160, 137, RowHeight);
    coloursBox->setToolTip(QStringLiteral("Color Mode"));
    // The only entry, so the colour mode cannot be changed.
    coloursBox->addItem(QStringLiteral("12 Bit (4096)"));

    addLabel(this, QStringLiteral("Interval:"), 8, 192)->setObjectName(QStringLiteral("intervalLabel"));
    intervalField = new QSpinBox(this);
    intervalField->setObjectName(QStringLiteral("intervalField"));
    intervalField->setGeometry(88, 192, 57, RowHeight);
    intervalField->setToolTip(QStringLiteral("Frame Interval"));
    // The interval is a 16-bit header field: 0 ... 65535 ms.
    intervalField->setRange(0, 65535);
    intervalField->setSingleStep(20);
    intervalField->setValue(100);
    // A typed value counts once it is complete (Enter, or the field loses focus).
    intervalField->setKeyboardTracking(false);
    addLabel(this, QStringLiteral("ms"), 152, 192, 20)->setObjectName(QStringLiteral("msLabel"));
    fpsLabel = addLabel(this, QString(), 176, 192, 78);
    fpsLabel->setObjectName(QStringLiteral("fpsLabel"));

    addBevel(this, 235, width())->setObjectName(QStringLiteral("Bevel1"));

    abortButton = new QPushButton(QStringLiteral("&Abort"), this);
    abortButton->setObjectName(QStringLiteral("abortButton"));
    abortButton->setGeometry(112, 248, 65, 25);
    abortButton->setToolTip(QStringLiteral("Abort Editing Properties"));
    // Without auto-default, Abort does not become the default button when it takes focus, so Enter
    // goes to OK.
    abortButton->setAutoDefault(false);
    okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(184, 248, 65, 25);
    okButton->setToolTip(QStringLiteral("Apply Changes"));
    okButton->setDefault(true);

    connect(abortButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the field got its start value, so that value has raised no signal yet; the
    // lambda drops the new value because intervalChanged() reads the field itself.
    connect(intervalField, &QSpinBox::valueChanged, this, [this](int) { intervalChanged(); });

    // initialise
    typeBox->setCurrentIndex(0);
    coloursBox->setCurrentIndex(0);
    // Shows the rate for the start value by hand: 100 ms gives "(10.00 fps)".
    intervalChanged();
}

void PropertiesDialog::setVersion(quint8 value)
{
    kVersion = value;
    versionLabel->setText(QString::number(value));
}

quint8 PropertiesDialog::version() const
{
    return kVersion;
}

void PropertiesDialog::setTech(quint8 value)
{
    // Stored only; no widget shows it, and tech() hands it back as given.
    kTech = value;
}

quint8 PropertiesDialog::tech() const
{
    return kTech;
}

void PropertiesDialog::setTyp(quint8 value)
{
    kTyp = value;
    // With the two entries, 1 selects "Movie" and 2 clears the selection, which typ() then reads
    // as index -1.
    typeBox->setCurrentIndex(value < typeBox->count() ? int(value) : -1);
}

quint8 PropertiesDialog::typ() const
{
    // A type the list does not know shows no selection and comes back unchanged.
    const int index = typeBox->currentIndex();
    return index >= 0 ? quint8(index) : kTyp;
}

void PropertiesDialog::setMinRead(quint8 value)
{
    kMinRead = value;
}

quint8 PropertiesDialog::minRead() const
{
    return kMinRead;
}

void PropertiesDialog::setHeaderHeight(quint16 value)
{
    kHeight = value;
    heightText->setText(QString::number(value));
}

quint16 PropertiesDialog::headerHeight() const
{
    return kHeight;
}

void PropertiesDialog::setHeaderWidth(quint16 value)
{
    kWidth = value;
    widthText->setText(QString::number(value));
}

quint16 PropertiesDialog::headerWidth() const
{
    return kWidth;
}

void PropertiesDialog::setInterval(quint16 value)
{
    // Stored before the field changes, so isRefused() already judges by the document's own value:
    // setInterval(0) keeps 0 and shows "--" only when the stored interval is 0 as well, and any
    // other value below Limits::MinInterval is raised to it.
    kInterval = value;
    intervalField->setValue(value);
}

quint16 PropertiesDialog::interval() const
{
    // Text still being typed counts as entered.
    intervalField->interpretText();
    const int value = intervalField->value();
    // A refused value reads as Limits::MinInterval; the field's range of 0 to 65535 keeps the cast
    // to quint16 lossless.
    return quint16(isRefused(value) ? Limits::MinInterval : value);
}

bool PropertiesDialog::isRefused(int value) const
{
    // 0 stands only for a document that had 0 already.
    return value < Limits::MinInterval && !(value == 0 && kInterval == 0);
}

void PropertiesDialog::intervalChanged()
{
    const int value = intervalField->value();
    // 0 has no rate to show, since 1000 / 0 would divide by zero.
    if (value == 0 && !isRefused(value)) {
        fpsLabel->setText(QStringLiteral("--"));
    } else if (isRefused(value)) {
        // Setting the value runs this handler again, which shows the rate for 40.
        intervalField->setValue(Limits::MinInterval);
        // Redraws the field at once so the raised value shows before the event loop runs again.
        intervalField->repaint();
    } else {
        // The rate is 1000 / interval in the locale's number format with two decimals: 250 gives
        // "(4.00 fps)".
        fpsLabel->setText(QStringLiteral("(%1 fps)").arg(QLocale().toString(1000.0 / value, 'f', 2)));
    }
}

} // namespace vistrel
