/*
 * Implements the document window. The constructor may ask for a device version, then creates the
 * KbmDocument with its list model, then the actions, the controls and the frame editor, in that
 * order, because each step uses pointers the earlier ones set. Long operations run inside a Busy
 * guard and a DocumentProgress; these route the file's progress callbacks to a progress window and
 * keep the history inactive meanwhile. The saved flag drives the Save action and the modified mark
 * of the MDI sub-window. Closing asks to save unless the window is busy or discarded, and
 * discardWindow frees the document and closes the outer window later from the event loop.
 */
#include "editor/documentwindow.h"

#include "core/helptopic.h"
#include "core/messages.h"
#include "document/changepropertiescommand.h"
#include "document/framelistmodel.h"
#include "document/kbmdocument.h"
#include "editor/documentactions.h"
#include "editor/documentdialogs.h"
#include "editor/documentprogress.h"
#include "editor/frameeditor.h"
#include "editor/framespane.h"
#include "editor/panebars.h"
#include "editor/playback.h"
#include "format/kbmfile.h"
#include "widgets/progresswindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vistrel {

// The history is deactivated and busyChanged(true) emitted only when busyState.enter returns true;
// the destructor's leave() decides the matching resume and busyChanged(false).
DocumentWindow::Busy::Busy(DocumentWindow *window) : window(window)
{
    // Undo and Redo of the main window wait until the operation has finished.
    if (window->busyState.enter(window)) {
        if (QUndoStack *stack = window->undoStack(); stack && stack->isActive())
            stack->setActive(false);
        emit window->busyChanged(true);
    }
}

DocumentWindow::Busy::~Busy()
{
    // leave() receives the frame list and whether the window still holds its document; resumeUndo
    // itself does nothing for a discarded window.
    if (window->busyState.leave(window, window->frameList, !window->discardedFlag)) {
        window->resumeUndo();
        emit window->busyChanged(false);
    }
}

// Order matters: the document exists before createActions so Undo and Redo follow its history,
// actions exist before createControls places them, and the preview exists before its frame size is
// set.
DocumentWindow::DocumentWindow(bool newFile, bool chooseDevice, QWidget *parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setHelpTopic(this, HelpTopic::DocumentWindow);
    resize(676, 304);
    playback = new Playback(this);
    playbackTimer = playback->timer();
    // The device chooser is owned by the program's window and centred on it: this one is not shown yet.
    const std::optional<int> version = newFile && chooseDevice ? chooseDeviceVersion(dialogOwner()) : 5;
    if (version)
        createDocument(quint8(*version));
    else
        discardedFlag = true; // Escape in the device chooser: the user wants no new document.
    createActions();
    if (newFile && kbmDocument) {
        // A new document cannot be saved before it has frames.
        saveAction->setEnabled(false);
        saveAsAction->setEnabled(false);
    }
    createControls();
    // Without a document (the chooser was cancelled) the preview keeps its default size.
    if (kbmDocument)
        preview->setFrameSize(QSize(file()->width(), file()->height()));
}

DocumentWindow::~DocumentWindow()
{
    // Playback stops before the document goes, so its timer triggers no further step during
    // teardown.
    playback->stop();
    // The history goes first: clearing it must not reach the commands and controls going away.
    releaseDocument();
}

// The document is parented to the window but deleted explicitly in releaseDocument, so the order
// of teardown is controlled here.
void DocumentWindow::createDocument(quint8 version)
{
    kbmDocument = new KbmDocument(version, this);
    KbmFile &kbm = kbmDocument->file();
    // One lambda serves the load, save and convert callbacks; showProgress drops the reports
    // unless an operation's DocumentProgress is installed.
    const auto progress = [this](int position, int maximum, const QString &text) {
        showProgress(position, maximum, text);
    };
    kbm.onLoadProgress = progress;
    kbm.onSaveProgress = progress;
    kbm.onConvertProgress = progress;
    frameModel = new FrameListModel(kbmDocument, this);
    connect(kbmDocument, &KbmDocument::changed, this, &DocumentWindow::documentChanged);
    connect(kbmDocument, &KbmDocument::errorOccurred, this,
            [](const QString &message) { Messages::error(message); });
    connect(kbmDocument, &KbmDocument::framesInserted, this, &DocumentWindow::enableCommandsAfterAdding);
    connect(kbmDocument, &KbmDocument::frameMoved, this, [this] { frameList->setFocus(); });
    // Each move of the history index re-reads isSaved from the document, so Save and the modified
    // mark follow undo and redo.
    connect(kbmDocument->undoStack(), &QUndoStack::indexChanged, this,
            [this] { setSaved(kbmDocument->isSaved()); });
}

