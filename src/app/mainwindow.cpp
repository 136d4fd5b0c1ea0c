#include "app/mainwindow.h"

#include "app/About.h"
#include "app/helpviewer.h"
#include "app/mainicons.h"
#include "common/FileDialogs.h"
#include "common/Messages.h"
#include "editor/kbm.h"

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
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>

namespace vistrel {

namespace {

const QString Caption = QStringLiteral("Tellanor Vistrel");
const QString KbmFilter = QStringLiteral("KBM Files (*.kbm)|*.kbm");
const QString SupportPage = QStringLiteral("index.php?category=support&page=support");
constexpr int MainHelpTopic = 30;
constexpr int HelpCommandTopic = 10;
constexpr int DocumentHelpTopic = 321;

bool isHelpKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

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

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption);
    setProperty("helpTopic", MainHelpTopic);

    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    HelpSystem::SetupHelp();
    // F1 anywhere in the program asks for the help of the window it was pressed in.
    qApp->installEventFilter(this);

    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    ShowHelpTopic = [](int topic) { HelpSystem::showTopic(topic); };
    const QString configured = qEnvironmentVariable("VISTREL_WEBSITE");
    SetWebsiteBase(configured.isEmpty() ? DefaultWebsite() : configured);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    setCentralWidget(mdiArea);

    createActions();
    createMenusAndToolBar();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { updateWindowCommands(); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::updateUndoStack);
    updateWindowCommands();

    resize(739, 431);
    if (const QScreen *screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    setAcceptDrops(true);
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    setAcceptDrops(false);
    HelpSystem::closeAll();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && isHelpKey(event)) {
        // Keeps the F1 shortcut of the Help command from taking the key.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isHelpKey(event)) {
        ShowHelpTopic(HelpTopicFor(static_cast<QWidget *>(watched)));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::createActions()
{
    actNewKBMFile = makeAction(new QAction(this), "actNewKBMFile", QStringLiteral("&New KBM"),
                               QStringLiteral("Create a new KBM file"), QKeySequence(Qt::CTRL | Qt::Key_N));
    actNewKBMFile->setIcon(mainicons::newFile());
    connect(actNewKBMFile, &QAction::triggered, this, &TfrmMain::actNewKBMFileExecute);

    actOpenKBMFile = makeAction(new QAction(this), "actOpenKBMFile", QStringLiteral("&Open KBM..."),
                                QStringLiteral("Open a KBM file"), QKeySequence(Qt::CTRL | Qt::Key_O));
    actOpenKBMFile->setIcon(mainicons::openFile());
    connect(actOpenKBMFile, &QAction::triggered, this, &TfrmMain::actOpenKBMFileExecute);

    actExit = makeAction(new QAction(this), "actExit", QStringLiteral("&Exit"),
                         QStringLiteral("Terminates Application"));
    actExit->setMenuRole(QAction::QuitRole);
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    undoGroup = new QUndoGroup(this);
    actUndo = undoGroup->createUndoAction(this, QStringLiteral("Undo"));
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actUndo->setStatusTip(QStringLiteral("Undo the last edit"));
    actRedo = undoGroup->createRedoAction(this, QStringLiteral("Redo"));
    actRedo->setObjectName(QStringLiteral("actRedo"));
    actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    actRedo->setStatusTip(QStringLiteral("Redo the edit undone last"));

    actCascadeWindows = makeAction(new QAction(this), "actCascadeWindows", QStringLiteral("&Cascade Windows"),
                                   QStringLiteral("Cascade Windows"));
    actCascadeWindows->setIcon(mainicons::cascade());
    connect(actCascadeWindows, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);

    actTileHorizontal = makeAction(new QAction(this), "actTileHorizontal", QStringLiteral("&Tile Windows"),
                                   QStringLiteral("Tile Windows"));
    actTileHorizontal->setIcon(mainicons::tileHorizontal());
    connect(actTileHorizontal, &QAction::triggered, this, &TfrmMain::actTileHorizontalExecute);

    actHelp = makeAction(new QAction(this), "actHelp", QStringLiteral("Vistrel &Help (F1)"),
                         QStringLiteral("Open Vistrel help file"), QKeySequence(Qt::Key_F1));
    connect(actHelp, &QAction::triggered, this, &TfrmMain::actHelpExecute);

    actWebsite = makeAction(new QAction(this), "actWebsite", QStringLiteral("Tellanor &Web Site"),
                            QStringLiteral("Visit Tellanor Web Site"));
    connect(actWebsite, &QAction::triggered, this, &TfrmMain::actWebsiteExecute);

    actSupport = makeAction(new QAction(this), "actSupport", QStringLiteral("&Support Site"),
                            QStringLiteral("Opens Vistrel Support Site"));
    connect(actSupport, &QAction::triggered, this, &TfrmMain::actSupportExecute);

    actSupportedDev = makeAction(new QAction(this), "actSupportedDev", QStringLiteral("Supported &Devices"),
                                 QStringLiteral("List supported devices"));
    connect(actSupportedDev, &QAction::triggered, this, &TfrmMain::actSupportedDevExecute);

    actAbout = makeAction(new QAction(this), "actAbout", QStringLiteral("&About Vistrel"),
                          QStringLiteral("About Vistrel"));
    actAbout->setMenuRole(QAction::AboutRole);
    connect(actAbout, &QAction::triggered, this, &TfrmMain::actAboutExecute);
}

void TfrmMain::createMenusAndToolBar()
{
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    setMenuBar(mnuMain);

    mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(actNewKBMFile);
    mnuFile->addAction(actOpenKBMFile);
    mnuFile->addSeparator();
    mnuFile->addAction(actExit);

    mnuEdit = mnuMain->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(actUndo);
    mnuEdit->addAction(actRedo);

    mnuWindows = mnuMain->addMenu(QStringLiteral("&Windows"));
    mnuWindows->setObjectName(QStringLiteral("mnuWindows"));
    mnuWindows->addAction(actCascadeWindows);
    mnuWindows->addAction(actTileHorizontal);

    mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(actHelp);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actWebsite);
    mnuHelp->addAction(actSupport);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actSupportedDev);
    mnuHelp->addAction(actAbout);

    tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setWindowTitle(QStringLiteral("Tool Bar"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setFixedHeight(30);
    tb->setContentsMargins(2, 0, 0, 0);
    tb->addAction(actNewKBMFile);
    tb->addAction(actOpenKBMFile);
    tb->addSeparator();
    tb->addAction(actCascadeWindows);
    tb->addAction(actTileHorizontal);
    for (QAction *action : tb->actions()) {
        if (QWidget *button = tb->widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(25, 23);
    }
    addToolBar(Qt::TopToolBarArea, tb);
}

TsfrmKBM *TfrmMain::CreateDocumentWindow(const QString &nameOrPath, bool NewFile, bool ChooseDevice)
{
    auto *window = new TsfrmKBM(NewFile, ChooseDevice);
    if (window->IsDiscarded()) {
        // The device chooser was cancelled: no document.
        delete window;
        return nullptr;
    }
    if (!window->property("helpTopic").isValid())
        window->setProperty("helpTopic", DocumentHelpTopic);
    const QSize designSize = window->size();
    undoGroup->addStack(window->UndoStack());
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(mainicons::document());
    connect(sub, &QObject::destroyed, this, [this](QObject *gone) { updateWindowCommands(gone); });
    connect(window, &TsfrmKBM::discarded, this, [this, sub] { updateWindowCommands(sub); });

    if (NewFile)
        window->setWindowTitle(nameOrPath);
    else
        window->setWindowTitle(QFileInfo(nameOrPath).fileName());
    sub->show();
    // The new document is the one in use, also before the program's window is active.
    mdiArea->setActiveSubWindow(sub);
    // The sub-window opens at the document window's own size plus its frame.
    sub->resize(designSize + sub->size() - window->size());
    updateWindowCommands();

    if (!NewFile) {
        QPointer<TsfrmKBM> guard(window);
        window->SetFileName(nameOrPath);
        window->LoadKBM();
        if (!guard || guard->IsDiscarded())
            return nullptr;
    }
    return window;
}

void TfrmMain::OpenCommandLineFiles(const QStringList &args)
{
    for (const QString &arg : args) {
        if (QFileInfo(arg).isFile())
            CreateDocumentWindow(arg, false, false);
    }
    if (args.isEmpty())
        CreateDocumentWindow(NewDocumentName(), true, false);
}

void TfrmMain::HandleDroppedFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile())
            CreateDocumentWindow(path, false, false);
    }
}

QString TfrmMain::NewDocumentName() const
{
    return QStringLiteral("Untitled") + QString::number(DocumentWindows().size() + 1);
}

QList<QMdiSubWindow *> TfrmMain::openSubWindows(const QObject *leaving) const
{
    QList<QMdiSubWindow *> result;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (static_cast<const QObject *>(sub) == leaving || sub->isHidden())
            continue;
        auto *window = qobject_cast<TsfrmKBM *>(sub->widget());
        if (!window || window->IsDiscarded())
            continue;
        result << sub;
    }
    return result;
}

