/*
 * Lets the user move and resize a picture control with the mouse and the keyboard. Event filters
 * on the control and its four marks route presses, moves and releases into a drag. On each move
 * the drag snapshots the geometry with takeCurrentBounds, edits newBounds and commits them through
 * applyBounds, which enforces the size limits, sets the geometry, fires onSizeChange or onMove and
 * moves the marks. Because the pressed widget moves with what it drags, the offset from the press
 * point is added to the current geometry rather than to the drag's start. An application-wide key
 * filter handles Shift/Ctrl+arrow steps in the same way, and a released drag or a key step ends
 * with onAfterResize.
 */
#include "addpicture/cropmarks.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

/// Offset of a mark's corner from the corner point it sits on.
constexpr int MarkOffset = 3;

/// Application-wide filter that hands every key press to the marks first.
class KeyHook : public QObject {
public:
    // Registers itself with the application, so it sees key presses bound for any widget; making
    // the owner its QObject parent ties its lifetime, and so the removal in its destructor, to the
    // CropMarks.
    KeyHook(std::function<bool(QEvent *)> handler, QObject *owner)
        : QObject(owner), handler(std::move(handler))
    {
        qApp->installEventFilter(this);
    }
    ~KeyHook() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only key presses reach the handler, and its result decides whether a press stops here;
        // every other event passes on unfiltered.
        if (event->type() != QEvent::KeyPress)
            return false;
        return handler(event);
    }

private:
    std::function<bool(QEvent *)> handler;
};

} // namespace

CropMarks::CropMarks(QWidget *control_) : markedControl(control_)
{
    // The marks and the info panel are siblings of the control, placed in the parent's
    // coordinates, so a parent is required.
    Q_ASSERT(markedControl && markedControl->parentWidget());
    QWidget *parent = markedControl->parentWidget();
    markedControl->setCursor(Qt::SizeAllCursor);

    // Tags 0 to 3 run clockwise from the top-left, matching the corner order in placeMarks; 0 and
    // 2 lie on the top-left to bottom-right diagonal, hence their cursor.
    for (int i = 0; i < 4; ++i) {
        auto *mark = new QWidget(parent);
        mark->setObjectName(QStringLiteral("markPanel%1").arg(i));
        mark->setProperty("Tag", i);
        // Auto fill is what makes the palette's Window colour paint the square.
        mark->setAutoFillBackground(true);
        QPalette palette = mark->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0));
        mark->setPalette(palette);
        mark->setFixedSize(MarkSize, MarkSize);
        mark->setCursor(i == 0 || i == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        mark->hide();
        // Each mark's mouse events go to the drag handling, where tagOf tells which corner was
        // grabbed.
        mark->installEventFilter(this);
        markPanels[size_t(i)] = mark;
    }
    placeMarks();

    // Recorded once, for Reset; translate keeps it in step with later shifts.
    startBounds = {markedControl->width(), markedControl->height(), markedControl->y(), markedControl->x()};

    // The control's own mouse and click handling stay out of reach while the
    // filter exists; the context menu becomes the marks' menu.
    savedMenuPolicy = markedControl->contextMenuPolicy();
    // Only this policy makes the toolkit send a context-menu event to the control, which the
    // filter turns into the marks' menu; the destructor restores the saved policy.
    markedControl->setContextMenuPolicy(Qt::DefaultContextMenu);
    markedControl->installEventFilter(this);

    // A child of the control: if the control is destroyed first, the menu goes with it and the
    // QPointer reads null.
    menu = new QMenu(markedControl);
    resetAction = menu->addAction(QStringLiteral("&Reset (Undo)"));
    originalSizeAction = menu->addAction(QStringLiteral("&Original Size"));
    connect(resetAction, &QAction::triggered, this, [this] { reset(); });
    connect(originalSizeAction, &QAction::triggered, this, [this] {
        if (onOriginalSize && markedControl)
            onOriginalSize(markedControl);
    });

    // Sits in the parent's top-left corner in tool-tip colours and is shown only during a drag.
    infoLabel = new QLabel(parent);
    infoLabel->setObjectName(QStringLiteral("InfoPanel"));
    infoLabel->setAutoFillBackground(true);
    QPalette infoPalette = infoLabel->palette();
    infoPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    infoPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    infoLabel->setPalette(infoPalette);
    infoLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    infoLabel->setLineWidth(1);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    infoLabel->setFont(font);
    infoLabel->setAlignment(Qt::AlignCenter);
    infoLabel->setGeometry(0, 0, 100, 16);
    infoLabel->hide();

    // Owned by this object: removed from the application with it.
    new KeyHook([this](QEvent *event) { return keyDown(event); }, this);
}

