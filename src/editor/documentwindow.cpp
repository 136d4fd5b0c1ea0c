#include "editor/documentwindow.h"

#include "widgets/progresswindow.h"
#include "core/helptopic.h"
#include "core/limits.h"
#include "core/messages.h"
#include "editor/documentprogress.h"
#include "editor/framethumbnail.h"
#include "editor/frameview.h"
#include "editor/kbmicons.h"
#include "widgets/devicedialog.h"
#include "format/kbmfile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace vistrel {

const QString DocumentWindow::WarningTenWallpapers =
    QStringLiteral("Warning: The selected device will not support more than %1 wallpapers!")
        .arg(Limits::MaxWallpapers);
const QString DocumentWindow::WarningTooManyFrames =
    QStringLiteral("Warning: Too many frames added! Do not add more than %1.").arg(Limits::MaxFrames);

namespace {

const QColor HeaderColour(204, 236, 255);
const QColor WarningColour(255, 255, 170);

/// A coloured strip of @p height with @p caption, as the two pane headers.
QFrame *makeHeader(QWidget *parent, const QString &caption, QLabel **label)
{
    auto *header = new QFrame(parent);
    header->setFixedHeight(16);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, HeaderColour);
    header->setPalette(palette);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 0, 4, 0);
    *label = new QLabel(caption, header);
    layout->addWidget(*label);
    layout->addStretch();
    return header;
}

QToolBar *makeToolBar(QWidget *parent, Qt::ToolButtonStyle style)
{
    auto *bar = new QToolBar(parent);
    bar->setFixedHeight(27);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(style);
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

} // namespace

DocumentWindow::Busy::Busy(DocumentWindow *window) : window(window)
{
    if (window->busy++ == 0) {
        window->beginBusy();
        // Undo and Redo of the main window wait until the operation has finished.
        if (window->undoStack && window->undoStack->isActive())
            window->undoStack->setActive(false);
    }
}

DocumentWindow::Busy::~Busy()
{
    if (--window->busy == 0) {
        window->endBusy();
        window->resumeUndo();
    }
}

void DocumentWindow::beginBusy()
{
    // Disabling the widget that has the keyboard focus would pass the focus on to
    // the next window of the workspace, which would then become the active
    // document. The focus waits on this window's frame instead.
    QWidget *focus = QApplication::focusWidget();
    busyFocus = focus && isAncestorOf(focus) ? focus : nullptr;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The current sub-window is the active one, also while the program's window itself is not active.
    busyWasActive = sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    if (sub && (busyFocus || busyWasActive))
        sub->setFocus(Qt::OtherFocusReason);
    setEnabled(false);
}

void DocumentWindow::endBusy()
{
    setEnabled(true);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || discardedFlag || !busyWasActive)
        return;
    if (QMdiArea *area = sub->mdiArea(); area && area->currentSubWindow() != sub)
        area->setActiveSubWindow(sub);
    QWidget *focus =
        busyFocus && busyFocus->isEnabled() && busyFocus->isVisible() ? busyFocus.data() : frameList;
    focus->setFocus(Qt::OtherFocusReason);
}

DocumentWindow::DocumentWindow(bool newFile, bool chooseDevice, QWidget *parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setHelpTopic(this, HelpTopic::DocumentWindow);
    resize(676, 304);
    CreateActions();
    createUndo();
    createControls();
    initialise(newFile, chooseDevice);
}

DocumentWindow::~DocumentWindow()
{
    if (playbackTimer)
        playbackTimer->stop();
    // The history goes first: clearing it must not reach the commands and controls going away.
    if (undoStack) {
        undoStack->disconnect(this);
        delete undoStack;
        undoStack = nullptr;
    }
}

QString DocumentWindow::FileName() const
{
    return fileName;
}

void DocumentWindow::setFileName(const QString &name)
{
    fileName = name;
}

bool DocumentWindow::isDiscarded() const
{
    return discardedFlag;
}