QList<TsfrmKBM *> TfrmMain::DocumentWindows() const
{
    QList<TsfrmKBM *> result;
    for (QMdiSubWindow *sub : openSubWindows())
        result << static_cast<TsfrmKBM *>(sub->widget());
    return result;
}

void TfrmMain::updateWindowCommands(const QObject *leaving)
{
    const bool any = !openSubWindows(leaving).isEmpty();
    actCascadeWindows->setEnabled(any);
    actTileHorizontal->setEnabled(any);
}

void TfrmMain::updateUndoStack()
{
    QMdiSubWindow *sub = mdiArea->currentSubWindow();
    auto *window = sub ? qobject_cast<TsfrmKBM *>(sub->widget()) : nullptr;
    undoGroup->setActiveStack(window && !window->IsBusy() && !window->IsDiscarded() ? window->UndoStack()
                                                                                    : nullptr);
}

void TfrmMain::actNewKBMFileExecute()
{
    CreateDocumentWindow(NewDocumentName(), true, true);
}

void TfrmMain::actOpenKBMFileExecute()
{
    FileDialogRequest request;
    request.filter = KbmFilter;
    const std::optional<QString> path = FileDialogs::current().openFile(this, request);
    if (path && !path->isEmpty())
        CreateDocumentWindow(*path, false, false);
}

void TfrmMain::actTileHorizontalExecute()
{
    QList<QMdiSubWindow *> strips;
    for (QMdiSubWindow *sub : openSubWindows()) {
        if (!sub->isMinimized())
            strips << sub;
    }
    if (strips.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int count = int(strips.size());
    int top = area.top();
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *sub = strips[i];
        if (sub->isMaximized())
            sub->showNormal();
        const int bottom = area.top() + area.height() * (i + 1) / count;
        sub->setGeometry(area.left(), top, area.width(), bottom - top);
        top = bottom;
    }
}

int TfrmMain::HelpTopicFor(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        const QVariant topic = w->property("helpTopic");
        if (topic.isValid())
            return topic.toInt();
    }
    // The frame itself (menu, tool bar, workspace) stands for the active document.
    if (QMdiSubWindow *active = mdiArea->activeSubWindow(); active && active->widget()) {
        const QVariant topic = active->widget()->property("helpTopic");
        if (topic.isValid())
            return topic.toInt();
    }
    return MainHelpTopic;
}

void TfrmMain::actHelpExecute()
{
    ShowHelpTopic(HelpCommandTopic);
}

QString TfrmMain::DefaultWebsite()
{
    return QStringLiteral("https://tellanor.example/");
}

void TfrmMain::SetWebsiteBase(const QString &base)
{
    websiteBase = base;
    if (!websiteBase.endsWith(QLatin1Char('/')))
        websiteBase += QLatin1Char('/');
}

QUrl TfrmMain::WebsiteUrl() const
{
    return QUrl(websiteBase);
}

QUrl TfrmMain::SupportUrl() const
{
    return QUrl(websiteBase + SupportPage);
}

void TfrmMain::actWebsiteExecute()
{
    OpenUrl(WebsiteUrl());
}

void TfrmMain::actSupportExecute()
{
    OpenUrl(SupportUrl());
}

QString TfrmMain::SupportedDevicesText()
{
    return QString::fromUtf8("Currently supported devices: \r\n\r\n"
                             "* Kennwood\u00AE KDC-PSW9531\u2122\r\n"
                             "* Kennwood\u00AE KDC-MP928\u2122\r\n"
                             "* Kennwood\u00AE XXV-01D\u2122\r\n"
                             "* Kennwood\u00AE L909\u2122");
}

void TfrmMain::actSupportedDevExecute()
{
    Messages::information(SupportedDevicesText());
}

void TfrmMain::actAboutExecute()
{
    TfrmAbout::Execute(this);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Each document asks in turn; one that stays open stops the exit there.
    for (QMdiSubWindow *sub : openSubWindows()) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    if (!openSubWindows().isEmpty()) {
        event->ignore();
        return;
    }
    HelpSystem::closeAll();
    event->accept();
}

QStringList TfrmMain::localFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    for (const QString &path : localFiles(event->mimeData()->urls())) {
        if (QFileInfo(path).isFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    const QStringList paths = localFiles(event->mimeData()->urls());
    event->acceptProposedAction();
    // Opened once the drop has finished, so the source is not kept waiting while files load.
    QMetaObject::invokeMethod(
        this, [this, paths] { HandleDroppedFiles(paths); }, Qt::QueuedConnection);
}

} // namespace vistrel
