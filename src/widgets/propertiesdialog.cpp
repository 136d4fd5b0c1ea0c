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

QLabel *addLabel(QWidget *parent, const QString &text, int x, int y, int width = 76)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, width, RowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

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
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setFixedSize(258, 282);
    setHelpTopic(this, HelpTopic::Properties);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    auto *pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setGeometry(0, 0, width(), 49);
    QPalette topPalette = pTop->palette();
    topPalette.setColor(QPalette::Window, Qt::white);
    pTop->setPalette(topPalette);
    pTop->setAutoFillBackground(true);
    QLabel *lblProperties = addLabel(pTop, QStringLiteral("KBM File Configuration"), 8, 16, 240);
    lblProperties->setObjectName(QStringLiteral("lblProperties"));
    lblProperties->setGeometry(8, 16, 240, 16);
    QFont bold = lblProperties->font();
    bold.setBold(true);
    lblProperties->setFont(bold);
    addBevel(this, 49, width())->setObjectName(QStringLiteral("bvlTop"));

    addLabel(this, QStringLiteral("Dimension:"), 8, 64)->setObjectName(QStringLiteral("lblDim"));
    txtX = new QLineEdit(this);
    txtX->setObjectName(QStringLiteral("txtX"));
    txtX->setGeometry(88, 64, 41, RowHeight);
    txtX->setEnabled(false);
    txtX->setToolTip(QStringLiteral("KBM Width"));
    addLabel(this, QStringLiteral("X"), 136, 64, 12)->setObjectName(QStringLiteral("txtMulti"));
    txtY = new QLineEdit(this);
    txtY->setObjectName(QStringLiteral("txtY"));
    txtY->setGeometry(152, 64, 41, RowHeight);
    txtY->setEnabled(false);
    txtY->setToolTip(QStringLiteral("KBM Height"));

    addLabel(this, QStringLiteral("Version:"), 8, 96)->setObjectName(QStringLiteral("lblVersionDesc"));
    lblVersion = addLabel(this, QStringLiteral("0"), 88, 96, 100);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    addLabel(this, QStringLiteral("File Type:"), 8, 128)->setObjectName(QStringLiteral("lblFiletype"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setGeometry(88, 128, 137, RowHeight);
    cboType->setToolTip(QStringLiteral("KBM Type"));
    cboType->addItems({QStringLiteral("Still Images"), QStringLiteral("Movie")});

    addLabel(this, QStringLiteral("Colors:"), 8, 160)->setObjectName(QStringLiteral("lblColors"));
    cboColors = new QComboBox(this);
    cboColors->setObjectName(QStringLiteral("cboColors"));
    cboColors->setGeometry(88, 160, 137, RowHeight);
    cboColors->setToolTip(QStringLiteral("Color Mode"));
    cboColors->addItem(QStringLiteral("12 Bit (4096)"));

    addLabel(this, QStringLiteral("Interval:"), 8, 192)->setObjectName(QStringLiteral("lblInterval"));
    spInterval = new QSpinBox(this);
    spInterval->setObjectName(QStringLiteral("spInterval"));
    spInterval->setGeometry(88, 192, 57, RowHeight);
    spInterval->setToolTip(QStringLiteral("Frame Interval"));
    // The interval is a 16-bit header field: 0 ... 65535 ms.
    spInterval->setRange(0, 65535);
    spInterval->setSingleStep(20);
    spInterval->setValue(100);
    // A typed value counts once it is complete (Enter, or the field loses focus).
    spInterval->setKeyboardTracking(false);
    addLabel(this, QStringLiteral("ms"), 152, 192, 20)->setObjectName(QStringLiteral("lblMs"));
    lblFps = addLabel(this, QString(), 176, 192, 78);
    lblFps->setObjectName(QStringLiteral("lblFps"));

    addBevel(this, 235, width())->setObjectName(QStringLiteral("Bevel1"));

    btnAbort = new QPushButton(QStringLiteral("&Abort"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    btnAbort->setGeometry(112, 248, 65, 25);
    btnAbort->setToolTip(QStringLiteral("Abort Editing Properties"));
    btnAbort->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(184, 248, 65, 25);
    btnOk->setToolTip(QStringLiteral("Apply Changes"));
    btnOk->setDefault(true);

    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(spInterval, &QSpinBox::valueChanged, this, [this](int) { spIntervalChange(); });

    // FormCreate
    cboType->setCurrentIndex(0);
    cboColors->setCurrentIndex(0);
    spIntervalChange();
}

void PropertiesDialog::SetKVersion(quint8 value)
{
    kVersion = value;
    lblVersion->setText(QString::number(value));
}

quint8 PropertiesDialog::KVersion() const
{
    return kVersion;
}

void PropertiesDialog::SetKTech(quint8 value)
{
    kTech = value;
}

quint8 PropertiesDialog::KTech() const
{
    return kTech;
}

void PropertiesDialog::SetKTyp(quint8 value)
{
    kTyp = value;
    cboType->setCurrentIndex(value < cboType->count() ? int(value) : -1);
}

quint8 PropertiesDialog::KTyp() const
{
    // A type the list does not know shows no selection and comes back unchanged.
    const int index = cboType->currentIndex();
    return index >= 0 ? quint8(index) : kTyp;
}

void PropertiesDialog::SetKMinRead(quint8 value)
{
    kMinRead = value;
}

quint8 PropertiesDialog::KMinRead() const
{
    return kMinRead;
}

void PropertiesDialog::SetKHeight(quint16 value)
{
    kHeight = value;
    txtY->setText(QString::number(value));
}

quint16 PropertiesDialog::KHeight() const
{
    return kHeight;
}

void PropertiesDialog::SetKWidth(quint16 value)
{
    kWidth = value;
    txtX->setText(QString::number(value));
}

quint16 PropertiesDialog::KWidth() const
{
    return kWidth;
}

void PropertiesDialog::SetKInterval(quint16 value)
{
    kInterval = value;
    spInterval->setValue(value);
}

quint16 PropertiesDialog::KInterval() const
{
    // Text still being typed counts as entered.
    spInterval->interpretText();
    const int value = spInterval->value();
    return quint16(Refused(value) ? Limits::MinInterval : value);
}

bool PropertiesDialog::Refused(int value) const
{
    // 0 stands only for a document that had 0 already.
    return value < Limits::MinInterval && !(value == 0 && kInterval == 0);
}

void PropertiesDialog::spIntervalChange()
{
    const int value = spInterval->value();
    if (value == 0 && !Refused(value)) {
        lblFps->setText(QStringLiteral("--"));
    } else if (Refused(value)) {
        // Setting the value runs this handler again, which shows the rate for 40.
        spInterval->setValue(Limits::MinInterval);
        spInterval->repaint();
    } else {
        lblFps->setText(QStringLiteral("(%1 fps)").arg(QLocale().toString(1000.0 / value, 'f', 2)));
    }
}

} // namespace vistrel