KbmFile *DocumentWindow::file() const
{
    return kbmFile.get();
}

void DocumentWindow::CreateActions()
{
    auto make = [this](const QString &caption, const QString &hint, KbmIcon icon, bool enabled,
                       const QKeySequence &key = {}) {
        auto *action = new QAction(kbmIcon(icon), caption, this);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setEnabled(enabled);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        return action;
    };
    addPictureAction = make(QStringLiteral("&Add Image"), QStringLiteral("Add Image"), KbmIcon::AddImage, true);
    addMovieAction = make(QStringLiteral("Add frames from an AVI"), QStringLiteral("Insert frames from an AVI"),
                       KbmIcon::AddMovie, true);
    removeAction = make(QStringLiteral("&Remove Selected Frames"), QStringLiteral("Remove Selected Frames"),
                     KbmIcon::Remove, false);
    moveDownAction = make(QStringLiteral("&Down"), QStringLiteral("Move Down"), KbmIcon::Down, false);
    moveUpAction = make(QStringLiteral("&Up"), QStringLiteral("Move Up"), KbmIcon::Up, false);
    exportAction = make(QStringLiteral("&Export"), QStringLiteral("Export Image"), KbmIcon::Export, false);
    exportAnimationAction = make(QStringLiteral("Export &Animation..."), QStringLiteral("Export Animation"),
                              KbmIcon::Play, false);
    selectAllAction = make(QStringLiteral("&Select All"), QStringLiteral("Select All Frames"), KbmIcon::Frame,
                        true, QKeySequence(Qt::CTRL | Qt::Key_A));
    saveAction = make(QStringLiteral("&Save KBM"), QStringLiteral("Save this KBM"), KbmIcon::Save, true,
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction =
        make(QStringLiteral("Save KBM &as..."), QStringLiteral("Save this KBM as..."), KbmIcon::SaveAs, true);
    propertiesAction =
        make(QStringLiteral("&Properties"), QStringLiteral("Edit Properties"), KbmIcon::Properties, true);
    playAction = make(QStringLiteral("&Play"), QStringLiteral("Play Sequence"), KbmIcon::Play, false,
                   QKeySequence(Qt::CTRL | Qt::Key_P));
    stopAction = make(QStringLiteral("&Stop"), QStringLiteral("Stop playing sequence"), KbmIcon::Stop, false,
                   QKeySequence(Qt::CTRL | Qt::Key_B));
    selectAllAction->setIcon(QIcon());
    // Tool buttons would drop the trailing dots of the caption.
    saveAsAction->setIconText(QStringLiteral("Save KBM as..."));

    connect(addPictureAction, &QAction::triggered, this, [this] { addPicture(); });
    connect(addMovieAction, &QAction::triggered, this, [this] { addMovieFrames(); });
    connect(removeAction, &QAction::triggered, this, [this] { removeSelectedFrames(); });
    connect(moveDownAction, &QAction::triggered, this, [this] { moveDown(); });
    connect(moveUpAction, &QAction::triggered, this, [this] { moveUp(); });
    connect(exportAction, &QAction::triggered, this, [this] { exportFrames(); });
    connect(exportAnimationAction, &QAction::triggered, this, [this] { exportAnimation(); });
    connect(selectAllAction, &QAction::triggered, this, [this] { selectAllFrames(); });
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    connect(saveAsAction, &QAction::triggered, this, [this] { saveAs(); });
    connect(propertiesAction, &QAction::triggered, this, [this] { editProperties(); });
    connect(playAction, &QAction::triggered, this, [this] { play(); });
    connect(stopAction, &QAction::triggered, this, [this] { stop(); });
}

void DocumentWindow::createControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainToolBar = makeToolBar(this, Qt::ToolButtonTextBesideIcon);
    mainToolBar->addAction(saveAction);
    mainToolBar->addAction(saveAsAction);
    mainToolBar->addSeparator();
    mainToolBar->addAction(propertiesAction);
    outer->addWidget(mainToolBar);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(5);
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter, 1);

    // Left: the preview side.
    leftPanel = new QWidget(splitter);
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    topPanel = makeHeader(leftPanel, QStringLiteral("Preview"), &previewCaption);
    left->addWidget(topPanel);
    playToolBar = makeToolBar(leftPanel, Qt::ToolButtonTextBesideIcon);
    playToolBar->addAction(playAction);
    playToolBar->addAction(stopAction);
    {
        auto *spacer = new QWidget(playToolBar);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        playToolBar->addWidget(spacer);
    }
    playToolBar->addAction(deviceColoursAction);
    left->addWidget(playToolBar);

    warningPanel = new QFrame(leftPanel);
    warningPanel->setFixedHeight(25);
    warningPanel->setAutoFillBackground(true);
    {
        QPalette palette = warningPanel->palette();
        palette.setColor(QPalette::Window, WarningColour);
        warningPanel->setPalette(palette);
    }
    warningPanel->setToolTip(QStringLiteral("Warning"));
    warningIcon = new QLabel(warningPanel);
    warningIcon->setPixmap(kbmIcon(KbmIcon::Warning).pixmap(16, 16));
    warningIcon->setGeometry(4, 5, 16, 16);
    warningLabel = new QLabel(WarningTenWallpapers, warningPanel);
    warningLabel->move(24, 6);
    warningLabel->adjustSize();
    warningPanel->hide();
    left->addWidget(warningPanel);

    clientArea = new QWidget(leftPanel);
    clientArea->setAutoFillBackground(true);
    {
        QPalette palette = clientArea->palette();
        palette.setColor(QPalette::Window, Qt::white);
        clientArea->setPalette(palette);
    }
    clientArea->setMinimumSize(150, 120);
    clientArea->installEventFilter(this);
    frameView = new FrameView(clientArea);
    frameView->setZoomedSize(QSize(256, 64));
    auto *clientLayout = new QVBoxLayout(clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(frameView);
    left->addWidget(clientArea, 1);

    // Zoom choice and counter lie over the play bar.
    zoomBox = new QComboBox(leftPanel);
    zoomBox->setEditable(false);
    zoomBox->addItems({QStringLiteral("Auto"), QStringLiteral("100%"), QStringLiteral("120%"),
                       QStringLiteral("140%"), QStringLiteral("180%"), QStringLiteral("200%"),
                       QStringLiteral("300%"), QStringLiteral("400%")});
    zoomBox->setGeometry(122, 18, 71, 21);
    zoomBox->raise();
    counterPanel = new QWidget(leftPanel);
    counterPanel->setGeometry(198, 18, 73, 21);
    counterLabel = new QLabel(QStringLiteral("0"), counterPanel);
    counterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counterLabel->setGeometry(0, 0, 26, 21);
    counterSeparator = new QLabel(QStringLiteral("/"), counterPanel);
    counterSeparator->setAlignment(Qt::AlignCenter);
    counterSeparator->setGeometry(28, 0, 12, 21);
    counterTotalLabel = new QLabel(QStringLiteral("0"), counterPanel);
    counterTotalLabel->setGeometry(42, 0, 31, 21);
    counterPanel->raise();

    // Right: the frame list.
    rightPanel = new QWidget(splitter);
    auto *right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    p = makeHeader(rightPanel, QStringLiteral("Frames"), &framesCaption);
    right->addWidget(p);
    framesToolBar = makeToolBar(rightPanel, Qt::ToolButtonIconOnly);
    framesToolBar->addAction(addPictureAction);
    framesToolBar->addAction(addMovieAction);
    framesToolBar->addAction(removeAction);
    framesToolBar->addSeparator();
    framesToolBar->addAction(moveDownAction);
    framesToolBar->addAction(moveUpAction);
    framesToolBar->addSeparator();
    framesToolBar->addAction(exportAction);
    framesToolBar->addAction(exportAnimationAction);
    right->addWidget(framesToolBar);
    frameList = new QListWidget(rightPanel);
    frameList->setFrameShape(QFrame::NoFrame);
    frameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    frameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frameList->setIconSize(FrameThumbnailSize);
    frameList->setViewMode(QListView::ListMode);
    frameList->setContextMenuPolicy(Qt::CustomContextMenu);
    frameList->installEventFilter(this);
    right->addWidget(frameList, 1);

    frameMenu = new QMenu(this);
    frameMenu->addAction(addPictureAction);
    frameMenu->addAction(addMovieAction);
    frameMenu->addAction(removeAction);
    frameMenu->addSeparator();
    frameMenu->addAction(moveDownAction);
    frameMenu->addAction(moveUpAction);
    frameMenu->addSeparator();
    frameMenu->addAction(exportAction);
    frameMenu->addAction(exportAnimationAction);
    frameMenu->addSeparator();
    frameMenu->addAction(undoAction);
    frameMenu->addAction(redoAction);
    frameMenu->addSeparator();
    frameMenu->addAction(deviceColoursAction);

    splitter->addWidget(leftPanel);
    splitter->addWidget(rightPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({676 - 188 - 5, 188});

    // The keyboard starts in the frame list: its keys work as soon as the window is in use.
    frameList->setFocus(Qt::OtherFocusReason);

    playbackTimer = new QTimer(this);
    playbackTimer->setInterval(100);

    connect(frameList, &QListWidget::itemSelectionChanged, this, [this] { updateSelection(); });
    connect(frameList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { frameMenu->popup(frameList->viewport()->mapToGlobal(pos)); });
    connect(zoomBox, &QComboBox::currentIndexChanged, this, [this] { setZoom(); });
    connect(playbackTimer, &QTimer::timeout, this, [this] { playbackStep(); });
}

void DocumentWindow::initialise(bool newFile, bool chooseDevice)
{
    playbackTimer->stop();
    frameList->clear();
    {
        const QSignalBlocker blocker(zoomBox);
        zoomBox->setCurrentIndex(1);
    }
    quint8 version = 5;
    if (newFile) {
        if (chooseDevice) {
            // Owned by the program's window, on which it is centred: this window is not shown yet.
            DeviceDialog device(DialogOwner());
            if (device.exec() != QDialog::Accepted) {
                // Escape: the user wants no new document.
                discardedFlag = true;
                return;
            }
            version = device.KVersion();
        }
        saveAction->setEnabled(false);
        saveAsAction->setEnabled(false);
    }
    kbmFile = std::make_unique<KbmFile>(version);
    kbmFile->onChange = [this](KbmFile *) { KBMChange(); };
    const auto progress = [this](int position, int maximum, const QString &text) {
        KBMUpdateProgress(position, maximum, text);
    };
    kbmFile->onLoadProgress = progress;
    kbmFile->onSaveProgress = progress;
    kbmFile->onConvertProgress = progress;
    frameView->setZoomedSize(QSize(kbmFile->Width(), kbmFile->Height()));
}

void DocumentWindow::loadKBM()
{
    if (!kbmFile)
        return;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->setPosition(0);
        if (!kbmFile->load(fileName)) {
            // Shown while the progress window is up, before the window goes.
            Messages::error(kbmFile->error().message());
            discardWindow();
            return;
        }
        QApplication::processEvents();
        frameList->clear();
        for (int i = 0; i < kbmFile->Frames().Count(); ++i)
            new QListWidgetItem(frameThumbnailIcon(kbmFile->Frames().Items(i)),
                                QStringLiteral("Image") + QString::number(i + 1), frameList);
        undoStack->clear();
        undoStack->setClean();
        setSaved(true);

        // A loaded document ends in the state that Stop leaves.
        stopPlaying();
    }
    updateWarning();
}

