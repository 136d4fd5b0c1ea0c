#pragma once

#include "core/helptopic.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QUndoGroup;

namespace vistrel {

class DocumentWindow;
class HelpSystem;
class RecoverySession;
struct RecoveryEntry;

/**
 * The main window: an MDI frame holding one sub-window per KBM document, with
 * the File, Windows and Help commands.
 *
 * It is the only place where document windows are created: for new documents,
 * for the Open command, for files dropped on it and for the files named on the
 * command line.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /**
     * Sets up help, builds the menus and tool bar and starts accepting dropped files.
     * The help file is looked for in the usual places, or only at @p helpFile
     * when that is not empty (tests).
     */
    explicit MainWindow(const QString &helpFile = QString(), QWidget *parent = nullptr);
    ~MainWindow() override;

    /**
     * Creates one document window in a new sub-window.
     *
     * For @p newFile the caption is @p nameOrPath and the window starts an empty
     * document (asking for the device first when @p chooseDevice). Otherwise the
     * caption is the file-name part of the path and the file is loaded; a file
     * that cannot be loaded is reported and its window removes itself.
     * @return the window, or null when it discarded itself while loading.
     */
    DocumentWindow *createDocumentWindow(const QString &nameOrPath, bool newFile, bool chooseDevice);

    /**
     * Opens every file of @p args; with no arguments at all one new document.
     * A folder or a missing path is reported by name.
     */
    void openCommandLineFiles(const QStringList &args);
    /// Opens every file of @p paths in order; a folder or a missing path is reported by name.
    void handleDroppedFiles(const QStringList &paths);
    /// The open document window whose file is @p path; null when none is.
    DocumentWindow *windowHolding(const QString &path) const;
    /// Makes @p window the active document, in front of the others.
    void showDocumentWindow(DocumentWindow *window);
    /// The active document window; null when none is open (or it is @p leaving's, going away).
    DocumentWindow *activeDocumentWindow(const QObject *leaving = nullptr) const;

    /**
     * "Untitled" followed by the number of open document windows plus one, or by
     * one more than the highest number a new document had in this run when that
     * is higher, so that two new documents never share a name.
     */
    QString newDocumentName() const;
    /// The open document windows, in the order they were created.
    QList<DocumentWindow *> documentWindows() const;

    /// The maker's home page (with a trailing slash).
    QUrl websiteUrl() const;
    /// The maker's support page.
    QUrl supportUrl() const;
    /// Changes the address of the maker's site; the support page follows it.
    void setWebsiteBase(const QString &base);

    /// The text of the supported-devices message.
    static QString supportedDevicesText();
    /// The address used when neither VISTREL_WEBSITE nor setWebsiteBase names one.
    static QString defaultWebsite();

    /// Opens a web address; QDesktopServices::openUrl unless replaced (tests).
    std::function<bool(const QUrl &)> openUrl;
    /// The program's help, owned by this window; its viewer closes with the program.
    HelpSystem &helpSystem() const { return *help; }
    /// Opens a help topic; the help system unless replaced (tests).
    std::function<void(HelpTopic topic)> showHelpTopic;

    /**
     * The help topic for F1 pressed in @p widget: the topic of the nearest widget
     * up its parents that carries one (property "helpTopic"); in the main window
     * itself the active document's topic, else the main window's.
     */
    HelpTopic helpTopicFor(const QWidget *widget) const;

    void newDocument();
    void openDocument();
    /// Saves the active document (its Save KBM).
    void saveDocument();
    /// Saves the active document under a new name (its Save KBM as...).
    void saveDocumentAs();
    /// Closes the active document, asking first when it has unsaved changes.
    void closeDocument();
    /**
     * Tiles the document windows as full-width strips, one above the other; a
     * strip is never lower than its document needs to show its bars (the area
     * scrolls instead).
     */
    void tileWindows();
    /**
     * Cascades the document windows at the size they opened at, each one title bar lower
     * and further right than the one before, the active one last and in front,
     * so that every title bar stays visible.
     */
    void cascadeWindows();

