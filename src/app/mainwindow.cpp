/*
 * Holds the documents in a workspace and provides the menus, tool bar and status bar around them.
 * createDocumentWindow is the one path by which a document window enters. It reuses a window
 * already holding the file, adds the document's undo stack to the shared undo group, wraps the
 * window in a sub-window, and connects its title, save actions and destruction back to the update
 * methods. openSubWindows is the filter those updates, tiling, cascading and closing share. An
 * application-wide event filter turns F1 into help for the widget it was pressed in, and dropped
 * files open after the drop ends.
 */
#include "app/mainwindow.h"

#include "app/mainicons.h"
#include "core/filedialogs.h"
#include "core/messages.h"
#include "editor/documentwindow.h"
#include "help/helpsystem.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>

namespace vistrel {

namespace {

const QString Caption = QStringLiteral("Tellanor Vistrel");
/// The main window's own size: it never opens smaller.
constexpr QSize DesignSize(739, 431);

// Only plain F1 counts: the keypad flag is masked off, so F1 with Shift or Ctrl is not taken. The
// caller must have checked that the event is a key event.
bool isHelpKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Gives an action its object name, caption, shortcut and one hint used as both tooltip and status
// tip; the default empty key sequence sets no shortcut.
QAction *makeAction(QAction *action, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &key = QKeySequence())
{
    action->setObjectName(QLatin1String(name));
    action->setText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(key);
    return action;
}

} // namespace

MainWindow::MainWindow(const QString &helpFile, QWidget *parent)
    : QMainWindow(parent), help(std::make_unique<HelpSystem>(helpFile))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Caption);
    setHelpTopic(this, HelpTopic::MainWindow);

    // An 11-pixel font with a sans-serif style hint, so that a system without the named family
    // still gets a sans-serif face.
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    help->setupHelp();
    // F1 anywhere in the program asks for the help of the window it was pressed in.
    qApp->installEventFilter(this);

    // Opening links and showing help go through these callables; eventFilter calls showHelpTopic.
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    showHelpTopic = [this](HelpTopic topic) { help->showTopic(topic); };
    // An unset or empty VISTREL_WEBSITE falls back to defaultWebsite.
    const QString configured = qEnvironmentVariable("VISTREL_WEBSITE");
    setWebsiteBase(configured.isEmpty() ? defaultWebsite() : configured);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    // Windows that lie partly outside the area stay reachable.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    // Actions come first: the menus and tool bar add the actions created here, including the save
    // and close actions from createFileActions.
    createActions();
    createMenusAndToolBar();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    // Wrapped in a lambda because the signal's sub-window would otherwise fill the leaving
    // parameter and drop the newly active window from the menus.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { updateWindowCommands(); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateUndoStack);
    // No document is open yet, so this disables Cascade and Tile and empties the window list.
    updateWindowCommands();

    // Without a primary screen the window opens at its design size.
    if (const QScreen *screen = QApplication::primaryScreen())
        setGeometry(initialGeometry(screen->availableGeometry()));
    else
        resize(DesignSize);

    setAcceptDrops(true);
}

MainWindow::~MainWindow()
{
    // Document windows still open go with the workspace; they no longer update this window.
    disconnect(mdiArea, nullptr, this, nullptr);
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        disconnect(sub, nullptr, this, nullptr);
        if (sub->widget())
            disconnect(sub->widget(), nullptr, this, nullptr);
        if (auto *window = qobject_cast<DocumentWindow *>(sub->widget())) {
            disconnect(window->saveAction, nullptr, this, nullptr);
            disconnect(window->saveAsAction, nullptr, this, nullptr);
        }
    }
    // Removed here so that no event reaches eventFilter while this window is being destroyed.
    qApp->removeEventFilter(this);
    setAcceptDrops(false);
    help->closeAll();
}