int DocumentWindow::itemIndex() const
{
    for (int i = 0; i < frameList->count(); ++i)
        if (frameList->item(i)->isSelected())
            return i;
    return -1;
}

void DocumentWindow::setItemIndex(int index)
{
    if (index < 0 || index >= frameList->count()) {
        frameList->clearSelection();
        return;
    }
    if (frameList->selectionMode() == QAbstractItemView::SingleSelection)
        frameList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        frameList->setCurrentRow(index, QItemSelectionModel::Select);
}

int DocumentWindow::neighbourIndex(int index, Direction direction) const
{
    if (direction == Direction::Down) {
        const int next = index + 1;
        return next > frameList->count() - 1 ? 0 : next;
    }
    const int previous = index - 1;
    return previous < 0 ? frameList->count() - 1 : previous;
}

void DocumentWindow::removeSelectedFrames()
{
    if (!kbmFile)
        return;
    if (!frameList->selectedItems().isEmpty()) {
        if (!Messages::question(QStringLiteral("Do you really want to delete the selected frames?")))
            return;
        QList<FrameEntry> removed;
        for (int row : SelectedRows())
            if (row < kbmFile->Frames().Count())
                removed.append({row, kbmFile->Frames().Items(row), frameList->item(row)->text()});
        for (int i = frameList->count() - 1; i >= 0; --i) {
            if (!frameList->item(i)->isSelected())
                continue;
            kbmFile->Frames().Delete(i);
            delete frameList->takeItem(i);
        }
        recordRemovedFrames(removed);
    }
    showAfterRemoving();
}