    /**
     * Keeps recovery copies of this window's unsaved documents in @p folder from now on, in a
     * session of its own; false when the folder cannot be made or locked (nothing is kept).
     */
    bool startRecovery(const QString &folder);
    /// The recovery session (null before startRecovery succeeded); its delays can be set.
    RecoverySession *recoverySession() const { return recovery; }
    /**
     * Offers the copies left by editors that ended without saving in the "Recover Unsaved Work"
     * dialog and does what the user chooses; the number of documents recovered.
     */
    int offerRecovery();

    /// The size and place the main window opens at on a screen whose available area is @p available.
    static QRect initialGeometry(const QRect &available);
    /// The entries of the Windows menu that list the open documents, in creation order.
    QList<QAction *> windowListActions() const { return windowActions; }
    void showHelp();
    void openWebsite();
    void openSupportSite();
    void showSupportedDevices();
    void about();

    QMdiArea *mdiArea = nullptr;
    QMenuBar *mainMenu = nullptr;
    QToolBar *tb = nullptr;
    QStatusBar *StatusBar = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *windowsMenu = nullptr;
    QMenu *helpMenu = nullptr;

    QAction *newAction = nullptr;
    QAction *openAction = nullptr;
    /// Save, Save As and Close of the active document.
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *exitAction = nullptr;
    /// Undo and Redo of the active document.
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    /// The documents' undo histories; Undo and Redo follow the active document's.
    QUndoGroup *undoGroup = nullptr;
    QAction *cascadeAction = nullptr;
    QAction *tileAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *websiteAction = nullptr;
    QAction *supportAction = nullptr;
    QAction *supportedDevicesAction = nullptr;
    QAction *aboutAction = nullptr;

protected:
    /// Routes F1, wherever it is pressed, to the help topic of that window.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Closes every document window; stays open when one of them stays open.
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createActions();
    /// Creates Save, Save As and Close (mainwindow_files.cpp).
    void createFileActions();
    void createMenusAndToolBar();
    /// Save, Save As and Close follow the active document; @p leaving is going away.
    void updateFileCommands(const QObject *leaving = nullptr);
    /// Opens @p paths in order, reporting folders and missing paths by name.
    void openFiles(const QStringList &paths);
    /// Enables Cascade and Tile exactly while a document window is open; @p leaving is going away.
    void updateWindowCommands(const QObject *leaving = nullptr);
    QList<QMdiSubWindow *> openSubWindows(const QObject *leaving = nullptr) const;
    /// Rebuilds the list of open documents in the Windows menu; @p leaving is going away.
    void updateWindowList(const QObject *leaving = nullptr);
    /// Scrolls the document area so that @p sub lies inside it (its upper left corner when it is larger).
    void scrollToWindow(QMdiSubWindow *sub);
    /// Moves @p sub so that it lies inside the document area (its top left corner when it is larger).
    void placeInsideArea(QMdiSubWindow *sub) const;
    /// Undo and Redo follow the active document, unless an operation on it is under way.
    void updateUndoStack();
    static QStringList localFiles(const QList<QUrl> &urls);
    /// Keeps recovery copies of @p window's document (mainwindow_recovery.cpp).
    void watchForRecovery(DocumentWindow *window);
    /// Opens the recovery copy @p entry as an unsaved document; false when it could not be read.
    bool recoverCopy(const RecoveryEntry &entry);
    /// A copy could not be written: said once in the status bar until copies are written again.
    void reportRecoveryFailure(const QString &stem, const QString &name, const QString &reason);

    std::unique_ptr<HelpSystem> help;
    QString websiteBase;
    QList<QAction *> windowActions;
    QAction *windowListSeparator = nullptr;
    /// Highest number a new document was named with in this run.
    int highestUntitled = 0;
    /// This editor's recovery session (a child, so it goes after the documents); null without one.
    RecoverySession *recovery = nullptr;
    /// Where a failed recovery copy is reported.
    QLabel *recoveryStatus = nullptr;
    bool recoveryFailureShown = false;
};

} // namespace vistrel