// Sees the events of every object in the application. A widget's plain F1 is answered twice: its
// ShortcutOverride is accepted so that no shortcut fires, and its KeyPress shows the help topic
// for that widget; both are consumed.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && isHelpKey(event)) {
        // Keeps the F1 shortcut of the Help command from taking the key.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isHelpKey(event)) {
        showHelpTopic(helpTopicFor(static_cast<QWidget *>(watched)));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createActions()
{
    // The actions are kept in members that the menus and tool bar use.
    newAction = makeAction(new QAction(this), "newAction", QStringLiteral("&New KBM"),
                           QStringLiteral("Create a new KBM file"), QKeySequence(Qt::CTRL | Qt::Key_N));
    newAction->setIcon(mainicons::newFile());
    connect(newAction, &QAction::triggered, this, &MainWindow::newDocument);

    openAction = makeAction(new QAction(this), "openAction", QStringLiteral("&Open KBM..."),
                            QStringLiteral("Open a KBM file"), QKeySequence(Qt::CTRL | Qt::Key_O));
    openAction->setIcon(mainicons::openFile());
    connect(openAction, &QAction::triggered, this, &MainWindow::openDocument);

    createFileActions();

    exitAction = makeAction(new QAction(this), "exitAction", QStringLiteral("&Exit"),
                            QStringLiteral("Terminates Application"));
    // QuitRole lets a platform with an application menu move Exit there; triggering it closes this
    // window, which runs closeEvent.
    exitAction->setMenuRole(QAction::QuitRole);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    // Undo and Redo come from the group and act on its active stack, which updateUndoStack sets;
    // with no stack active they are disabled.
    undoGroup = new QUndoGroup(this);
    undoAction = undoGroup->createUndoAction(this, QStringLiteral("Undo"));
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction->setStatusTip(QStringLiteral("Undo the last edit"));
    redoAction = undoGroup->createRedoAction(this, QStringLiteral("Redo"));
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redoAction->setStatusTip(QStringLiteral("Redo the edit undone last"));

    cascadeAction = makeAction(new QAction(this), "cascadeAction", QStringLiteral("&Cascade Windows"),
                               QStringLiteral("Cascade Windows"));
    cascadeAction->setIcon(mainicons::cascade());
    connect(cascadeAction, &QAction::triggered, this, &MainWindow::cascadeWindows);

    tileAction = makeAction(new QAction(this), "tileAction", QStringLiteral("&Tile Windows"),
                            QStringLiteral("Tile Windows"));
    tileAction->setIcon(mainicons::tileHorizontal());
    connect(tileAction, &QAction::triggered, this, &MainWindow::tileWindows);

    // The F1 shortcut shows in the menu, but eventFilter takes plain F1 pressed in any widget, so
    // the key itself gives context help rather than triggering this action.
    helpAction = makeAction(new QAction(this), "helpAction", QStringLiteral("Vistrel &Help (F1)"),
                            QStringLiteral("Open Vistrel help file"), QKeySequence(Qt::Key_F1));
    connect(helpAction, &QAction::triggered, this, &MainWindow::showHelp);

    websiteAction = makeAction(new QAction(this), "websiteAction", QStringLiteral("Tellanor &Web Site"),
                               QStringLiteral("Visit Tellanor Web Site"));
    connect(websiteAction, &QAction::triggered, this, &MainWindow::openWebsite);

    supportAction = makeAction(new QAction(this), "supportAction", QStringLiteral("&Support Site"),
                               QStringLiteral("Opens Vistrel Support Site"));
    connect(supportAction, &QAction::triggered, this, &MainWindow::openSupportSite);

    supportedDevicesAction =
        makeAction(new QAction(this), "supportedDevicesAction", QStringLiteral("Supported &Devices"),
                   QStringLiteral("List supported devices"));
    connect(supportedDevicesAction, &QAction::triggered, this, &MainWindow::showSupportedDevices);

    aboutAction = makeAction(new QAction(this), "aboutAction", QStringLiteral("&About Vistrel"),
                             QStringLiteral("About Vistrel"));
    aboutAction->setMenuRole(QAction::AboutRole);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::about);
}