void DocumentWindow::showAfterRemoving()
{
    if (!kbmFile)
        return;
    if (kbmFile->Frames().Count() > 0) {
        showNextFrame();
    } else {
        frameView->clear();
        counterLabel->setText(QStringLiteral("0"));
        counterTotalLabel->setText(QStringLiteral("0"));
        removeAction->setEnabled(false);
        playAction->setEnabled(false);
        moveUpAction->setEnabled(false);
        moveDownAction->setEnabled(false);
        exportAction->setEnabled(false);
        saveAction->setEnabled(false);
        saveAsAction->setEnabled(false);
    }
}

void DocumentWindow::moveFrame(int from, int to)
{
    kbmFile->Frames().Move(from, to);
    // The captions and thumbnails move with their frames, also when the first frame wraps to the end
    // or the last to the start.
    QStringList captions;
    QList<QIcon> icons;
    for (int i = 0; i < frameList->count(); ++i) {
        captions << frameList->item(i)->text();
        icons << frameList->item(i)->icon();
    }
    captions.move(from, to);
    icons.move(from, to);
    for (int i = 0; i < frameList->count(); ++i) {
        frameList->item(i)->setText(captions.at(i));
        frameList->item(i)->setIcon(icons.at(i));
    }
    frameList->item(from)->setSelected(false);
    frameList->item(to)->setSelected(true);
    frameList->setCurrentRow(to, QItemSelectionModel::NoUpdate);
    frameList->setFocus();
}

