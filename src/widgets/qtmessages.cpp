#include "widgets/qtmessages.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>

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
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

bool hiddenDuringMessages(const QWidget *widget)
{
    return widget->property(QtMessages::HiddenDuringMessages).toBool();
}

/**
 * Hides the windows that would cover a message box for as long as it lives,
 * and names the window the box belongs to.
 */
class CoveringWindows {
public:
    CoveringWindows()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && hiddenDuringMessages(widget))
                hidden << widget;
        }
        // Found before hiding: the active window may be one of those hidden.
        QWidget *active = QApplication::activeWindow();
        while (active && hiddenDuringMessages(active))
            active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
        owner = active;
        for (const QPointer<QWidget> &widget : std::as_const(hidden))
            widget->hide();
    }
    ~CoveringWindows()
    {
        for (const QPointer<QWidget> &widget : std::as_const(hidden)) {
            if (widget)
                widget->show();
        }
    }
    CoveringWindows(const CoveringWindows &) = delete;
    CoveringWindows &operator=(const CoveringWindows &) = delete;

    /// The window to own the box.
    QWidget *owner = nullptr;

private:
    QList<QPointer<QWidget>> hidden;
};

} // namespace

QtMessages::QtMessages(const QString &title) : title(title) {}

QString QtMessages::boxTitle() const
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void QtMessages::show(MessageIcon icon, const QString &text, const QString &informativeText)
{
    CoveringWindows covering;
    QMessageBox box(toIcon(icon), boxTitle(), text, QMessageBox::Ok, covering.owner);
    box.setInformativeText(informativeText);
    box.exec();
}

bool QtMessages::ask(MessageIcon icon, const QString &text, const QString &informativeText)
{
    CoveringWindows covering;
    QMessageBox box(toIcon(icon), boxTitle(), text, QMessageBox::Yes | QMessageBox::No, covering.owner);
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

MessageAnswer QtMessages::askWithCancel(MessageIcon icon, const QString &text, const QString &informativeText)
{
    CoveringWindows covering;
    QMessageBox box(toIcon(icon), boxTitle(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    covering.owner);
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close box cancel; only the No button discards.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Cancel;
    }
}

} // namespace vistrel
