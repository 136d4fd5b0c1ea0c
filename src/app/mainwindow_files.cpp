// The main window's file commands: opening files (command line, drops, Open), and Save, Save As
// and Close of the active document.

#include "app/mainwindow.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "editor/documentwindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace vistrel {

namespace {

const QString KbmFiles = QStringLiteral("KBM Files (*.kbm)|*.kbm");

/// Why @p path cannot be opened as a file; empty when it can.
QString unopenableReason(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Could not open %1: it is a folder, not a file.")
            .arg(QDir::toNativeSeparators(path));
    if (!info.exists())
        return QStringLiteral("Could not open %1: there is no such file.")
            .arg(QDir::toNativeSeparators(path));
    return QString();
}

} // namespace

void MainWindow::createFileActions()
{
    const auto make = [this](const char *name, const QString &caption, const QString &hint) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setEnabled(false);
        return action;
    };
    // Ctrl+S stays with the document window's own Save KBM, which these follow.
    saveAction = make("saveAction", QStringLiteral("&Save KBM"), QStringLiteral("Save this KBM"));
    connect(saveAction, &QAction::triggered, this, &MainWindow::saveDocument);
    saveAsAction =
        make("saveAsAction", QStringLiteral("Save KBM &as..."), QStringLiteral("Save this KBM as..."));
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::saveDocumentAs);
    closeAction = make("closeAction", QStringLiteral("&Close"), QStringLiteral("Close this KBM"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeAction, &QAction::triggered, this, &MainWindow::closeDocument);
}

void MainWindow::updateFileCommands(const QObject *leaving)
{
    DocumentWindow *window = activeDocumentWindow(leaving);
    saveAction->setEnabled(window && window->saveAction->isEnabled());
    saveAsAction->setEnabled(window && window->saveAsAction->isEnabled());
    closeAction->setEnabled(window != nullptr);
}

DocumentWindow *MainWindow::activeDocumentWindow(const QObject *leaving) const
{
    QMdiSubWindow *sub = mdiArea->currentSubWindow();
    // A sub-window going away is only compared, never looked into.
    if (!sub || static_cast<const QObject *>(sub) == leaving || !openSubWindows(leaving).contains(sub))
        return nullptr;
    return qobject_cast<DocumentWindow *>(sub->widget());
}

void MainWindow::saveDocument()
{
    // A document that is being loaded or saved refuses until it has finished.
    if (DocumentWindow *window = activeDocumentWindow();
        window && !window->isBusy() && window->saveAction->isEnabled())
        window->save();
}

void MainWindow::saveDocumentAs()
{
    if (DocumentWindow *window = activeDocumentWindow();
        window && !window->isBusy() && window->saveAsAction->isEnabled())
        window->saveAs();
}

void MainWindow::closeDocument()
{
    if (QMdiSubWindow *sub = mdiArea->currentSubWindow())
        sub->close();
}

DocumentWindow *MainWindow::windowHolding(const QString &path) const
{
    for (DocumentWindow *window : documentWindows()) {
        if (window->holdsFile(path))
            return window;
    }
    return nullptr;
}

void MainWindow::showDocumentWindow(DocumentWindow *window)
{
    // The area activates a sub-window only while it is shown itself.
    if (isMinimized())
        showNormal();
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (sub->widget() != window)
            continue;
        if (sub->isMinimized())
            sub->showNormal();
        mdiArea->setActiveSubWindow(sub);
        sub->raise();
        scrollToWindow(sub);
    }
    raise();
    activateWindow();
}

void MainWindow::scrollToWindow(QMdiSubWindow *sub)
{
    // The area scrolls by the distance the frame lies outside it; a frame larger than the
    // area shows its upper left corner.
    const QRect area = mdiArea->viewport()->rect();
    const QRect frame = sub->geometry();
    const auto distance = [](int low, int high, int areaLow, int areaHigh) {
        if (low < areaLow || high - low > areaHigh - areaLow)
            return low - areaLow;
        return high > areaHigh ? high - areaHigh : 0;
    };
    const int dx = distance(frame.left(), frame.right(), area.left(), area.right());
    const int dy = distance(frame.top(), frame.bottom(), area.top(), area.bottom());
    if (dx != 0)
        mdiArea->horizontalScrollBar()->setValue(mdiArea->horizontalScrollBar()->value() + dx);
    if (dy != 0)
        mdiArea->verticalScrollBar()->setValue(mdiArea->verticalScrollBar()->value() + dy);
}

void MainWindow::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (const QString reason = unopenableReason(path); !reason.isEmpty())
            Messages::error(reason);
        else
            createDocumentWindow(path, false, false);
    }
}

void MainWindow::openCommandLineFiles(const QStringList &args)
{
    openFiles(args);
    if (args.isEmpty())
        createDocumentWindow(newDocumentName(), true, false);
}

void MainWindow::handleDroppedFiles(const QStringList &paths)
{
    openFiles(paths);
}

void MainWindow::openDocument()
{
    FileDialogRequest request;
    request.filter = KbmFiles;
    const std::optional<QString> path = FileDialogs::current().openFile(this, request);
    if (path && !path->isEmpty())
        openFiles({*path});
}

} // namespace vistrel