void DocumentWindow::moveUp()
{
    const int i = itemIndex();
    if (i < 0 || !kbmFile)
        return;
    const int t = neighbourIndex(i, Direction::Up);
    if (t == i)
        return;
    moveFrame(i, t);
    recordMovedFrame(i, t, QStringLiteral("Move Up"));
}

void DocumentWindow::moveDown()
{
    int i = -1;
    for (int k = frameList->count() - 1; k >= 0; --k)
        if (frameList->item(k)->isSelected()) {
            i = k;
            break;
        }
    if (i < 0 || !kbmFile)
        return;
    const int t = neighbourIndex(i, Direction::Down);
    if (t == i)
        return;
    moveFrame(i, t);
    recordMovedFrame(i, t, QStringLiteral("Move Down"));
}

void DocumentWindow::selectAllFrames()
{
    frameList->setFocus();
    frameList->selectAll();
}

void DocumentWindow::updateSelection()
{
    showSelectedFrame();
    if (playing)
        return;
    const qsizetype selected = frameList->selectedItems().size();
    const bool one = selected == 1;
    const bool some = selected >= 1;
    moveUpAction->setEnabled(one);
    moveDownAction->setEnabled(one);
    removeAction->setEnabled(some);
    exportAction->setEnabled(some);
}

bool DocumentWindow::frameListKeyPressed(QKeyEvent *event)
{
    const int last = frameList->count() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        if (last >= 0 && itemIndex() == 0) {
            frameList->item(0)->setSelected(false);
            frameList->item(last)->setSelected(true);
            frameList->setCurrentRow(itemIndex(), QItemSelectionModel::NoUpdate);
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (last >= 0 && itemIndex() == last) {
            frameList->item(last)->setSelected(false);
            frameList->item(0)->setSelected(true);
            frameList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        removeSelectedFrames();
        return false;
    default:
        return false;
    }
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frameList && event->type() == QEvent::KeyPress)
        return frameListKeyPressed(static_cast<QKeyEvent *>(event));
    if (watched == clientArea && event->type() == QEvent::Resize)
        layoutPreview();
    return QWidget::eventFilter(watched, event);
}

