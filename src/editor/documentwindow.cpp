#include "editor/documentwindow.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "document/changepropertiescommand.h"
#include "document/framelistmodel.h"
#include "document/kbmdocument.h"
#include "editor/documentactions.h"
#include "editor/documentdialogs.h"
#include "editor/documentprogress.h"
#include "editor/frameeditor.h"
#include "editor/frameexport.h"
#include "editor/framespane.h"
#include "editor/panebars.h"
#include "editor/playback.h"
#include "export/animationwriter.h"
#include "format/kbmfile.h"
#include "widgets/progresswindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vistrel {

/// Most frames a head unit accepts in one file.
static constexpr int MaxSavedFrames = 42;

DocumentWindow::Busy::Busy(DocumentWindow *window) : window(window)
{
    // Undo and Redo of the main window wait until the operation has finished.
    if (window->busyState.enter(window))
        if (QUndoStack *stack = window->UndoStack(); stack && stack->isActive())
            stack->setActive(false);
}

DocumentWindow::Busy::~Busy()
{
    if (window->busyState.leave(window, window->lvFrames, !window->discardedFlag))
        window->ResumeUndo();
}

DocumentWindow::DocumentWindow(bool NewFile, bool ChooseDevice, QWidget *parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setProperty("helpTopic", 321);
    resize(676, 304);
    playback = new Playback(this);
    tmrInterval = playback->timer();
    // The device chooser is owned by the program's window and centred on it: this one is not shown yet.
    const std::optional<int> version = NewFile && ChooseDevice ? chooseDeviceVersion(DialogOwner()) : 5;
    if (version)
        createDocument(quint8(*version));
    else
        discardedFlag = true; // Escape in the device chooser: the user wants no new document.
    createActions();
    if (NewFile && kbmDocument) {
        // A new document cannot be saved before it has frames.
        actSaveKBM->setEnabled(false);
        actSaveKBMAs->setEnabled(false);
    }
    createControls();
    if (kbmDocument)
        preview->setFrameSize(QSize(file()->Width(), file()->Height()));
}

DocumentWindow::~DocumentWindow()
{
    playback->stop();
    // The history goes first: clearing it must not reach the commands and controls going away.
    releaseDocument();
}

void DocumentWindow::createDocument(quint8 version)
{
    kbmDocument = new KbmDocument(version, this);
    KbmFile &kbm = kbmDocument->file();
    const auto progress = [this](int position, int maximum, const QString &text) {
        KBMUpdateProgress(position, maximum, text);
    };
    kbm.OnLoadProgress = progress;
    kbm.OnSaveProgress = progress;
    kbm.OnConvertProgress = progress;
    frameModel = new FrameListModel(kbmDocument, this);
    connect(kbmDocument, &KbmDocument::changed, this, &DocumentWindow::KBMChange);
    connect(kbmDocument, &KbmDocument::framesInserted, this, &DocumentWindow::EnableCommandsAfterAdding);
    connect(kbmDocument, &KbmDocument::frameMoved, this, [this] { lvFrames->setFocus(); });
    connect(kbmDocument->undoStack(), &QUndoStack::indexChanged, this,
            [this] { SetSaved(kbmDocument->isSaved()); });
}

void DocumentWindow::releaseDocument()
{
    if (!kbmDocument)
        return;
    kbmDocument->undoStack()->disconnect(this);
    kbmDocument->disconnect(this);
    if (lvFrames)
        lvFrames->setModel(nullptr);
    delete frameModel;
    frameModel = nullptr;
    delete kbmDocument;
    kbmDocument = nullptr;
}

QString DocumentWindow::FileName() const
{
    return fileName;
}

void DocumentWindow::SetFileName(const QString &name)
{
    fileName = name;
}

bool DocumentWindow::IsDiscarded() const
{
    return discardedFlag;
}

KbmFile *DocumentWindow::file() const
{
    return kbmDocument ? &kbmDocument->file() : nullptr;
}

bool DocumentWindow::Playing() const
{
    return playback->isPlaying();
}

void DocumentWindow::ShowSelectedFrame()
{
    frameEditor->showSelectedFrame();
}

int DocumentWindow::frameCount() const
{
    return kbmDocument ? kbmDocument->frameCount() : 0;
}

QUndoStack *DocumentWindow::UndoStack() const
{
    return kbmDocument ? kbmDocument->undoStack() : nullptr;
}