void DocumentWindow::releaseDocument()
{
    // A second call finds no document and returns, so destructor, close and discard may all call
    // it.
    if (!kbmDocument)
        return;
    // Disconnecting first keeps the deletions below from signalling into the window; the view
    // drops the model before the model is deleted, and the model goes before the document it
    // reads.
    kbmDocument->undoStack()->disconnect(this);
    kbmDocument->disconnect(this);
    if (frameList)
        frameList->setModel(nullptr);
    delete frameModel;
    frameModel = nullptr;
    delete kbmDocument;
    kbmDocument = nullptr;
}

QString DocumentWindow::fileName() const
{
    return documentPath;
}

void DocumentWindow::setFileName(const QString &name)
{
    documentPath = name;
}

bool DocumentWindow::isDiscarded() const
{
    return discardedFlag;
}

KbmFile *DocumentWindow::file() const
{
    return kbmDocument ? &kbmDocument->file() : nullptr;
}

bool DocumentWindow::isPlaying() const
{
    return playback->isPlaying();
}

void DocumentWindow::showSelectedFrame()
{
    frameEditor->showSelectedFrame();
}

int DocumentWindow::frameCount() const
{
    return kbmDocument ? kbmDocument->frameCount() : 0;
}

QUndoStack *DocumentWindow::undoStack() const
{
    return kbmDocument ? kbmDocument->undoStack() : nullptr;
}

void DocumentWindow::createActions()
{
    // The action pointers are copied into the window's public fields; the frame commands are wired
    // later in createEditor because they target the frame editor, which needs the controls.
    actions = std::make_unique<DocumentActions>(this, undoStack());
    addPictureAction = actions->add;
    addMovieAction = actions->addMovie;
    addTextAction = actions->addText;
    addSlideshowAction = actions->addSlideshow;
    removeAction = actions->remove;
    moveDownAction = actions->moveDown;
    moveUpAction = actions->moveUp;
    exportAction = actions->exportFrames;
    exportAnimationAction = actions->exportAnimation;
    selectAllAction = actions->selectAll;
    saveAction = actions->save;
    saveAsAction = actions->saveAs;
    propertiesAction = actions->properties;
    playAction = actions->play;
    stopAction = actions->stop;
    deviceColoursAction = actions->deviceColours;
    undoAction = actions->undo;
    redoAction = actions->redo;

    connect(addPictureAction, &QAction::triggered, this, &DocumentWindow::addPicture);
    connect(addMovieAction, &QAction::triggered, this, &DocumentWindow::addMovieFrames);
    connect(addTextAction, &QAction::triggered, this, &DocumentWindow::addText);
    connect(addSlideshowAction, &QAction::triggered, this, &DocumentWindow::addSlideshow);
    connect(exportAction, &QAction::triggered, this, &DocumentWindow::exportFrames);
    connect(exportAnimationAction, &QAction::triggered, this, &DocumentWindow::exportAnimation);
    connect(saveAction, &QAction::triggered, this, &DocumentWindow::save);
    connect(saveAsAction, &QAction::triggered, this, &DocumentWindow::saveAs);
    connect(propertiesAction, &QAction::triggered, this, &DocumentWindow::editProperties);
}

