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
    KeyHook(std::function<bool(QEvent *)> handler, QObject *owner)
        : QObject(owner), handler(std::move(handler))
    {
        qApp->installEventFilter(this);
    }
    ~KeyHook() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        return handler(event);
    }

private:
    std::function<bool(QEvent *)> handler;
};

} // namespace

CropMarks::CropMarks(QWidget *control_) : control(control_)
{
    Q_ASSERT(control && control->parentWidget());
    QWidget *parent = control->parentWidget();
    control->setCursor(Qt::SizeAllCursor);

    for (int i = 0; i < 4; ++i) {
        auto *mark = new QWidget(parent);
        mark->setObjectName(QStringLiteral("markPanel%1").arg(i));
        mark->setProperty("Tag", i);
        mark->setAutoFillBackground(true);
        QPalette palette = mark->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0));
        mark->setPalette(palette);
        mark->setFixedSize(MarkSize, MarkSize);
        mark->setCursor(i == 0 || i == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        mark->hide();
        mark->installEventFilter(this);
        markPanels[size_t(i)] = mark;
    }
    placeMarks();

    initialBounds = {control->width(), control->height(), control->y(), control->x()};

    // The control's own mouse and click handling stay out of reach while the
    // filter exists; the context menu becomes the marks' menu.
    savedMenuPolicy = control->contextMenuPolicy();
    control->setContextMenuPolicy(Qt::DefaultContextMenu);
    control->installEventFilter(this);

    marksMenu = new QMenu(control);
    resetItem = marksMenu->addAction(QStringLiteral("&Reset (Undo)"));
    originalSizeItem = marksMenu->addAction(QStringLiteral("&Original Size"));
    connect(resetItem, &QAction::triggered, this, [this] { Reset(); });
    connect(originalSizeItem, &QAction::triggered, this, [this] {
        if (OnOriginalSize && control)
            OnOriginalSize(control);
    });

    infoPanel = new QLabel(parent);
    infoPanel->setObjectName(QStringLiteral("InfoPanel"));
    infoPanel->setAutoFillBackground(true);
    QPalette infoPalette = infoPanel->palette();
    infoPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    infoPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    infoPanel->setPalette(infoPalette);
    infoPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    infoPanel->setLineWidth(1);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    infoPanel->setFont(font);
    infoPanel->setAlignment(Qt::AlignCenter);
    infoPanel->setGeometry(0, 0, 100, 16);
    infoPanel->hide();

    // Owned by this object: removed from the application with it.
    new KeyHook([this](QEvent *event) { return keyDown(event); }, this);
}

CropMarks::~CropMarks()
{
    if (control) {
        control->setCursor(Qt::ArrowCursor);
        control->removeEventFilter(this);
        control->setContextMenuPolicy(savedMenuPolicy);
    }
    for (QPointer<QWidget> &mark : markPanels)
        delete mark.data();
    delete infoPanel.data();
    delete marksMenu.data();
}

void CropMarks::placeMarks()
{
    if (!control)
        return;
    const int l = control->x();
    const int t = control->y();
    const int w = control->width();
    const int h = control->height();
    const QPoint corners[4] = {{l, t}, {l + w, t}, {l + w, t + h}, {l, t + h}};
    for (int i = 0; i < 4; ++i)
        if (QWidget *mark = markPanels[size_t(i)])
            mark->move(corners[i].x() - MarkOffset, corners[i].y() - MarkOffset);
    for (QPointer<QWidget> &mark : markPanels) {
        if (!mark)
            continue;
        mark->show();
        mark->raise();
        mark->update();
    }
}

void CropMarks::takeCurrentBounds()
{
    NewBounds = {control->width(), control->height(), control->y(), control->x()};
    PreviousBounds = NewBounds;
}

void CropMarks::applyBounds()
{
    if (!control)
        return;
    // Each axis on its own: a refused axis keeps its earlier position and size.
    if (NewBounds.Width < MinimumSize) {
        NewBounds.Left = PreviousBounds.Left;
        NewBounds.Width = PreviousBounds.Width;
    }
    if (NewBounds.Height < MinimumSize) {
        NewBounds.Top = PreviousBounds.Top;
        NewBounds.Height = PreviousBounds.Height;
    }
    const bool sizeChanged = control->width() != NewBounds.Width || control->height() != NewBounds.Height;
    const bool moved = control->y() != NewBounds.Top || control->x() != NewBounds.Left;
    control->setGeometry(NewBounds.Left, NewBounds.Top, NewBounds.Width, NewBounds.Height);
    if (sizeChanged) {
        if (OnSizeChange)
            OnSizeChange(control, control->y(), control->x(), control->width(), control->height());
    } else if (moved) {
        if (OnMove)
            OnMove(control, control->y(), control->x(), control->width(), control->height());
    }
    placeMarks();
}

void CropMarks::Reset()
{
    // No fresh takeCurrentBounds: the fallback is the one of the last change.
    NewBounds = initialBounds;
    applyBounds();
}

void CropMarks::setBounds(int Top, int Left, int Width, int Height)
{
    if (!control)
        return;
    takeCurrentBounds();
    NewBounds = {Width, Height, Top, Left};
    applyBounds();
    afterResize();
}