void MainWindow::createMenusAndToolBar()
{
    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    setMenuBar(mainMenu);

    fileMenu = mainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addAction(closeAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);
    // The file commands are brought up to date each time the menu opens.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] { updateFileCommands(); });

    editMenu = mainMenu->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);

    windowsMenu = mainMenu->addMenu(QStringLiteral("&Windows"));
    windowsMenu->setObjectName(QStringLiteral("windowsMenu"));
    windowsMenu->addAction(cascadeAction);
    windowsMenu->addAction(tileAction);
    // Hidden until updateWindowList finds a document; the entries for open windows are added below
    // it.
    windowListSeparator = windowsMenu->addSeparator();
    windowListSeparator->setVisible(false);
    connect(windowsMenu, &QMenu::aboutToShow, this, [this] { updateWindowList(); });

    helpMenu = mainMenu->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(helpAction);
    helpMenu->addSeparator();
    helpMenu->addAction(websiteAction);
    helpMenu->addAction(supportAction);
    helpMenu->addSeparator();
    helpMenu->addAction(supportedDevicesAction);
    helpMenu->addAction(aboutAction);

    tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setWindowTitle(QStringLiteral("Tool Bar"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setFixedHeight(30);
    tb->setContentsMargins(2, 0, 0, 0);
    tb->addAction(newAction);
    tb->addAction(openAction);
    tb->addSeparator();
    tb->addAction(cascadeAction);
    tb->addAction(tileAction);
    // Every button gets the same fixed size; separators have no button to size.
    for (QAction *action : tb->actions()) {
        if (QWidget *button = tb->widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(25, 23);
    }
    addToolBar(Qt::TopToolBarArea, tb);
}

// Returns the window now holding the document. It returns null when the device chooser is
// cancelled, or when loading leaves the window gone or discarded. A file already open is shown
// instead of being opened twice.
DocumentWindow *MainWindow::createDocumentWindow(const QString &nameOrPath, bool newFile, bool chooseDevice)
{
    if (!newFile) {
        if (DocumentWindow *open = windowHolding(nameOrPath)) {
            showDocumentWindow(open);
            return open;
        }
    }
    auto *window = new DocumentWindow(newFile, chooseDevice);
    if (window->isDiscarded()) {
        // The device chooser was cancelled: no document.
        delete window;
        return nullptr;
    }
    // A help topic the window set for itself is kept.
    if (!window->property(HelpTopicProperty).isValid())
        setHelpTopic(window, HelpTopic::DocumentWindow);
    // Taken before the window goes into the workspace. Below, for example, a 600 x 400 design
    // inside a frame that adds 10 x 30 gives a 610 x 430 sub-window.
    const QSize designSize = window->size();
    // Once in the group, the stack can become active through updateUndoStack.
    undoGroup->addStack(window->undoStack());
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    // Closing the sub-window deletes it with its document; the destroyed object is passed as
    // leaving so the menus rebuilt meanwhile leave it out.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(mainicons::document());
    connect(sub, &QObject::destroyed, this, [this](QObject *gone) { updateWindowCommands(gone); });
    // A discarded document's sub-window is left out of the menus the same way.
    connect(window, &DocumentWindow::discarded, this, [this, sub] { updateWindowCommands(sub); });

    if (newFile) {
        window->setWindowTitle(nameOrPath);
        // Example: "Untitled7" raises highestUntitled to at least 7, so the next new document is
        // at least Untitled8; "Untitled" alone or "Untitled7.kbm" does not match.
        static const QRegularExpression untitled(QStringLiteral("^Untitled(\\d+)$"));
        if (const QRegularExpressionMatch match = untitled.match(nameOrPath); match.hasMatch())
            highestUntitled = std::max(highestUntitled, match.captured(1).toInt());
    } else {
        window->setWindowTitle(QFileInfo(nameOrPath).fileName());
    }
    connect(window, &QWidget::windowTitleChanged, this, [this] { updateWindowList(); });
    connect(window->saveAction, &QAction::changed, this, [this] { updateFileCommands(); });
    connect(window->saveAsAction, &QAction::changed, this, [this] { updateFileCommands(); });
    watchForRecovery(window);
    sub->show();
    // The new document is the one in use, also before the program's window is active.
    mdiArea->setActiveSubWindow(sub);
    // The sub-window opens at the document window's own size plus its frame, inside the area.
    sub->resize(designSize + sub->size() - window->size());
    // Kept for cascadeWindows, which gives each window this size back.
    sub->setProperty("ownSize", sub->size());
    placeInsideArea(sub);
    updateWindowCommands();

    if (!newFile) {
        // load can leave the window deleted or discarded; the QPointer tells the first case apart
        // without touching freed memory.
        QPointer<DocumentWindow> guard(window);
        window->setFileName(nameOrPath);
        window->load();
        if (!guard || guard->isDiscarded())
            return nullptr;
    }
    return window;
}

// Example: with two documents open and Untitled5 made earlier, max(3, 6) gives Untitled6; with
// nothing made yet, the result is Untitled1.
QString MainWindow::newDocumentName() const
{
    const int number = std::max(int(documentWindows().size()) + 1, highestUntitled + 1);
    return QStringLiteral("Untitled") + QString::number(number);
}

// Example: 1920 x 1080 available gives 1280 x 720, centred; 1024 x 400 gives 739 x 431, bounded to
// 739 x 400.
QRect MainWindow::initialGeometry(const QRect &available)
{
    // About two thirds of the screen, never below the window's own size, never beyond the screen.
    QSize size(std::max(DesignSize.width(), available.width() * 2 / 3),
               std::max(DesignSize.height(), available.height() * 2 / 3));
    size = size.boundedTo(available.size());
    QRect frame(QPoint(), size);
    frame.moveCenter(available.center());
    return frame;
}

void MainWindow::placeInsideArea(QMdiSubWindow *sub) const
{
    // Right and bottom are pulled in first, then left and top, so a sub-window larger than the
    // area keeps its top-left corner in view; only its position changes, never its size.
    const QRect area = mdiArea->viewport()->rect();
    QRect frame = sub->geometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    sub->move(frame.topLeft());
}

// Rebuilds the numbered window entries from scratch in creation order and checks the active
// sub-window's entry. leaving names a window on its way out that must not be listed.
void MainWindow::updateWindowList(const QObject *leaving)
{
    for (QAction *action : std::as_const(windowActions)) {
        windowsMenu->removeAction(action);
        // Removed from the menu at once and deleted later by the event loop.
        action->deleteLater();
    }
    windowActions.clear();
    const QList<QMdiSubWindow *> subs = openSubWindows(leaving);
    windowListSeparator->setVisible(!subs.isEmpty());
    QMdiSubWindow *active = mdiArea->activeSubWindow();
    int number = 0;
    for (QMdiSubWindow *sub : subs) {
        ++number;
        QString title = sub->widget()->windowTitle();
        // The [*] modified marker is removed and each & is doubled so the title shows literally.
        title.remove(QStringLiteral("[*]"));
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine entries get the mnemonics &1 to &9; from ten on, the number is plain.
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                            : QStringLiteral("%1 %2").arg(number).arg(title);
        auto *action = new QAction(caption, this);
        action->setCheckable(true);
        action->setChecked(sub == active);
        // A QPointer, so an entry left over from a closed window does nothing.
        connect(action, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                mdiArea->setActiveSubWindow(sub);
        });
        windowsMenu->addAction(action);
        windowActions << action;
    }
}

// leaving is compared only as an object pointer, since it may be partly destroyed; sub-windows
// that are hidden, not documents, or discarded are skipped too.
QList<QMdiSubWindow *> MainWindow::openSubWindows(const QObject *leaving) const
{
    QList<QMdiSubWindow *> result;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (static_cast<const QObject *>(sub) == leaving || sub->isHidden())
            continue;
        auto *window = qobject_cast<DocumentWindow *>(sub->widget());
        if (!window || window->isDiscarded())
            continue;
        result << sub;
    }
    return result;
}