void DocumentWindow::createControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainToolBar = makePaneToolBar(this, Qt::ToolButtonTextBesideIcon);
    mainToolBar->addAction(saveAction);
    mainToolBar->addAction(saveAsAction);
    mainToolBar->addSeparator();
    mainToolBar->addAction(propertiesAction);
    outer->addWidget(mainToolBar);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(5);
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter, 1);

    // The preview and frames panes build their own controls; their pointers are copied into the
    // window's public fields.
    preview = new PreviewPane(playAction, stopAction, deviceColoursAction, splitter);
    leftPanel = preview;
    topPanel = preview->topPanel;
    previewCaption = preview->previewCaption;
    playToolBar = preview->playToolBar;
    zoomBox = preview->zoomBox;
    counterPanel = preview->counterPanel;
    counterLabel = preview->counterLabel;
    counterSeparator = preview->counterSeparator;
    counterTotalLabel = preview->counterTotalLabel;
    warningPanel = preview->warningPanel;
    warningIcon = preview->warningIcon;
    warningLabel = preview->warningLabel;
    clientArea = preview->clientArea;
    frameView = preview->frameView;

    framesPane = new FramesPane(*actions, this, splitter);
    rightPanel = framesPane;
    p = framesPane->p;
    framesCaption = framesPane->framesCaption;
    framesToolBar = framesPane->framesToolBar;
    frameList = framesPane->frameList;
    frameMenu = framesPane->frameMenu;
    // Without a document the list gets no model.
    if (frameModel)
        frameList->setModel(frameModel);

    splitter->addWidget(leftPanel);
    splitter->addWidget(rightPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The frames pane starts at 188 px and the preview gets the rest of the 676 px width less the
    // 5 px handle: 676 - 188 - 5 = 483.
    splitter->setSizes({676 - 188 - 5, 188});

    // The editor takes frameList and preview, so it comes after both panes.
    createEditor();

    // The keyboard starts in the frame list: its keys work as soon as the window is in use.
    frameList->setFocus(Qt::OtherFocusReason);
}

bool DocumentWindow::withProgress(const std::function<bool()> &operation)
{
    // Busy is declared before progress, so it is destroyed after it: the progress window goes
    // first, then the busy state ends.
    Busy busy(this);
    DocumentProgress progress(this);
    progress.show();
    // Position 0 is shown before the operation reports anything.
    if (progress.window())
        progress.window()->setPosition(0);
    return operation();
}

void DocumentWindow::createEditor()
{
    frameEditor = new FrameEditor(kbmDocument, frameList, preview, *actions, playback, this);
    connect(removeAction, &QAction::triggered, frameEditor, &FrameEditor::removeSelected);
    connect(moveDownAction, &QAction::triggered, frameEditor, &FrameEditor::moveDown);
    connect(moveUpAction, &QAction::triggered, frameEditor, &FrameEditor::moveUp);
    connect(selectAllAction, &QAction::triggered, frameEditor, &FrameEditor::selectAll);
    connect(playAction, &QAction::triggered, frameEditor, &FrameEditor::startPlaying);
    connect(stopAction, &QAction::triggered, frameEditor, &FrameEditor::stopPlaying);
    connect(deviceColoursAction, &QAction::toggled, frameEditor, &FrameEditor::showSelectedFrame);
    connect(frameList, &FrameListView::framesSelected, frameEditor, &FrameEditor::followSelection);
    connect(frameList, &FrameListView::deleteRequested, frameEditor, &FrameEditor::removeSelected);
    connect(playback, &Playback::frameDue, frameEditor, &FrameEditor::showNextFrame);
    // Without a document only the action, list and playback connections are made.
    if (!kbmDocument)
        return;
    connect(kbmDocument, &KbmDocument::framesAboutToChange, frameEditor, &FrameEditor::prepareFrameEdit);
    connect(kbmDocument, &KbmDocument::selectionRequested, frameEditor, &FrameEditor::selectEditedFrames);
}

void DocumentWindow::load()
{
    if (!kbmDocument)
        return;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->setPosition(0);
        if (!kbmDocument->load(documentPath)) {
            // Shown while the progress window is up, before the window goes.
            showFileError(kbmDocument->file().error());
            // discardWindow frees the document, so the return keeps any later line from using
            // kbmDocument.
            discardWindow();
            return;
        }
        // Pending events run while the guards are still in place.
        QApplication::processEvents();
        setSaved(true);

        // A loaded document ends in the state that Stop leaves.
        stopPlaying();
    }
    updateWarning();
}