void DocumentWindow::createActions()
{
    actions = std::make_unique<DocumentActions>(this, UndoStack());
    actAdd = actions->add;
    actAddMovie = actions->addMovie;
    actRemove = actions->remove;
    actDown = actions->moveDown;
    actUp = actions->moveUp;
    actExport = actions->exportFrames;
    actExportAnimation = actions->exportAnimation;
    actSelectAll = actions->selectAll;
    actSaveKBM = actions->save;
    actSaveKBMAs = actions->saveAs;
    actProperties = actions->properties;
    actPlay = actions->play;
    actStop = actions->stop;
    actDeviceColours = actions->deviceColours;
    actUndo = actions->undo;
    actRedo = actions->redo;

    connect(actAdd, &QAction::triggered, this, &DocumentWindow::actAddExecute);
    connect(actAddMovie, &QAction::triggered, this, &DocumentWindow::actAddMovieExecute);
    connect(actExport, &QAction::triggered, this, &DocumentWindow::actExportExecute);
    connect(actExportAnimation, &QAction::triggered, this, &DocumentWindow::actExportAnimationExecute);
    connect(actSaveKBM, &QAction::triggered, this, &DocumentWindow::actSaveKBMExecute);
    connect(actSaveKBMAs, &QAction::triggered, this, &DocumentWindow::actSaveKBMAsExecute);
    connect(actProperties, &QAction::triggered, this, &DocumentWindow::actPropertiesExecute);
}

void DocumentWindow::createControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    tbMain = makePaneToolBar(this, Qt::ToolButtonTextBesideIcon);
    tbMain->addAction(actSaveKBM);
    tbMain->addAction(actSaveKBMAs);
    tbMain->addSeparator();
    tbMain->addAction(actProperties);
    outer->addWidget(tbMain);

    vSplit = new QSplitter(Qt::Horizontal, this);
    vSplit->setHandleWidth(5);
    vSplit->setChildrenCollapsible(false);
    outer->addWidget(vSplit, 1);

    preview = new PreviewPane(actPlay, actStop, actDeviceColours, vSplit);
    pLeft = preview;
    pTop = preview->pTop;
    lplPreview = preview->lplPreview;
    tbPlay = preview->tbPlay;
    cboZoom = preview->cboZoom;
    pCnt = preview->pCnt;
    lblLeft = preview->lblLeft;
    lblSpace = preview->lblSpace;
    lblRight = preview->lblRight;
    pWarning = preview->pWarning;
    imgWarning = preview->imgWarning;
    lblWarning = preview->lblWarning;
    pClient = preview->pClient;
    imgPreview = preview->imgPreview;

    framesPane = new FramesPane(*actions, this, vSplit);
    pRight = framesPane;
    p = framesPane->p;
    lblFrames = framesPane->lblFrames;
    tbFrames = framesPane->tbFrames;
    lvFrames = framesPane->lvFrames;
    popFrames = framesPane->popFrames;
    if (frameModel)
        lvFrames->setModel(frameModel);

    vSplit->addWidget(pLeft);
    vSplit->addWidget(pRight);
    vSplit->setStretchFactor(0, 1);
    vSplit->setStretchFactor(1, 0);
    vSplit->setSizes({676 - 188 - 5, 188});

    createEditor();

    // The keyboard starts in the frame list: its keys work as soon as the window is in use.
    lvFrames->setFocus(Qt::OtherFocusReason);
}

bool DocumentWindow::withProgress(const std::function<bool()> &operation)
{
    Busy busy(this);
    DocumentProgress progress(this);
    progress.show();
    if (progress.window())
        progress.window()->SetPosition(0);
    return operation();
}

void DocumentWindow::createEditor()
{
    frameEditor = new FrameEditor(kbmDocument, lvFrames, preview, *actions, playback, this);
    connect(actRemove, &QAction::triggered, frameEditor, &FrameEditor::removeSelected);
    connect(actDown, &QAction::triggered, frameEditor, &FrameEditor::moveDown);
    connect(actUp, &QAction::triggered, frameEditor, &FrameEditor::moveUp);
    connect(actSelectAll, &QAction::triggered, frameEditor, &FrameEditor::selectAll);
    connect(actPlay, &QAction::triggered, frameEditor, &FrameEditor::startPlaying);
    connect(actStop, &QAction::triggered, frameEditor, &FrameEditor::stopPlaying);
    connect(actDeviceColours, &QAction::toggled, frameEditor, &FrameEditor::showSelectedFrame);
    connect(lvFrames, &FrameListView::framesSelected, frameEditor, &FrameEditor::followSelection);
    connect(lvFrames, &FrameListView::deleteRequested, frameEditor, &FrameEditor::removeSelected);
    connect(playback, &Playback::frameDue, frameEditor, &FrameEditor::showNextFrame);
    if (!kbmDocument)
        return;
    connect(kbmDocument, &KbmDocument::framesAboutToChange, frameEditor, &FrameEditor::prepareFrameEdit);
    connect(kbmDocument, &KbmDocument::selectionRequested, frameEditor, &FrameEditor::selectEditedFrames);
}

void DocumentWindow::LoadKBM()
{
    if (!kbmDocument)
        return;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->SetPosition(0);
        if (!kbmDocument->load(fileName)) {
            // The document has shown its message already.
            DiscardWindow();
            return;
        }
        QApplication::processEvents();
        SetSaved(true);

        // A loaded document ends in the state that Stop leaves.
        StopPlaying();
    }
    UpdateWarning();
}

