#pragma once

#include <QPointer>
#include <QWidget>

namespace vistrel {

/**
 * The busy state of a document window while operations that let events run
 * (loading, saving, adding) are under way; they may nest.
 *
 * The outermost operation disables the window and, when it lives in an MDI
 * sub-window, keeps the keyboard focus on that sub-window: disabling the
 * widget that has the focus would pass it on to the next window of the
 * workspace, which would then become the active document. When the last
 * operation ends, the window is enabled again and, if it was the active
 * document, becomes it again with the focus where it was.
 */
class BusyState {
public:
    /// True while an operation is under way.
    bool isBusy() const { return depth > 0; }
    /// An operation on @p window begins; true for the outermost one.
    bool enter(QWidget *window);
    /// An operation on @p window ends; true for the outermost one. Without @p reactivate the window
    /// stays where it is; @p fallbackFocus gets the focus when the widget that had it cannot take it.
    bool leave(QWidget *window, QWidget *fallbackFocus, bool reactivate);

private:
    int depth = 0;
    /// The widget that had the keyboard focus when the outermost operation began.
    QPointer<QWidget> focus;
    /// The window was the active document when the outermost operation began.
    bool wasActive = false;
};

} // namespace vistrel
