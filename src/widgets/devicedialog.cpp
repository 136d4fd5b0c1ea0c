/*
 * Lets the user pick a target device from a fixed combo list and turns the chosen entry into a
 * one-byte format version. Clicking OK runs confirm(), which parses the entry's text, stores the
 * result that version() returns, then accepts the dialog.
 */
#include "widgets/devicedialog.h"

#include "core/helptopic.h"

#include <QComboBox>
#include <QFont>
#include <QPushButton>

namespace vistrel {

DeviceDialog::DeviceDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("deviceDialog"));
    setWindowTitle(QStringLiteral("Choose Target Device"));
    setFixedSize(296, 39);
    setHelpTopic(this, HelpTopic::DeviceDialog);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    deviceBox = new QComboBox(this);
    deviceBox->setObjectName(QStringLiteral("deviceBox"));
    deviceBox->setGeometry(4, 8, 213, 21);
    deviceBox->setToolTip(QStringLiteral("Choose your Device"));
    deviceBox->addItems(
        {QStringLiteral("Kennwood\u00AE KDC-PSW9531 (v5)"), QStringLiteral("Kennwood\u00AE KDC-MP928 (v5)"),
         QStringLiteral("Kennwood\u00AE  XXV-01D (v5)"), QStringLiteral("Kennwood\u00AE L909 (v5)")});

    okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(224, 6, 65, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &DeviceDialog::confirm);

    // initialise
    deviceBox->setCurrentIndex(0);
}

void DeviceDialog::confirm()
{
    // The entries end in "(vN)": the digit before the closing parenthesis is the version.
    const QString entry = deviceBox->currentText();
    // 5 stays when the text has fewer than two characters or no digit in that place, as with an
    // empty list.
    kVersion = 5;
    if (entry.size() >= 2) {
        // The second-to-last character: for an entry ending in "(v5)" it is '5', so the version
        // becomes 5.
        const QChar digit = entry.at(entry.size() - 2);
        if (digit >= QLatin1Char('0') && digit <= QLatin1Char('9'))
            kVersion = quint8(digit.unicode() - '0');
    }
    accept();
}

} // namespace vistrel