void DocumentWindow::SetSaved(bool value)
{
    saved = value;
    if (value)
        actSaveKBM->setEnabled(false);
    else if (lvFrames && lvFrames->rowCount() >= 1)
        actSaveKBM->setEnabled(true);
    UpdateModifiedMark();
}

void DocumentWindow::KBMChange()
{
    SetSaved(false);
    UpdateWarning();
    UpdateAnimationExport();
}

void DocumentWindow::KBMUpdateProgress(int position, int maximum, const QString &text)
{
    DocumentProgress::report(position, maximum, text);
}

void DocumentWindow::UpdateWarning()
{
    if (kbmDocument)
        preview->showWarning(frameCount());
}

void DocumentWindow::UpdateZoom()
{
    preview->updateZoom();
}

void DocumentWindow::actExportExecute()
{
    if (kbmDocument)
        exportFrames(this, *kbmDocument, SelectedRows(), fileName);
}

void DocumentWindow::actExportAnimationExecute()
{
    if (frameCount() == 0)
        return;
    const std::optional<QString> chosen = chooseAnimationFile(this, fileName, windowTitle());
    if (!chosen)
        return;
    AnimationWriter writer(*AnimationWriter::FormatForPath(*chosen));
    writer.OnProgress = [this](int position, int maximum, const QString &text) {
        KBMUpdateProgress(position, maximum, text);
    };
    const bool written =
        withProgress([&] { return kbmDocument && writer.Write(kbmDocument->file(), *chosen); });
    if (!written)
        Messages::error(QStringLiteral("Could not export file!"));
}

bool DocumentWindow::actSaveKBMExecute()
{
    return SaveKBM(false);
}

bool DocumentWindow::actSaveKBMAsExecute()
{
    return SaveKBM(true);
}

bool DocumentWindow::SaveKBM(bool askForName)
{
    if (!kbmDocument)
        return false;
    const int n = lvFrames->rowCount();
    if (n > MaxSavedFrames) {
        Messages::error(QStringLiteral("Too many frames!"));
        return false;
    }
    if (n == 0) {
        Messages::information(QStringLiteral("Please add some frames before saving!"));
        return false;
    }
    QString target = fileName;
    if (askForName || fileName.isEmpty() || !QFile::exists(fileName)) {
        const std::optional<QString> chosen = chooseKbmFile(this, fileName, saveAsName);
        if (!chosen)
            return false;
        saveAsName = *chosen;
        target = *chosen;
    }
    if (!withProgress([&] { return kbmDocument && kbmDocument->save(target); })) {
        // The next file dialog must not start where writing failed.
        FileDialogs::noteFailedWrite(target);
        return false;
    }
    fileName = target;
    setWindowTitle(QFileInfo(target).fileName());
    SetSaved(true);
    return true;
}

void DocumentWindow::actPropertiesExecute()
{
    if (!kbmDocument)
        return;
    const auto edited = editProperties(this, kbmDocument->file());
    if (!edited || !kbmDocument)
        return;
    const auto [type, interval] = *edited;
    if (type != kbmDocument->type() || interval != kbmDocument->interval())
        kbmDocument->undoStack()->push(new ChangePropertiesCommand(kbmDocument, type, interval));
}

bool DocumentWindow::FormCloseQuery()
{
    if (saved || lvFrames->rowCount() < 1)
        return true;
    switch (Messages::questionWithCancel(QStringLiteral("Do you want to save changes to ") + windowTitle() +
                                         QStringLiteral("?"))) {
    case MessageAnswer::No:
        return true;
    case MessageAnswer::Yes:
        // A save that was refused, cancelled or failed keeps the window and its unsaved frames.
        return actSaveKBMExecute();
    case MessageAnswer::Cancel:
        break;
    }
    return false;
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (IsBusy()) {
        // An operation on the document is still running (its progress lets events through).
        event->ignore();
        return;
    }
    if (!discardedFlag && kbmDocument && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    playback->stop();
    releaseDocument();
    event->accept();
}

void DocumentWindow::DiscardWindow()
{
    if (discardedFlag)
        return;
    playback->stop();
    releaseDocument();
    discardedFlag = true;
    emit discarded();
    // Closed from the event loop: the caller may still be inside LoadKBM.
    QTimer::singleShot(0, this, [this] { OuterWindow()->close(); });
}

QWidget *DocumentWindow::DialogOwner() const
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

QWidget *DocumentWindow::OuterWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void DocumentWindow::UpdateModifiedMark()
{
    const bool modified = !saved && lvFrames && lvFrames->rowCount() >= 1;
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
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ParentChange)
        UpdateModifiedMark();
}

void DocumentWindow::ResumeUndo()
{
    if (!UndoStack() || discardedFlag)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub)
        UndoStack()->setActive(true);
}

} // namespace vistrel
