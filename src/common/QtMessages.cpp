/*
 * Shows messages and yes/no questions in modal QMessageBoxes. The boxes are parented to the active
 * window, titled with the application's display name, and use Qt's icons mapped from the program's
 * icon kinds.
 */
#include "common/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace vistrel {

namespace {
QMessageBox::Icon toIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    // None, and any value outside the listed ones, falls through to no icon.
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessages::show(MessageIcon icon, const QString &text)
{
    QMessageBox box(toIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool QtMessages::ask(MessageIcon icon, const QString &text)
{
    QMessageBox box(toIcon(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Yes is the default button, so Enter answers Yes. Any other way of closing the box counts as
    // No.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace vistrel