QList<DocumentWindow *> MainWindow::documentWindows() const
{
    QList<DocumentWindow *> result;
    for (QMdiSubWindow *sub : openSubWindows())
        result << static_cast<DocumentWindow *>(sub->widget());
    return result;
}

void MainWindow::updateWindowCommands(const QObject *leaving)
{
    const bool any = !openSubWindows(leaving).isEmpty();
    cascadeAction->setEnabled(any);
    tileAction->setEnabled(any);
    updateWindowList(leaving);
    updateFileCommands(leaving);
}

void MainWindow::updateUndoStack()
{
    // currentSubWindow also answers while the main window is inactive. A busy or discarded
    // document gets no active stack, so Undo and Redo are disabled meanwhile.
    QMdiSubWindow *sub = mdiArea->currentSubWindow();
    auto *window = sub ? qobject_cast<DocumentWindow *>(sub->widget()) : nullptr;
    undoGroup->setActiveStack(window && !window->isBusy() && !window->isDiscarded() ? window->undoStack()
                                                                                    : nullptr);
}

void MainWindow::newDocument()
{
    createDocumentWindow(newDocumentName(), true, true);
}

// Stacks the non-minimised documents as full-width strips from the top of the area, in creation
// order.
void MainWindow::tileWindows()
{
    QList<QMdiSubWindow *> strips;
    for (QMdiSubWindow *sub : openSubWindows()) {
        if (!sub->isMinimized())
            strips << sub;
    }
    if (strips.isEmpty())
        return;
    // No strip gets lower or narrower than the largest minimum a document needs.
    QSize least;
    for (QMdiSubWindow *sub : strips) {
        // A maximised window is restored first so that it can take a strip.
        if (sub->isMaximized())
            sub->showNormal();
        least = least.expandedTo(sub->minimumSizeHint());
    }
    const QRect area = mdiArea->viewport()->rect();
    const int count = int(strips.size());
    const bool fits = area.height() >= least.height() * count;
    const int width = std::max(area.width(), least.width());
    int top = area.top();
    // Example: with an area 600 high, three strips and a least height of 150, the bottoms fall at
    // 200, 400 and 600. With a least height of 250 they do not fit, so each strip is 250 tall and
    // the last reaches 750, below the area, where the scroll bars reach it.
    for (int i = 0; i < count; ++i) {
        const int bottom = fits ? area.top() + area.height() * (i + 1) / count : top + least.height();
        strips[i]->setGeometry(area.left(), top, width, bottom - top);
        top = bottom;
    }
}