// True always disables Save; false enables it only with at least one listed frame, e.g.
// setSaved(false) with 0 rows leaves Save as it was, so an empty document cannot be saved.
void DocumentWindow::setSaved(bool value)
{
    saved = value;
    if (value)
        saveAction->setEnabled(false);
    else if (frameList && frameList->rowCount() >= 1)
        saveAction->setEnabled(true);
    updateModifiedMark();
}

void DocumentWindow::documentChanged()
{
    setSaved(false);
    updateWarning();
    updateAnimationExport();
}

void DocumentWindow::showProgress(int position, int maximum, const QString &text)
{
    // Progress that arrives with no operation under way is dropped.
    if (operationProgress)
        operationProgress->report(position, maximum, text);
}

ProgressWindow *DocumentWindow::progressWindow() const
{
    return operationProgress ? operationProgress->window() : nullptr;
}

void DocumentWindow::updateWarning()
{
    if (kbmDocument)
        preview->showWarning(frameCount());
}

void DocumentWindow::updateZoom()
{
    preview->updateZoom();
}

void DocumentWindow::editProperties()
{
    if (!kbmDocument)
        return;
    const auto edited = askForProperties(this, kbmDocument->file());
    // The dialog runs its own event loop, so the document is checked again after it closes.
    if (!edited || !kbmDocument)
        return;
    const auto [type, interval] = *edited;
    // Only a real change pushes a command, so OK without edits adds no history step.
    if (type != kbmDocument->type() || interval != kbmDocument->interval())
        kbmDocument->undoStack()->push(new ChangePropertiesCommand(kbmDocument, type, interval));
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        // An operation on the document is still running (its progress lets events through).
        event->ignore();
        return;
    }
    // A discarded window, or one without a document, closes without the question; maybeSave
    // returning false keeps it open.
    if (!discardedFlag && kbmDocument && !maybeSave()) {
        event->ignore();
        return;
    }
    playback->stop();
    releaseDocument();
    event->accept();
}

void DocumentWindow::discardWindow()
{
    // Repeated calls return here, so discarded() is emitted once.
    if (discardedFlag)
        return;
    playback->stop();
    releaseDocument();
    discardedFlag = true;
    emit discarded();
    // Closed from the event loop: the caller may still be inside loadKBM.
    QTimer::singleShot(0, this, [this] { outerWindow()->close(); });
}

// Falls back from this window, when shown, to the active window, then to any other visible
// QMainWindow, else null.
QWidget *DocumentWindow::dialogOwner() const
{
    if (isVisible())
        return const_cast<DocumentWindow *>(this);
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible() && widget->inherits("QMainWindow"))
            return widget;
    }
    return nullptr;
}

QWidget *DocumentWindow::outerWindow()
{
    // Closing the sub-window rather than the inner widget removes the whole MDI entry.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void DocumentWindow::updateModifiedMark()
{
    // An empty list never counts as modified, matching setSaved, which never enables Save without
    // frames.
    const bool modified = !saved && frameList && frameList->rowCount() >= 1;
    // A window of its own has no caption to mark; inside the main window the sub-window shows it.
    if (!isWindow())
        setWindowModified(modified);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The sub-window shows the caption; "[*]" becomes "*" while something is unsaved.
        const QString title = windowTitle() + QStringLiteral("[*]");
        if (sub->windowTitle() != title)
            sub->setWindowTitle(title);
        sub->setWindowModified(modified);
    }
}

void DocumentWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new title or a move into a sub-window must reach the sub-window's caption and mark.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ParentChange)
        updateModifiedMark();
}

void DocumentWindow::resumeUndo()
{
    // A discarded window or one without a history never reactivates it.
    if (!undoStack() || discardedFlag)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Only the current sub-window's document gets its history back, so the main window's Undo
    // keeps following the active document; a window outside an MDI area stays inactive here.
    if (sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub)
        undoStack()->setActive(true);
}

} // namespace vistrel
