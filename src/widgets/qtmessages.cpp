#include "widgets/qtmessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSet>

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

/**
 * Keeps the key that answers a box to the box. A box closes on the press of its key; the
 * key's repeats and its release would go on to the window below (a dialog's default button
 * takes a repeated Enter). They are swallowed until the key is let go. A key held since
 * before the box showed does not answer it with its repeats either.
 */
class BoxKeys : public QObject {
public:
    /// Filters the application's events; a deleted filter is removed by Qt itself, even at exit.
    explicit BoxKeys(QMessageBox *box) : QObject(qApp), box(box) { qApp->installEventFilter(this); }
    BoxKeys(const BoxKeys &) = delete;
    BoxKeys &operator=(const BoxKeys &) = delete;

    /// The box has closed: the guard lives on until every key pressed in it is let go.
    static void boxClosed(BoxKeys *keys)
    {
        keys->box = nullptr;
        if (keys->held.isEmpty())
            delete keys;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool inBox = box && watched->isWidgetType() &&
                           (watched == box || box->isAncestorOf(static_cast<QWidget *>(watched)));
        if (key->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            if (inBox) {
                held.insert(key->key());
            } else if (!box && held.remove(key->key()) && held.isEmpty()) {
                // Pressed anew: its release went elsewhere.
                deleteLater();
            }
            return false;
        }
        if (key->type() == QEvent::KeyRelease && !key->isAutoRepeat() && held.remove(key->key())) {
            if (!box && held.isEmpty())
                deleteLater();
            return !inBox;
        }
        // Repeats of a key held since before the box never answer it; a key pressed in the box
        // reaches nothing below it until it is let go.
        if (inBox)
            return key->isAutoRepeat() && !held.contains(key->key());
        return held.contains(key->key());
    }

private:
    QPointer<QMessageBox> box;
    /// Keys pressed while the box showed and not yet let go.
    QSet<int> held;
};

/**
 * Widens @p box to show its whole caption beside the window manager's buttons. Qt leaves room
 * for a close box only; a window manager that adds its icon and more buttons would clip it.
 */
void fitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + QtMessages::TitleBarAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

/// Runs @p box modally with its keys kept to it; the button it was closed with.
int execBox(QMessageBox &box)
{
    // Last: the box lays itself out anew whenever its texts or buttons change.
    fitCaption(box);
    auto *keys = new BoxKeys(&box);
    const int answer = box.exec();
    BoxKeys::boxClosed(keys);
    return answer;
}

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
    execBox(box);
}

bool QtMessages::ask(MessageIcon icon, const QString &text, const QString &informativeText)
{
    CoveringWindows covering;
    QMessageBox box(toIcon(icon), boxTitle(), text, QMessageBox::Yes | QMessageBox::No, covering.owner);
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::Yes);
    return execBox(box) == QMessageBox::Yes;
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
    switch (execBox(box)) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Cancel;
    }
}

} // namespace vistrel