// Lays the non-minimised documents diagonally from the area's top left, each at its ownSize, with
// the active one last so that it ends on top.
void MainWindow::cascadeWindows()
{
    QList<QMdiSubWindow *> order;
    QMdiSubWindow *active = mdiArea->activeSubWindow();
    for (QMdiSubWindow *sub : openSubWindows()) {
        if (!sub->isMinimized() && sub != active)
            order << sub;
    }
    // The active window joins only if it is still a listed document.
    if (active && !active->isMinimized() && openSubWindows().contains(active))
        order << active;
    const QRect area = mdiArea->viewport()->rect();
    QPoint corner = area.topLeft();
    for (QMdiSubWindow *sub : std::as_const(order)) {
        if (sub->isMaximized())
            sub->showNormal();
        if (const QSize own = sub->property("ownSize").toSize(); own.isValid())
            sub->resize(own);
        sub->move(corner);
        sub->raise();
        // The next window starts just below this one's title bar.
        const int titleBar = sub->widget() ? sub->widget()->geometry().top()
                                           : sub->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        corner += QPoint(titleBar, titleBar);
    }
    // raise changed the stacking, so the active window is made active again.
    if (active)
        mdiArea->setActiveSubWindow(active);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Each document asks in turn, in front, so the user sees the document the question is
    // about; one that stays open stops the exit there.
    for (QMdiSubWindow *sub : openSubWindows()) {
        if (auto *window = qobject_cast<DocumentWindow *>(sub->widget()); window && !window->isSaved())
            showDocumentWindow(window);
        // close asks the document; false means it stays open.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    // Any document still listed keeps the program open too.
    if (!openSubWindows().isEmpty()) {
        event->ignore();
        return;
    }
    // Help windows close only once every document has gone.
    help->closeAll();
    event->accept();
}

// Keeps only local-file URLs, in order; an empty list means there is nothing to open.
QStringList MainWindow::localFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Folders and missing paths are taken too: the drop reports them.
    if (!localFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // The paths are captured by value, so they outlive the drop event.
    const QStringList paths = localFiles(event->mimeData()->urls());
    event->acceptProposedAction();
    // Opened once the drop has finished, so the source is not kept waiting while files load.
    QMetaObject::invokeMethod(
        this, [this, paths] { handleDroppedFiles(paths); }, Qt::QueuedConnection);
}

} // namespace vistrel