void DocumentWindow::showSelectedFrame()
{
    const int index = itemIndex();
    if (index == -1 || !kbmFile)
        return;
    try {
        const QImage &frame = kbmFile->Frames().Items(index);
        if (frame.isNull())
            throw std::runtime_error("empty frame");
        const QImage shown = previewImage(frame);
        if (shown.isNull())
            throw std::runtime_error("no device colours");
        frameView->setImage(shown);
        counterLabel->setText(QString::number(index + 1));
        counterTotalLabel->setText(QString::number(kbmFile->Frames().Count()));
    } catch (const std::exception &) {
        // The document stays as it is; only this preview failed. Playback stops
        // first, so that the timer does not add a box every interval.
        if (reportingFrameError)
            return;
        reportingFrameError = true;
        if (playing)
            stopPlaying();
        Messages::error(QStringLiteral("Error reading Frame!"));
        reportingFrameError = false;
    }
}

void DocumentWindow::showNextFrame()
{
    setItemIndex(neighbourIndex(itemIndex(), Direction::Down));
    showSelectedFrame();
}

void DocumentWindow::setSaved(bool value)
{
    saved = value;
    if (value)
        saveAction->setEnabled(false);
    else if (frameList->count() >= 1)
        saveAction->setEnabled(true);
    updateModifiedMark();
}

void DocumentWindow::KBMChange()
{
    setSaved(false);
    updateWarning();
    updateAnimationExport();
}

void DocumentWindow::KBMUpdateProgress(int position, int maximum, const QString &text)
{
    ProgressWindow *progress = currentProgressWindow;
    if (!progress)
        return;
    if (maximum != progress->getMax())
        progress->setMax(maximum);
    if (text != progress->getActionText())
        progress->setActionText(text);
    progress->setPosition(position);
}

void DocumentWindow::updateWarning()
{
    if (!kbmFile)
        return;
    const int n = kbmFile->Frames().Count();
    if (n <= Limits::MaxWallpapers) {
        warningPanel->hide();
        return;
    }
    warningLabel->setText(n <= Limits::MaxFrames ? WarningTenWallpapers : WarningTooManyFrames);
    warningLabel->adjustSize();
    warningPanel->show();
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

QWidget *DocumentWindow::outerWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void DocumentWindow::discardWindow()
{
    if (discardedFlag)
        return;
    playbackTimer->stop();
    undoStack->clear();
    try {
        kbmFile.reset();
    } catch (...) {
        // Nothing more is done with the document.
    }
    discardedFlag = true;
    emit discarded();
    // Closed from the event loop: the caller may still be inside loadKBM.
    QTimer::singleShot(0, this, [this] { outerWindow()->close(); });
}

} // namespace vistrel
