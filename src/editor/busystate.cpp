/*
 * Counts nested busy operations on a document window. Only the outermost enter and leave disable
 * and enable the window and restore its focus and activation.
 */
#include "editor/busystate.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vistrel {

bool BusyState::enter(QWidget *window)
{
    // Nested entries are only counted, so that leave can match each one.
    if (depth++ > 0)
        return false;
    QWidget *focused = QApplication::focusWidget();
    // A focused widget is remembered only if it lies inside this window.
    focus = focused && window->isAncestorOf(focused) ? focused : nullptr;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // The current sub-window is the active one, also while the program's window itself is not active.
    wasActive = sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    // The sub-window takes focus only when the window held it or was current; otherwise focus is
    // left alone.
    if (sub && (focus || wasActive))
        sub->setFocus(Qt::OtherFocusReason);
    window->setEnabled(false);
    return true;
}

bool BusyState::leave(QWidget *window, QWidget *fallbackFocus, bool reactivate)
{
    if (--depth > 0)
        return false;
    window->setEnabled(true);
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // Without a sub-window, a reactivate request or earlier activity, enabling is all that is
    // done.
    if (!sub || !reactivate || !wasActive)
        return true;
    if (QMdiArea *area = sub->mdiArea(); area && area->currentSubWindow() != sub)
        area->setActiveSubWindow(sub);
    // The remembered widget may since be deleted, hidden or disabled; then fallbackFocus, which
    // must not be null, takes the focus.
    QWidget *target = focus && focus->isEnabled() && focus->isVisible() ? focus.data() : fallbackFocus;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vistrel
