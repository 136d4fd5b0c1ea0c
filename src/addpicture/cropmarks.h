#pragma once

#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class QAction;

namespace vistrel {

/**
 * Crop marks: four small red squares on the corners of a picture control with
 * which the user moves the control (drag the control) and resizes it from a
 * corner (drag a mark; with Shift held the proportion the control had when
 * the drag began is kept; the opposite corner stays, also at the largest size), a popup menu with "&Reset
 * (Undo)" and "&Original Size", and Shift/Ctrl + arrow keys that size or move the control by one pixel.
 *
 * While the marks exist they take over the control's mouse handling (an event
 * filter on the control swallows its mouse events, so its own click handling
 * does not run); destroying the object gives it back and sets the control's
 * cursor to the arrow. The arrow keys are read by an application-wide event
 * filter that sees key presses before the focused widget.
 *
 * Only one CropMarks may exist at a time.
 */
class CropMarks : public QObject {
    Q_OBJECT
public:
    /// Bounds notification: sender (the control), then top, left, width and height.
    using BoundsEvent = std::function<void(QWidget *markedControl, int top, int left, int width, int height)>;
    /// Plain notification with the control as sender.
    using NotifyEvent = std::function<void(QWidget *markedControl)>;

    /// Attaches marks to @p control, which must have a parent widget.
    explicit CropMarks(QWidget *markedControl);
    /// Detaches the marks and gives the control back its own behaviour.
    ~CropMarks() override;

    /// Moves and resizes the control under the minimum-size rule, then fires OnAfterResize.
    void setBounds(int top, int left, int width, int height);
    /**
     * Moves the control by @p offset together with the bounds the marks keep
     * (those of attachment time, for "&Reset (Undo)"), without notifications:
     * what lies under the control moved with it.
     */
    void translate(QPoint offset);

    /// After applied bounds changed the control's width or height.
    BoundsEvent onSizeChange;
    /// After applied bounds changed only the control's position.
    BoundsEvent onMove;
    /// When "&Original Size" is chosen.
    NotifyEvent onOriginalSize;
    /// When a change is finished (drag released, keyboard step, setBounds).
    NotifyEvent onAfterResize;

    /// The control the marks are attached to.
    QWidget *control() const { return markedControl; }
    /// Mark @p tag: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    QWidget *markPanel(int tag) const { return markPanels[size_t(tag)]; }
    /// The panel that shows the position or size during a drag.
    QLabel *infoPanel() const { return infoLabel; }
    /// The popup menu attached to the control.
    QMenu *marksMenu() const { return menu; }
    /// "&Reset (Undo)".
    QAction *resetItem() const { return resetAction; }
    /// "&Original Size".
    QAction *originalSizeItem() const { return originalSizeAction; }
    /// The control's bounds when the marks were attached.
    QRect initialBounds() const
    {
        return QRect(startBounds.left, startBounds.top, startBounds.width, startBounds.height);
    }

    /// Width of the smallest control the marks accept, in pixels.
    static constexpr int MinimumSize = 10;
    /// Width and height of the largest control the marks accept, in pixels; larger sides are cut back to it.
    static constexpr int MaximumSize = 16384;
    /// Width and height of a mark.
    static constexpr int MarkSize = 7;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeMarks();
    void takeCurrentBounds();
    void applyBounds();
    void reset();
    bool mousePress(QWidget *pressed, QEvent *event);
    bool mouseMove(QWidget *over, QEvent *event);
    bool mouseRelease();
    bool keyDown(QEvent *event);
    /// Resizes from mark @p tag towards the corner point (@p cornerX, @p cornerY), proportion kept.
    void keepAspect(int tag, int cornerX, int cornerY);
    /// Moves the sides that mark @p tag (at @p mx, @p my) holds by the drag so far, into newBounds.
    void moveMark(int tag, int mx, int my);
    int tagOf(QObject *object) const;
    void afterResize();

    QPointer<QWidget> markedControl;
    std::array<QPointer<QWidget>, 4> markPanels;
    QPointer<QMenu> menu;
    QAction *resetAction = nullptr;
    QAction *originalSizeAction = nullptr;
    QPointer<QLabel> infoLabel;
    QPointer<QWidget> capture;
    int downX = 0;
    int downY = 0;
    bool dragging = false;

    /// A bounds record of the control.
    struct Bounds {
        int width = 0;
        int height = 0;
        int top = 0;
        int left = 0;
    };
    Bounds newBounds;
    Bounds previousBounds;
    Bounds startBounds;
    /// The control's bounds when the current drag began.
    Bounds dragStart;
    int deltaX = 0;
    int deltaY = 0;
    Qt::ContextMenuPolicy savedMenuPolicy = Qt::DefaultContextMenu;
};

} // namespace vistrel
