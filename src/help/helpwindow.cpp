#include "help/helpwindow.h"

#include "help/helpbrowser.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

namespace {

QToolButton *makeButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &text,
                        const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpWindow::HelpWindow(QHelpEngineCore *engine, const QUrl &contents, QWidget *parent)
    : QWidget(parent, Qt::Window), contentsUrl(contents)
{
    setObjectName(QStringLiteral("helpWindow"));
    // The help window never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Vistrel Help"));
    resize(760, 560);

    backButton =
        makeButton(this, QStyle::SP_ArrowBack, QStringLiteral("&Back"), QStringLiteral("Previous page"));
    forwardButton =
        makeButton(this, QStyle::SP_ArrowForward, QStringLiteral("&Forward"), QStringLiteral("Next page"));
    contentsButton = makeButton(this, QStyle::SP_DirHomeIcon, QStringLiteral("&Contents"),
                                QStringLiteral("Table of contents"));
    view = new HelpBrowser(engine, this);
    view->setObjectName(QStringLiteral("helpBrowser"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(backButton);
    bar->addWidget(forwardButton);
    bar->addWidget(contentsButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(view);

    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    contentsButton->setEnabled(contentsUrl.isValid());
    connect(backButton, &QToolButton::clicked, view, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, view, &QTextBrowser::forward);
    connect(contentsButton, &QToolButton::clicked, this, [this] { view->setSource(contentsUrl); });
    connect(view, &QTextBrowser::backwardAvailable, backButton, &QToolButton::setEnabled);
    connect(view, &QTextBrowser::forwardAvailable, forwardButton, &QToolButton::setEnabled);
    connect(view, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
}

void HelpWindow::showPage(const QUrl &url)
{
    view->setSource(url);
    if (!placed) {
        placeOnScreen();
        placed = true;
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void HelpWindow::placeOnScreen()
{
    // Centred on the window it was asked from, as a window manager places a
    // window of another, but moved, and if need be made smaller, to lie wholly
    // on that window's screen: a dialog low on the screen would otherwise leave
    // the help's lower part out of reach.
    QWidget *near = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QScreen *screen = near ? near->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the window shows: room for a title bar and borders.
    const QMargins frame(FrameAllowance, TitleAllowance, FrameAllowance, FrameAllowance);
    const QRect room = area.marginsRemoved(frame);
    if (room.isEmpty())
        return;
    QRect place(QPoint(), size().boundedTo(room.size()));
    place.moveCenter(near ? near->frameGeometry().center() : room.center());
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
    resize(place.size());
    move(place.topLeft() - QPoint(frame.left(), frame.top()));
}

void HelpWindow::followModal(QWidget *modal)
{
    QWidget *current = parentWidget();
    if (current == modal)
        return;
    const bool wasShown = !isHidden();
    const QRect place = geometry();
    if (current)
        current->removeEventFilter(this);
    // Still a window of its own; a window of the modal dialog is not blocked by it.
    setParent(modal, windowFlags());
    if (modal)
        modal->installEventFilter(this);
    if (wasShown) {
        setGeometry(place);
        show();
    }
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog closes: the help stays open, no longer tied to it.
    if (watched == parentWidget() && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        followModal(nullptr);
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::updateTitle()
{
    const QString title = view->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vistrel Help")
                                   : title + QStringLiteral(" - Vistrel Help"));
}

} // namespace vistrel