void CropMarks::afterResize()
{
    if (OnAfterResize && control)
        OnAfterResize(control);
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
    if (!control || (watched != control && tagOf(watched) < 0))
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return mousePress(widget, event);
    case QEvent::MouseMove:
        return mouseMove(widget, event);
    case QEvent::MouseButtonRelease:
        event->accept();
        return mouseRelease();
    case QEvent::ContextMenu:
        if (watched == control && marksMenu) {
            marksMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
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
    if (mouse->button() != Qt::LeftButton)
        return true;
    const QPoint at = mouse->position().toPoint();
    DownX = at.x();
    DownY = at.y();
    Dragging = true;
    capture = pressed;
    if (control)
        dragStart = {control->width(), control->height(), control->y(), control->x()};
    infoPanel->show();
    infoPanel->raise();
    infoPanel->repaint();
    return true;
}

bool CropMarks::mouseMove(QWidget *over, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    event->accept();
    const int tag = tagOf(over);
    if (tag < 0)
        over->setCursor(Qt::SizeAllCursor);
    else
        over->setCursor(tag == 0 || tag == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    if (!Dragging)
        return true;

    const QPoint at = mouse->position().toPoint();
    DeltaX = at.x() - DownX;
    DeltaY = at.y() - DownY;
    takeCurrentBounds();

    if (tag < 0) {
        NewBounds.Left += DeltaX;
        applyBounds();
        NewBounds.Top += DeltaY;
        applyBounds();
        if (control)
            infoPanel->setText(QStringLiteral("x: %1, y: %2").arg(control->x()).arg(control->y()));
        infoPanel->repaint();
        return true;
    }

    const int mx = over->x();
    const int my = over->y();
    if (mouse->modifiers().testFlag(Qt::ShiftModifier) && dragStart.Width > 0 && dragStart.Height > 0) {
        keepAspect(tag, mx + DeltaX + MarkOffset, my + DeltaY + MarkOffset);
        if (control)
            infoPanel->setText(QStringLiteral("w: %1, h: %2").arg(control->width()).arg(control->height()));
        infoPanel->repaint();
        return true;
    }
    switch (tag) {
    case 0:
        NewBounds.Left = mx + DeltaX + MarkOffset;
        NewBounds.Top = my + DeltaY + MarkOffset;
        NewBounds.Width -= DeltaX;
        NewBounds.Height -= DeltaY;
        break;
    case 1:
        NewBounds.Top = my + DeltaY + MarkOffset;
        NewBounds.Width += DeltaX;
        NewBounds.Height -= DeltaY;
        break;
    case 2:
        NewBounds.Width += DeltaX;
        NewBounds.Height += DeltaY;
        break;
    default:
        NewBounds.Left = mx + DeltaX + MarkOffset;
        NewBounds.Width -= DeltaX;
        NewBounds.Height += DeltaY;
        break;
    }
    applyBounds();
    if (control)
        infoPanel->setText(QStringLiteral("w: %1, h: %2").arg(control->width()).arg(control->height()));
    infoPanel->repaint();
    return true;
}

void CropMarks::keepAspect(int tag, int cornerX, int cornerY)
{
    // The opposite corner stays; the size follows the axis the mouse went
    // further along, relative to the size at the start of the drag.
    const bool leftMoves = tag == 0 || tag == 3;
    const bool topMoves = tag == 0 || tag == 1;
    const int anchorX = leftMoves ? NewBounds.Left + NewBounds.Width : NewBounds.Left;
    const int anchorY = topMoves ? NewBounds.Top + NewBounds.Height : NewBounds.Top;
    const double wantedWidth = leftMoves ? anchorX - cornerX : cornerX - anchorX;
    const double wantedHeight = topMoves ? anchorY - cornerY : cornerY - anchorY;
    const double scale = std::max(wantedWidth / dragStart.Width, wantedHeight / dragStart.Height);
    const double width = std::round(dragStart.Width * scale);
    const double height = std::round(dragStart.Height * scale);
    // Too small on either axis (or beyond any size a control can have): no change,
    // since refusing one axis alone would lose the proportion.
    if (width < MinimumSize || height < MinimumSize || width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX)
        return;
    NewBounds.Width = int(width);
    NewBounds.Height = int(height);
    NewBounds.Left = leftMoves ? anchorX - NewBounds.Width : anchorX;
    NewBounds.Top = topMoves ? anchorY - NewBounds.Height : anchorY;
    applyBounds();
}

bool CropMarks::mouseRelease()
{
    if (!Dragging)
        return true;
    Dragging = false;
    // The toolkit's implicit grab of the pressed widget ends with this release.
    capture = nullptr;
    infoPanel->hide();
    afterResize();
    return true;
}

bool CropMarks::keyDown(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    if (code != Qt::Key_Left && code != Qt::Key_Up && code != Qt::Key_Right && code != Qt::Key_Down)
        return false;
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    if ((!shift && !ctrl) || !control)
        return false;

    takeCurrentBounds();
    if (shift) {
        switch (code) {
        case Qt::Key_Left:
            NewBounds.Width -= 1;
            break;
        case Qt::Key_Up:
            NewBounds.Height -= 1;
            break;
        case Qt::Key_Right:
            NewBounds.Width += 1;
            break;
        default:
            NewBounds.Height += 1;
            break;
        }
        applyBounds();
        afterResize();
    }
    if (ctrl && control) {
        switch (code) {
        case Qt::Key_Left:
            NewBounds.Left -= 1;
            break;
        case Qt::Key_Up:
            NewBounds.Top -= 1;
            break;
        case Qt::Key_Right:
            NewBounds.Left += 1;
            break;
        default:
            NewBounds.Top += 1;
            break;
        }
        applyBounds();
        afterResize();
    }
    event->accept();
    return true;
}

} // namespace vistrel