CropMarks::~CropMarks()
{
    if (markedControl) {
        markedControl->setCursor(Qt::ArrowCursor);
        markedControl->removeEventFilter(this);
        markedControl->setContextMenuPolicy(savedMenuPolicy);
    }
    // QPointer reads null for widgets already destroyed with the parent, and deleting null does
    // nothing.
    for (QPointer<QWidget> &mark : markPanels)
        delete mark.data();
    delete infoLabel.data();
    delete menu.data();
}

void CropMarks::placeMarks()
{
    if (!markedControl)
        return;
    const int l = markedControl->x();
    const int t = markedControl->y();
    const int w = markedControl->width();
    const int h = markedControl->height();
    // Control at (100, 50), 200 x 80: the marks go to (97, 47), (297, 47), (297, 127) and (97,
    // 127), which centres each 7-pixel square on its corner.
    const QPoint corners[4] = {{l, t}, {l + w, t}, {l + w, t + h}, {l, t + h}};
    for (int i = 0; i < 4; ++i)
        if (QWidget *mark = markPanels[size_t(i)])
            mark->move(corners[i].x() - MarkOffset, corners[i].y() - MarkOffset);
    for (QPointer<QWidget> &mark : markPanels) {
        if (!mark)
            continue;
        mark->show();
        // Raising keeps the marks above the control, their sibling.
        mark->raise();
        mark->update();
    }
}

void CropMarks::takeCurrentBounds()
{
    // Starts a change from the control's actual geometry; previousBounds becomes the fallback for
    // a refused axis.
    newBounds = {markedControl->width(), markedControl->height(), markedControl->y(), markedControl->x()};
    previousBounds = newBounds;
}

void CropMarks::applyBounds()
{
    if (!markedControl)
        return;
    // Each axis on its own: a refused axis keeps its earlier position and size.
    if (newBounds.width < MinimumSize) {
        newBounds.left = previousBounds.left;
        newBounds.width = previousBounds.width;
    }
    if (newBounds.height < MinimumSize) {
        newBounds.top = previousBounds.top;
        newBounds.height = previousBounds.height;
    }
    // A side beyond the largest size is cut back to it from the edge the
    // change moved: the opposite edge stays where the change left it.
    if (newBounds.width > MaximumSize) {
        // Example: left moved from 100 to 90 with width 16400 becomes left 106 and width 16384, so
        // the right edge stays at 16490.
        if (newBounds.left != previousBounds.left)
            newBounds.left += newBounds.width - MaximumSize;
        newBounds.width = MaximumSize;
    }
    if (newBounds.height > MaximumSize) {
        if (newBounds.top != previousBounds.top)
            newBounds.top += newBounds.height - MaximumSize;
        newBounds.height = MaximumSize;
    }
    // Both flags compare with the geometry before setGeometry. A size change takes precedence, so
    // a corner drag that also moves the control reports only onSizeChange.
    const bool sizeChanged =
        markedControl->width() != newBounds.width || markedControl->height() != newBounds.height;
    const bool moved = markedControl->y() != newBounds.top || markedControl->x() != newBounds.left;
    markedControl->setGeometry(newBounds.left, newBounds.top, newBounds.width, newBounds.height);
    if (sizeChanged) {
        if (onSizeChange)
            onSizeChange(markedControl, markedControl->y(), markedControl->x(), markedControl->width(),
                         markedControl->height());
    } else if (moved) {
        if (onMove)
            onMove(markedControl, markedControl->y(), markedControl->x(), markedControl->width(),
                   markedControl->height());
    }
    placeMarks();
}

void CropMarks::reset()
{
    // No fresh takeCurrentBounds: the fallback is the one of the last change.
    newBounds = startBounds;
    // Notifies through applyBounds but does not fire onAfterResize.
    applyBounds();
}

void CropMarks::setBounds(int top, int left, int width, int height)
{
    if (!markedControl)
        return;
    // The snapshot comes first so that a refused width or height falls back to the current one.
    takeCurrentBounds();
    newBounds = {width, height, top, left};
    applyBounds();
    afterResize();
}

