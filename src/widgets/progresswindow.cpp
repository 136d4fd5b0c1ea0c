#include "widgets/progresswindow.h"

#include "widgets/qtmessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace vistrel {

namespace {

/// The window's size without and with the Cancel button.
constexpr QSize PlainSize(244, 39);
constexpr QSize CancellableSize(244, 68);
/// The Cancel button below the bar's right end.
constexpr QRect CancelButtonPlace(158, 38, 75, 24);

/// The window to centre on: the owner's top-level window, else the active or first main window.
QWidget *centreTarget(QWidget *owner)
{
    if (owner)
        return owner->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

ProgressWindow::ProgressWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("Progress"));
    // Always on top: it would cover the message boxes of its operation.
    setProperty(QtMessages::HiddenDuringMessages, true);
    setFixedSize(PlainSize);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(202, 228, 255));
    setPalette(palette);
    setAutoFillBackground(true);

    actionLabel = new QLabel(QStringLiteral("Idle"), this);
    actionLabel->setObjectName(QStringLiteral("actionLabel"));
    actionLabel->setGeometry(8, 0, 225, 13);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(8, 16, 225, 17);
    progressBar->setToolTip(QStringLiteral("Progress"));
    progressBar->setTextVisible(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(CancelButtonPlace);
    cancelButton->hide();
    connect(cancelButton, &QPushButton::clicked, this, &ProgressWindow::cancel);
}

void ProgressWindow::setCancellable(bool on)
{
    cancellable = on;
    cancelButton->setVisible(on);
    setFixedSize(on ? CancellableSize : PlainSize);
    // The close box cancels too; changing a flag hides the window, which shows again.
    if (bool(windowFlags() & Qt::WindowCloseButtonHint) != on) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowCloseButtonHint, on);
        if (shown)
            show();
    }
}

void ProgressWindow::cancel()
{
    if (canceledFlag)
        return;
    canceledFlag = true;
    cancelButton->setEnabled(false);
    emit canceled();
}

void ProgressWindow::setActionText(const QString &text)
{
    actionText = text;
    actionLabel->setText(text);
}

QString ProgressWindow::getActionText() const
{
    return actionText;
}

void ProgressWindow::setMax(int value)
{
    max = value;
    progressBar->setMaximum(value);
}

int ProgressWindow::getMax() const
{
    return max;
}

void ProgressWindow::setPosition(int value)
{
    position = value;
    progressBar->setValue(value);
    QCoreApplication::processEvents();
}

int ProgressWindow::getPosition() const
{
    return position;
}

void ProgressWindow::showCentred()
{
    show();
    QRect area;
    if (QWidget *target = centreTarget(parentWidget()); target && target != this)
        area = target->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // The user cannot close the window while its operation runs; the program
    // closes it (a non-spontaneous close) or deletes it when the operation ends.
    // The close box of a cancellable operation cancels it, which then ends.
    if (event->spontaneous()) {
        if (cancellable)
            cancel();
        event->ignore();
    } else {
        event->accept();
    }
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void ProgressWindow::hideEvent(QHideEvent *event)
{
    // Hidden while a message box of the operation shows: Escape is the box's again.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool ProgressWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && cancellable && watched->isWidgetType() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vistrel
