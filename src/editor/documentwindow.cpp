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
        window->BeginBusy();
        // Undo and Redo of the main window wait until the operation has finished.
        if (window->undoStack && window->undoStack->isActive())
            window->undoStack->setActive(false);
    }
}

DocumentWindow::Busy::~Busy()
{
    if (--window->busy == 0) {
        window->EndBusy();
        window->ResumeUndo();
    }
}

void DocumentWindow::BeginBusy()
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

void DocumentWindow::EndBusy()
{
    setEnabled(true);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || discardedFlag || !busyWasActive)
        return;
    if (QMdiArea *area = sub->mdiArea(); area && area->currentSubWindow() != sub)
        area->setActiveSubWindow(sub);
    QWidget *focus =
        busyFocus && busyFocus->isEnabled() && busyFocus->isVisible() ? busyFocus.data() : lvFrames;
    focus->setFocus(Qt::OtherFocusReason);
}

DocumentWindow::DocumentWindow(bool NewFile, bool ChooseDevice, QWidget *parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    setHelpTopic(this, HelpTopic::DocumentWindow);
    resize(676, 304);
    CreateActions();
    CreateUndo();
    CreateControls();
    FormCreate(NewFile, ChooseDevice);
}

DocumentWindow::~DocumentWindow()
{
    if (tmrInterval)
        tmrInterval->stop();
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
    actAdd = make(QStringLiteral("&Add Image"), QStringLiteral("Add Image"), KbmIcon::AddImage, true);
    actAddMovie = make(QStringLiteral("Add frames from an AVI"), QStringLiteral("Insert frames from an AVI"),
                       KbmIcon::AddMovie, true);
    actRemove = make(QStringLiteral("&Remove Selected Frames"), QStringLiteral("Remove Selected Frames"),
                     KbmIcon::Remove, false);
    actDown = make(QStringLiteral("&Down"), QStringLiteral("Move Down"), KbmIcon::Down, false);
    actUp = make(QStringLiteral("&Up"), QStringLiteral("Move Up"), KbmIcon::Up, false);
    actExport = make(QStringLiteral("&Export"), QStringLiteral("Export Image"), KbmIcon::Export, false);
    actExportAnimation = make(QStringLiteral("Export &Animation..."), QStringLiteral("Export Animation"),
                              KbmIcon::Play, false);
    actSelectAll = make(QStringLiteral("&Select All"), QStringLiteral("Select All Frames"), KbmIcon::Frame,
                        true, QKeySequence(Qt::CTRL | Qt::Key_A));
    actSaveKBM = make(QStringLiteral("&Save KBM"), QStringLiteral("Save this KBM"), KbmIcon::Save, true,
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveKBMAs =
        make(QStringLiteral("Save KBM &as..."), QStringLiteral("Save this KBM as..."), KbmIcon::SaveAs, true);
    actProperties =
        make(QStringLiteral("&Properties"), QStringLiteral("Edit Properties"), KbmIcon::Properties, true);
    actPlay = make(QStringLiteral("&Play"), QStringLiteral("Play Sequence"), KbmIcon::Play, false,
                   QKeySequence(Qt::CTRL | Qt::Key_P));
    actStop = make(QStringLiteral("&Stop"), QStringLiteral("Stop playing sequence"), KbmIcon::Stop, false,
                   QKeySequence(Qt::CTRL | Qt::Key_B));
    actSelectAll->setIcon(QIcon());
    // Tool buttons would drop the trailing dots of the caption.
    actSaveKBMAs->setIconText(QStringLiteral("Save KBM as..."));

    connect(actAdd, &QAction::triggered, this, [this] { actAddExecute(); });
    connect(actAddMovie, &QAction::triggered, this, [this] { actAddMovieExecute(); });
    connect(actRemove, &QAction::triggered, this, [this] { actRemoveExecute(); });
    connect(actDown, &QAction::triggered, this, [this] { actDownExecute(); });
    connect(actUp, &QAction::triggered, this, [this] { actUpExecute(); });
    connect(actExport, &QAction::triggered, this, [this] { actExportExecute(); });
    connect(actExportAnimation, &QAction::triggered, this, [this] { actExportAnimationExecute(); });
    connect(actSelectAll, &QAction::triggered, this, [this] { actSelectAllExecute(); });
    connect(actSaveKBM, &QAction::triggered, this, [this] { actSaveKBMExecute(); });
    connect(actSaveKBMAs, &QAction::triggered, this, [this] { actSaveKBMAsExecute(); });
    connect(actProperties, &QAction::triggered, this, [this] { actPropertiesExecute(); });
    connect(actPlay, &QAction::triggered, this, [this] { actPlayExecute(); });
    connect(actStop, &QAction::triggered, this, [this] { actStopExecute(); });
}

void DocumentWindow::CreateControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    tbMain = makeToolBar(this, Qt::ToolButtonTextBesideIcon);
    tbMain->addAction(actSaveKBM);
    tbMain->addAction(actSaveKBMAs);
    tbMain->addSeparator();
    tbMain->addAction(actProperties);
    outer->addWidget(tbMain);

    vSplit = new QSplitter(Qt::Horizontal, this);
    vSplit->setHandleWidth(5);
    vSplit->setChildrenCollapsible(false);
    outer->addWidget(vSplit, 1);

    // Left: the preview side.
    pLeft = new QWidget(vSplit);
    auto *left = new QVBoxLayout(pLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    pTop = makeHeader(pLeft, QStringLiteral("Preview"), &lplPreview);
    left->addWidget(pTop);
    tbPlay = makeToolBar(pLeft, Qt::ToolButtonTextBesideIcon);
    tbPlay->addAction(actPlay);
    tbPlay->addAction(actStop);
    {
        auto *spacer = new QWidget(tbPlay);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        tbPlay->addWidget(spacer);
    }
    tbPlay->addAction(actDeviceColours);
    left->addWidget(tbPlay);

    pWarning = new QFrame(pLeft);
    pWarning->setFixedHeight(25);
    pWarning->setAutoFillBackground(true);
    {
        QPalette palette = pWarning->palette();
        palette.setColor(QPalette::Window, WarningColour);
        pWarning->setPalette(palette);
    }
    pWarning->setToolTip(QStringLiteral("Warning"));
    imgWarning = new QLabel(pWarning);
    imgWarning->setPixmap(kbmIcon(KbmIcon::Warning).pixmap(16, 16));
    imgWarning->setGeometry(4, 5, 16, 16);
    lblWarning = new QLabel(WarningTenWallpapers, pWarning);
    lblWarning->move(24, 6);
    lblWarning->adjustSize();
    pWarning->hide();
    left->addWidget(pWarning);

    pClient = new QWidget(pLeft);
    pClient->setAutoFillBackground(true);
    {
        QPalette palette = pClient->palette();
        palette.setColor(QPalette::Window, Qt::white);
        pClient->setPalette(palette);
    }
    pClient->setMinimumSize(150, 120);
    pClient->installEventFilter(this);
    imgPreview = new FrameView(pClient);
    imgPreview->setZoomedSize(QSize(256, 64));
    auto *clientLayout = new QVBoxLayout(pClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(imgPreview);
    left->addWidget(pClient, 1);

    // Zoom choice and counter lie over the play bar.
    cboZoom = new QComboBox(pLeft);
    cboZoom->setEditable(false);
    cboZoom->addItems({QStringLiteral("Auto"), QStringLiteral("100%"), QStringLiteral("120%"),
                       QStringLiteral("140%"), QStringLiteral("180%"), QStringLiteral("200%"),
                       QStringLiteral("300%"), QStringLiteral("400%")});
    cboZoom->setGeometry(122, 18, 71, 21);
    cboZoom->raise();
    pCnt = new QWidget(pLeft);
    pCnt->setGeometry(198, 18, 73, 21);
    lblLeft = new QLabel(QStringLiteral("0"), pCnt);
    lblLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblLeft->setGeometry(0, 0, 26, 21);
    lblSpace = new QLabel(QStringLiteral("/"), pCnt);
    lblSpace->setAlignment(Qt::AlignCenter);
    lblSpace->setGeometry(28, 0, 12, 21);
    lblRight = new QLabel(QStringLiteral("0"), pCnt);
    lblRight->setGeometry(42, 0, 31, 21);
    pCnt->raise();

    // Right: the frame list.
    pRight = new QWidget(vSplit);
    auto *right = new QVBoxLayout(pRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    p = makeHeader(pRight, QStringLiteral("Frames"), &lblFrames);
    right->addWidget(p);
    tbFrames = makeToolBar(pRight, Qt::ToolButtonIconOnly);
    tbFrames->addAction(actAdd);
    tbFrames->addAction(actAddMovie);
    tbFrames->addAction(actRemove);
    tbFrames->addSeparator();
    tbFrames->addAction(actDown);
    tbFrames->addAction(actUp);
    tbFrames->addSeparator();
    tbFrames->addAction(actExport);
    tbFrames->addAction(actExportAnimation);
    right->addWidget(tbFrames);
    lvFrames = new QListWidget(pRight);
    lvFrames->setFrameShape(QFrame::NoFrame);
    lvFrames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFrames->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFrames->setIconSize(FrameThumbnailSize);
    lvFrames->setViewMode(QListView::ListMode);
    lvFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    lvFrames->installEventFilter(this);
    right->addWidget(lvFrames, 1);

    popFrames = new QMenu(this);
    popFrames->addAction(actAdd);
    popFrames->addAction(actAddMovie);
    popFrames->addAction(actRemove);
    popFrames->addSeparator();
    popFrames->addAction(actDown);
    popFrames->addAction(actUp);
    popFrames->addSeparator();
    popFrames->addAction(actExport);
    popFrames->addAction(actExportAnimation);
    popFrames->addSeparator();
    popFrames->addAction(actUndo);
    popFrames->addAction(actRedo);
    popFrames->addSeparator();
    popFrames->addAction(actDeviceColours);

    vSplit->addWidget(pLeft);
    vSplit->addWidget(pRight);
    vSplit->setStretchFactor(0, 1);
    vSplit->setStretchFactor(1, 0);
    vSplit->setSizes({676 - 188 - 5, 188});

    // The keyboard starts in the frame list: its keys work as soon as the window is in use.
    lvFrames->setFocus(Qt::OtherFocusReason);

    tmrInterval = new QTimer(this);
    tmrInterval->setInterval(100);

    connect(lvFrames, &QListWidget::itemSelectionChanged, this, [this] { lvFramesSelectItem(); });
    connect(lvFrames, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popFrames->popup(lvFrames->viewport()->mapToGlobal(pos)); });
    connect(cboZoom, &QComboBox::currentIndexChanged, this, [this] { cboZoomChange(); });
    connect(tmrInterval, &QTimer::timeout, this, [this] { tmrIntervalTimer(); });
}

void DocumentWindow::FormCreate(bool NewFile, bool ChooseDevice)
{
    tmrInterval->stop();
    lvFrames->clear();
    {
        const QSignalBlocker blocker(cboZoom);
        cboZoom->setCurrentIndex(1);
    }
    quint8 version = 5;
    if (NewFile) {
        if (ChooseDevice) {
            // Owned by the program's window, on which it is centred: this window is not shown yet.
            DeviceDialog device(DialogOwner());
            if (device.exec() != QDialog::Accepted) {
                // Escape: the user wants no new document.
                discardedFlag = true;
                return;
            }
            version = device.KVersion();
        }
        actSaveKBM->setEnabled(false);
        actSaveKBMAs->setEnabled(false);
    }
    kbmFile = std::make_unique<KbmFile>(version);
    kbmFile->OnChange = [this](KbmFile *) { KBMChange(); };
    const auto progress = [this](int position, int maximum, const QString &text) {
        KBMUpdateProgress(position, maximum, text);
    };
    kbmFile->OnLoadProgress = progress;
    kbmFile->OnSaveProgress = progress;
    kbmFile->OnConvertProgress = progress;
    imgPreview->setZoomedSize(QSize(kbmFile->Width(), kbmFile->Height()));
}

void DocumentWindow::LoadKBM()
{
    if (!kbmFile)
        return;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->SetPosition(0);
        if (!kbmFile->load(fileName)) {
            // Shown while the progress window is up, before the window goes.
            Messages::error(kbmFile->error().message());
            DiscardWindow();
            return;
        }
        QApplication::processEvents();
        lvFrames->clear();
        for (int i = 0; i < kbmFile->Frames().Count(); ++i)
            new QListWidgetItem(frameThumbnailIcon(kbmFile->Frames().Items(i)),
                                QStringLiteral("Image") + QString::number(i + 1), lvFrames);
        undoStack->clear();
        undoStack->setClean();
        SetSaved(true);

        // A loaded document ends in the state that Stop leaves.
        StopPlaying();
    }
    UpdateWarning();
}

int DocumentWindow::ItemIndex() const
{
    for (int i = 0; i < lvFrames->count(); ++i)
        if (lvFrames->item(i)->isSelected())
            return i;
    return -1;
}

void DocumentWindow::SetItemIndex(int index)
{
    if (index < 0 || index >= lvFrames->count()) {
        lvFrames->clearSelection();
        return;
    }
    if (lvFrames->selectionMode() == QAbstractItemView::SingleSelection)
        lvFrames->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        lvFrames->setCurrentRow(index, QItemSelectionModel::Select);
}

int DocumentWindow::NeighbourIndex(int index, Direction direction) const
{
    if (direction == Direction::Down) {
        const int next = index + 1;
        return next > lvFrames->count() - 1 ? 0 : next;
    }
    const int previous = index - 1;
    return previous < 0 ? lvFrames->count() - 1 : previous;
}

void DocumentWindow::actRemoveExecute()
{
    if (!kbmFile)
        return;
    if (!lvFrames->selectedItems().isEmpty()) {
        if (!Messages::question(QStringLiteral("Do you really want to delete the selected frames?")))
            return;
        QList<FrameEntry> removed;
        for (int row : SelectedRows())
            if (row < kbmFile->Frames().Count())
                removed.append({row, kbmFile->Frames().Items(row), lvFrames->item(row)->text()});
        for (int i = lvFrames->count() - 1; i >= 0; --i) {
            if (!lvFrames->item(i)->isSelected())
                continue;
            kbmFile->Frames().Delete(i);
            delete lvFrames->takeItem(i);
        }
        RecordRemovedFrames(removed);
    }
    ShowAfterRemoving();
}

void DocumentWindow::ShowAfterRemoving()
{
    if (!kbmFile)
        return;
    if (kbmFile->Frames().Count() > 0) {
        ShowNextFrame();
    } else {
        imgPreview->clear();
        lblLeft->setText(QStringLiteral("0"));
        lblRight->setText(QStringLiteral("0"));
        actRemove->setEnabled(false);
        actPlay->setEnabled(false);
        actUp->setEnabled(false);
        actDown->setEnabled(false);
        actExport->setEnabled(false);
        actSaveKBM->setEnabled(false);
        actSaveKBMAs->setEnabled(false);
    }
}

void DocumentWindow::MoveFrame(int from, int to)
{
    kbmFile->Frames().Move(from, to);
    // The captions and thumbnails move with their frames, also when the first frame wraps to the end
    // or the last to the start.
    QStringList captions;
    QList<QIcon> icons;
    for (int i = 0; i < lvFrames->count(); ++i) {
        captions << lvFrames->item(i)->text();
        icons << lvFrames->item(i)->icon();
    }
    captions.move(from, to);
    icons.move(from, to);
    for (int i = 0; i < lvFrames->count(); ++i) {
        lvFrames->item(i)->setText(captions.at(i));
        lvFrames->item(i)->setIcon(icons.at(i));
    }
    lvFrames->item(from)->setSelected(false);
    lvFrames->item(to)->setSelected(true);
    lvFrames->setCurrentRow(to, QItemSelectionModel::NoUpdate);
    lvFrames->setFocus();
}

void DocumentWindow::actUpExecute()
{
    const int i = ItemIndex();
    if (i < 0 || !kbmFile)
        return;
    const int t = NeighbourIndex(i, Direction::Up);
    if (t == i)
        return;
    MoveFrame(i, t);
    RecordMovedFrame(i, t, QStringLiteral("Move Up"));
}

void DocumentWindow::actDownExecute()
{
    int i = -1;
    for (int k = lvFrames->count() - 1; k >= 0; --k)
        if (lvFrames->item(k)->isSelected()) {
            i = k;
            break;
        }
    if (i < 0 || !kbmFile)
        return;
    const int t = NeighbourIndex(i, Direction::Down);
    if (t == i)
        return;
    MoveFrame(i, t);
    RecordMovedFrame(i, t, QStringLiteral("Move Down"));
}

void DocumentWindow::actSelectAllExecute()
{
    lvFrames->setFocus();
    lvFrames->selectAll();
}

void DocumentWindow::lvFramesSelectItem()
{
    ShowSelectedFrame();
    if (playing)
        return;
    const qsizetype selected = lvFrames->selectedItems().size();
    const bool one = selected == 1;
    const bool some = selected >= 1;
    actUp->setEnabled(one);
    actDown->setEnabled(one);
    actRemove->setEnabled(some);
    actExport->setEnabled(some);
}

bool DocumentWindow::lvFramesKeyDown(QKeyEvent *event)
{
    const int last = lvFrames->count() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        if (last >= 0 && ItemIndex() == 0) {
            lvFrames->item(0)->setSelected(false);
            lvFrames->item(last)->setSelected(true);
            lvFrames->setCurrentRow(ItemIndex(), QItemSelectionModel::NoUpdate);
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (last >= 0 && ItemIndex() == last) {
            lvFrames->item(last)->setSelected(false);
            lvFrames->item(0)->setSelected(true);
            lvFrames->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        actRemoveExecute();
        return false;
    default:
        return false;
    }
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvFrames && event->type() == QEvent::KeyPress)
        return lvFramesKeyDown(static_cast<QKeyEvent *>(event));
    if (watched == pClient && event->type() == QEvent::Resize)
        pClientResize();
    return QWidget::eventFilter(watched, event);
}

void DocumentWindow::ShowSelectedFrame()
{
    const int index = ItemIndex();
    if (index == -1 || !kbmFile)
        return;
    try {
        const QImage &frame = kbmFile->Frames().Items(index);
        if (frame.isNull())
            throw std::runtime_error("empty frame");
        const QImage shown = PreviewImage(frame);
        if (shown.isNull())
            throw std::runtime_error("no device colours");
        imgPreview->setImage(shown);
        lblLeft->setText(QString::number(index + 1));
        lblRight->setText(QString::number(kbmFile->Frames().Count()));
    } catch (const std::exception &) {
        // The document stays as it is; only this preview failed. Playback stops
        // first, so that the timer does not add a box every interval.
        if (reportingFrameError)
            return;
        reportingFrameError = true;
        if (playing)
            StopPlaying();
        Messages::error(QStringLiteral("Error reading Frame!"));
        reportingFrameError = false;
    }
}

void DocumentWindow::ShowNextFrame()
{
    SetItemIndex(NeighbourIndex(ItemIndex(), Direction::Down));
    ShowSelectedFrame();
}

void DocumentWindow::SetSaved(bool value)
{
    saved = value;
    if (value)
        actSaveKBM->setEnabled(false);
    else if (lvFrames->count() >= 1)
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
    ProgressWindow *progress = currentProgressWindow;
    if (!progress)
        return;
    if (maximum != progress->GetMax())
        progress->SetMax(maximum);
    if (text != progress->GetActionText())
        progress->SetActionText(text);
    progress->SetPosition(position);
}

void DocumentWindow::UpdateWarning()
{
    if (!kbmFile)
        return;
    const int n = kbmFile->Frames().Count();
    if (n <= Limits::MaxWallpapers) {
        pWarning->hide();
        return;
    }
    lblWarning->setText(n <= Limits::MaxFrames ? WarningTenWallpapers : WarningTooManyFrames);
    lblWarning->adjustSize();
    pWarning->show();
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

void DocumentWindow::DiscardWindow()
{
    if (discardedFlag)
        return;
    tmrInterval->stop();
    undoStack->clear();
    try {
        kbmFile.reset();
    } catch (...) {
        // Nothing more is done with the document.
    }
    discardedFlag = true;
    emit discarded();
    // Closed from the event loop: the caller may still be inside LoadKBM.
    QTimer::singleShot(0, this, [this] { OuterWindow()->close(); });
}

} // namespace vistrel