void CropMarks::translate(QPoint offset)
{
    if (!markedControl || offset.isNull())
        return;
    // Bypasses applyBounds: no limit check and no callback.
    markedControl->move(markedControl->pos() + offset);
    // Every record shifts by the same offset, so Reset and a running drag stay relative to the
    // moved control.
    for (Bounds *bounds : {&newBounds, &previousBounds, &startBounds, &dragStart}) {
        bounds->left += offset.x();
        bounds->top += offset.y();
    }
    placeMarks();
}

void CropMarks::afterResize()
{
    if (onAfterResize && markedControl)
        onAfterResize(markedControl);
}

int CropMarks::tagOf(QObject *object) const
{
    for (int i = 0; i < 4; ++i)
        if (markPanels[size_t(i)] == object)
            return i;
    return -1;
}

bool CropMarks::eventFilter(QObject *watched, QEvent *event)
{
    // Events for anything other than the control and its marks pass through untouched.
    if (!markedControl || (watched != markedControl && tagOf(watched) < 0))
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double click counts as a press, so it cannot reach the control's own handling either.
    case QEvent::MouseButtonDblClick:
        return mousePress(widget, event);
    case QEvent::MouseMove:
        return mouseMove(widget, event);
    case QEvent::MouseButtonRelease:
        event->accept();
        return mouseRelease();
    case QEvent::ContextMenu:
        // Only the control opens the menu; on a mark the context-menu event is left unhandled.
        if (watched == markedControl && menu) {
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            event->accept();
            return true;
        }
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool CropMarks::mousePress(QWidget *pressed, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    event->accept();
    // Every button is swallowed, but only the left one starts a drag.
    if (mouse->button() != Qt::LeftButton)
        return true;
    // Kept in the pressed widget's own coordinates; the toolkit sends the later moves of this
    // press to that same widget.
    const QPoint at = mouse->position().toPoint();
    downX = at.x();
    downY = at.y();
    dragging = true;
    capture = pressed;
    if (markedControl)
        dragStart = {markedControl->width(), markedControl->height(), markedControl->y(), markedControl->x()};
    infoLabel->show();
    infoLabel->raise();
    infoLabel->repaint();
    return true;
}

bool CropMarks::mouseMove(QWidget *over, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    event->accept();
    // The cursor is set on every move, drag or not.
    const int tag = tagOf(over);
    if (tag < 0)
        over->setCursor(Qt::SizeAllCursor);
    else
        over->setCursor(tag == 0 || tag == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    if (!dragging)
        return true;

    const QPoint at = mouse->position().toPoint();
    // Press at (10, 10) in the control, move to (15, 12): the control moves by (5, 2), and the
    // next move is measured from (10, 10) again inside the moved control.
    deltaX = at.x() - downX;
    deltaY = at.y() - downY;
    takeCurrentBounds();

    // Dragging the control commits the horizontal step and then the vertical one, so a diagonal
    // move fires onMove once per axis.
    if (tag < 0) {
        newBounds.left += deltaX;
        applyBounds();
        newBounds.top += deltaY;
        applyBounds();
        if (markedControl)
            infoLabel->setText(
                QStringLiteral("x: %1, y: %2").arg(markedControl->x()).arg(markedControl->y()));
        infoLabel->repaint();
        return true;
    }

    const int mx = over->x();
    const int my = over->y();
    // Requires a positive start size, since keepAspect divides by it.
    if (mouse->modifiers().testFlag(Qt::ShiftModifier) && dragStart.width > 0 && dragStart.height > 0) {
        // The point where the mark's corner now lies, in the parent's coordinates.
        keepAspect(tag, mx + deltaX + MarkOffset, my + deltaY + MarkOffset);
        if (markedControl)
            infoLabel->setText(
                QStringLiteral("w: %1, h: %2").arg(markedControl->width()).arg(markedControl->height()));
        infoLabel->repaint();
        return true;
    }
    moveMark(tag, mx, my);
    applyBounds();
    if (markedControl)
        infoLabel->setText(
            QStringLiteral("w: %1, h: %2").arg(markedControl->width()).arg(markedControl->height()));
    infoLabel->repaint();
    return true;
}

void CropMarks::moveMark(int tag, int mx, int my)
{
    switch (tag) {
    case 0:
        // Here mx + MarkOffset is the current left edge. Example: 100, 50, 200 x 80 dragged by (5,
        // 2) from mark 0 becomes 105, 52, 195 x 78, so the right and bottom edges stay at 300 and
        // 130.
        newBounds.left = mx + deltaX + MarkOffset;
        newBounds.top = my + deltaY + MarkOffset;
        newBounds.width -= deltaX;
        newBounds.height -= deltaY;
        break;
    case 1:
        newBounds.top = my + deltaY + MarkOffset;
        newBounds.width += deltaX;
        newBounds.height -= deltaY;
        break;
    case 2:
        // Mark 2 moves only the right and bottom edges.
        newBounds.width += deltaX;
        newBounds.height += deltaY;
        break;
    default:
        newBounds.left = mx + deltaX + MarkOffset;
        newBounds.width -= deltaX;
        newBounds.height += deltaY;
        break;
    }
}

void CropMarks::keepAspect(int tag, int cornerX, int cornerY)
{
    // The opposite corner stays; the size follows the axis the mouse went
    // further along, relative to the size at the start of the drag.
    const bool leftMoves = tag == 0 || tag == 3;
    const bool topMoves = tag == 0 || tag == 1;
    // The anchor is the opposite corner, taken from the current bounds.
    const int anchorX = leftMoves ? newBounds.left + newBounds.width : newBounds.left;
    const int anchorY = topMoves ? newBounds.top + newBounds.height : newBounds.top;
    // Both distances go negative when the corner crosses the anchor; the size then falls below the
    // minimum and nothing changes.
    const double wantedWidth = leftMoves ? anchorX - cornerX : cornerX - anchorX;
    const double wantedHeight = topMoves ? anchorY - cornerY : cornerY - anchorY;
    // Past the largest size the scale stops where the longer side reaches it.
    const double largest =
        std::min(double(MaximumSize) / dragStart.width, double(MaximumSize) / dragStart.height);
    // Drag begun at 200 x 100 from mark 2, anchor (100, 50), corner at (400, 130): the wanted size
    // is 300 x 80, the ratios are 1.5 and 0.8, and the larger one gives 300 x 150.
    const double scale =
        std::min(std::max(wantedWidth / dragStart.width, wantedHeight / dragStart.height), largest);
    const double width = std::min(std::round(dragStart.width * scale), double(MaximumSize));
    const double height = std::min(std::round(dragStart.height * scale), double(MaximumSize));
    // Too small on either axis: no change, since refusing one axis alone would
    // lose the proportion.
    if (width < MinimumSize || height < MinimumSize)
        return;
    newBounds.width = int(width);
    newBounds.height = int(height);
    // Rebuilt from the anchor so that the opposite corner stays put.
    newBounds.left = leftMoves ? anchorX - newBounds.width : anchorX;
    newBounds.top = topMoves ? anchorY - newBounds.height : anchorY;
    applyBounds();
}

bool CropMarks::mouseRelease()
{
    // A release without a drag, such as after a right-button press, is swallowed with no effect.
    if (!dragging)
        return true;
    dragging = false;
    // The toolkit's implicit grab of the pressed widget ends with this release.
    capture = nullptr;
    infoLabel->hide();
    // Fires onAfterResize once per drag, at its end.
    afterResize();
    return true;
}

bool CropMarks::keyDown(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    // Other keys return false and go on to their target, as do plain arrows.
    if (code != Qt::Key_Left && code != Qt::Key_Up && code != Qt::Key_Right && code != Qt::Key_Down)
        return false;
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    if ((!shift && !ctrl) || !markedControl)
        return false;

    takeCurrentBounds();
    // Left and Up shrink by one pixel and Right and Down grow by one, with the left and top edges
    // fixed.
    if (shift) {
        switch (code) {
        case Qt::Key_Left:
            newBounds.width -= 1;
            break;
        case Qt::Key_Up:
            newBounds.height -= 1;
            break;
        case Qt::Key_Right:
            newBounds.width += 1;
            break;
        default:
            newBounds.height += 1;
            break;
        }
        applyBounds();
        afterResize();
    }
    // With both Shift and Ctrl held, the size step commits and notifies first; the move then
    // builds on the adjusted newBounds, with the original snapshot still as the fallback.
    if (ctrl && markedControl) {
        switch (code) {
        case Qt::Key_Left:
            newBounds.left -= 1;
            break;
        case Qt::Key_Up:
            newBounds.top -= 1;
            break;
        case Qt::Key_Right:
            newBounds.left += 1;
            break;
        default:
            newBounds.top += 1;
            break;
        }
        applyBounds();
        afterResize();
    }
    // Consumes the key press application-wide, so the focused widget never sees it.
    event->accept();
    return true;
}

} // namespace vistrel
