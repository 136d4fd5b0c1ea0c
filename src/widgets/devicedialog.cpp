#include "widgets/devicedialog.h"

#include "core/helptopic.h"

#include <QComboBox>
#include <QFont>
#include <QPushButton>

namespace vistrel {

DeviceDialog::DeviceDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDevice"));
    setWindowTitle(QStringLiteral("Choose Target Device"));
    setFixedSize(296, 39);
    setHelpTopic(this, HelpTopic::DeviceDialog);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    cboDevice = new QComboBox(this);
    cboDevice->setObjectName(QStringLiteral("cboDevice"));
    cboDevice->setGeometry(4, 8, 213, 21);
    cboDevice->setToolTip(QStringLiteral("Choose your Device"));
    cboDevice->addItems(
        {QStringLiteral("Kennwood\u00AE KDC-PSW9531 (v5)"), QStringLiteral("Kennwood\u00AE KDC-MP928 (v5)"),
         QStringLiteral("Kennwood\u00AE  XXV-01D (v5)"), QStringLiteral("Kennwood\u00AE L909 (v5)")});

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(224, 6, 65, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &DeviceDialog::btnOkClick);

    // FormCreate
    cboDevice->setCurrentIndex(0);
}

void DeviceDialog::btnOkClick()
{
    // The entries end in "(vN)": the digit before the closing parenthesis is the version.
    const QString entry = cboDevice->currentText();
    kVersion = 5;
    if (entry.size() >= 2) {
        const QChar digit = entry.at(entry.size() - 2);
        if (digit >= QLatin1Char('0') && digit <= QLatin1Char('9'))
            kVersion = quint8(digit.unicode() - '0');
    }
    accept();
}

} // namespace vistrel
