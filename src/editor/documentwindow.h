#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QUndoStack;

namespace vistrel {

class AddPictureDialog;
class DocumentProgress;
class FrameView;
class FrameList;
class MovieFrames;
class ProgressWindow;
class KbmFile;

/**
 * The document window: edits one KBM document, shown as the widget of an MDI
 * sub-window of the main window.
 *
 * The main window creates it with the creation settings, sets its caption
 * with setWindowTitle, and for an existing file sets the file name and runs
 * LoadKBM. A window that discards itself (failed load) closes its sub-window
 * without asking and emits discarded().
 *
 * The list `lvFrames` holds one item per frame of the document, in frame
 * order, captioned "Image" + a number. The controls and commands are public
 * so that the main window and the tests can reach them.
 */
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    /// Direction for NeighbourIndex.
    enum class Direction { Up, Down };

    /// @p NewFile: start an empty document; @p ChooseDevice: ask for the target device first.
    DocumentWindow(bool NewFile, bool ChooseDevice, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    /// Full path of the document's file; empty for a new document until saved.
    QString FileName() const;
    void SetFileName(const QString &fileName);
    /// Loads FileName with progress; on failure the window discards itself.
    void LoadKBM();
    /// True once the window has discarded itself, or when the device chooser was cancelled (no document).
    bool IsDiscarded() const;
    /// The document (null after the window discarded itself or closed).
    KbmFile *file() const;
    /// True right after a successful load or save, false after every change.
    bool Saved() const { return saved; }
    /// True while the frame sequence plays.
    bool Playing() const { return playing; }

    // --- frame list (kbm.cpp) ---

    /// Index of the first selected list item; -1 when none is selected.
    int ItemIndex() const;
    /// Selects item @p index and makes it current; in multi-selection the others stay selected.
    void SetItemIndex(int index);
    /// The neighbour of @p index in @p direction, wrapping around at either end.
    int NeighbourIndex(int index, Direction direction) const;
    /// Asks, then removes every selected frame.
    void actRemoveExecute();
    /// Moves the first selected frame up by one place (the first one to the end).
    void actUpExecute();
    /// Moves the last selected frame down by one place (the last one to the start).
    void actDownExecute();
    /// Focuses the list and selects every item.
    void actSelectAllExecute();
    /// Selection of the list changed: preview, and the commands that depend on the selection.
    void lvFramesSelectItem();
    /// Copies the frame at the item index into the preview and updates the counter.
    void ShowSelectedFrame();
    /// Selects and previews the next frame (after the last the first).
    void ShowNextFrame();
    /// Stores @p value in Saved and updates Save KBM.
    void SetSaved(bool value);
    /// The document reported a change.
    void KBMChange();
    /// The document reported progress of loading, converting or saving.
    void KBMUpdateProgress(int position, int maximum, const QString &text);
    /// Shows or hides the frame-count warning.
    void UpdateWarning();
    /// Frees the document and closes the window without the save question (deferred).
    void DiscardWindow();

    // --- zoom, playback and export (kbm_play.cpp) ---

    void actPlayExecute() { StartPlaying(); }
    void actStopExecute() { StopPlaying(); }
    void StartPlaying();
    void StopPlaying();
    /// Enables or disables the frame commands and the list (off while playing).
    void SetEditingEnabled(bool enabled);
    /// One playback step.
    void tmrIntervalTimer();
    /// Sizes the preview image for the zoom choice.
    void UpdateZoom();
    void cboZoomChange();
    /// Writes each selected frame to a picture file the user names.
    void actExportExecute();

    // --- animation export (kbm_animation.cpp) ---

    /// Writes every frame as an animation (GIF, WebP or MP4) to a file the user names.
    void actExportAnimationExecute();
    /// Export Animation follows the frame count and playback.
    void UpdateAnimationExport();

    // --- saving, properties and closing (kbm_save.cpp) ---

    /// Save KBM; true when the document was written.
    bool actSaveKBMExecute();
    /// Save KBM as...; true when the document was written.
    bool actSaveKBMAsExecute();
    /// Checks, asks for a name when @p askForName or the file is missing, saves; true when written.
    bool SaveKBM(bool askForName);
    /// Edits type and interval in the properties dialog.
    void actPropertiesExecute();

    // --- adding frames (kbm_add.cpp) ---

    /// Adds one frame made from a picture file.
    void actAddExecute();
    /// Adds the frames of a range of a movie.
    void actAddMovieExecute();
    /// Appends a copy of @p frame to the document and a list item for it, and selects it.
    void AppendFrame(const QImage &frame);
    /// When set, called with the number the next appended frame would get; a check that
    /// throws makes the append fail as a failed copy would (tests set it on their window).
    std::function<void(int frameNumber)> appendCheck;
    /// After an add command: Play and the save commands follow the frames now listed.
    void EnableCommandsAfterAdding();
    /// Runs the Add Picture dialog on @p picture; its frames after Apply, else null.
    std::unique_ptr<FrameList> RunAddDialog(const QImage &picture);
    /// Runs the Add Picture dialog on the frames of @p movie; its frames after Apply, else null.
    std::unique_ptr<FrameList> RunAddDialog(MovieFrames &movie);
    /// The progress window of the document operation under way; null while none runs.
    ProgressWindow *progressWindow() const;

    // --- undo and redo, device colours (kbm_undo.cpp) ---

    /// One frame with its caption at its place in the list.
    struct FrameEntry {
        int index = 0;
        QImage frame;
        QString caption;
    };
    /// The document's history of edits; the main window's Undo and Redo follow the active document's.
    QUndoStack *UndoStack() const { return undoStack; }
    /// True while an operation that lets events run (load, save, adding) is under way.
    bool IsBusy() const { return busy > 0; }
    /// The selected rows of the list, ascending.
    QList<int> SelectedRows() const;
    /// Selects exactly @p rows (the first becomes the current item) and previews.
    void SelectRows(const QList<int> &rows);
    /// Puts @p entries (ascending places) back into the document and the list.
    void InsertFrames(const QList<FrameEntry> &entries);
    /// Takes the frames at @p rows out of the document and the list.
    void RemoveFrames(const QList<int> &rows);
    /// After frames were removed: previews the first frame, or with none left empties the preview.
    void ShowAfterRemoving();
    /// Records the frames appended from row @p firstRow on as one step called @p text.
    void RecordAddedFrames(int firstRow, const QList<int> &selectionBefore, const QString &text);
    /// Records frames removed from @p removed (ascending) as one step.
    void RecordRemovedFrames(const QList<FrameEntry> &removed);
    /// Records a move of the frame at @p from to @p to, made by Up or Down, as one step called @p text.
    void RecordMovedFrame(int from, int to, const QString &text);
    /// Records a change of type and interval from the old values to the document's current ones.
    void RecordProperties(quint8 oldTyp, quint16 oldInterval);
    /// True while frames are shown in the colours the head unit shows.
    bool DeviceColours() const;
    /// The image the preview shows for @p frame: as held, or in device colours.
    QImage PreviewImage(const QImage &frame) const;

    // --- commands ---
    QAction *actAdd = nullptr;
    QAction *actAddMovie = nullptr;
    QAction *actRemove = nullptr;
    QAction *actDown = nullptr;
    QAction *actUp = nullptr;
    QAction *actExport = nullptr;
    QAction *actExportAnimation = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actSaveKBM = nullptr;
    QAction *actSaveKBMAs = nullptr;
    QAction *actProperties = nullptr;
    QAction *actPlay = nullptr;
    QAction *actStop = nullptr;
    QAction *actDeviceColours = nullptr;
    /// Undo and Redo of this document, in the pop-up menu.
    QAction *actUndo = nullptr;
    QAction *actRedo = nullptr;

    // --- controls ---
    QToolBar *tbMain = nullptr;
    QSplitter *vSplit = nullptr;
    QWidget *pRight = nullptr;
    QFrame *p = nullptr;
    QLabel *lblFrames = nullptr;
    QToolBar *tbFrames = nullptr;
    QListWidget *lvFrames = nullptr;
    QMenu *popFrames = nullptr;
    QWidget *pLeft = nullptr;
    QFrame *pTop = nullptr;
    QLabel *lplPreview = nullptr;
    QToolBar *tbPlay = nullptr;
    QComboBox *cboZoom = nullptr;
    QWidget *pCnt = nullptr;
    QLabel *lblLeft = nullptr;
    QLabel *lblSpace = nullptr;
    QLabel *lblRight = nullptr;
    QFrame *pWarning = nullptr;
    QLabel *imgWarning = nullptr;
    QLabel *lblWarning = nullptr;
    QWidget *pClient = nullptr;
    /// The zoomed preview of the selected frame.
    FrameView *imgPreview = nullptr;
    QTimer *tmrInterval = nullptr;

    /// Caption text of the two warnings.
    static const QString WarningTenWallpapers;
    static const QString WarningTooManyFrames;

signals:
    /// The window discarded itself; its sub-window is being closed.
    void discarded();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void CreateActions();
    void FormCreate(bool NewFile, bool ChooseDevice);
    /// Handles a key pressed in the list; true when the key is swallowed.
    bool lvFramesKeyDown(QKeyEvent *event);
    void pClientResize();
    /// Moves frame @p from to @p to with its caption and selects it.
    void MoveFrame(int from, int to);
    /// Creates the undo history and the Device Colours command.
    void CreateUndo();
    /// Stops playback before the frame list is changed by undo or redo.
    void PrepareFrameEdit();
    /// Marks the title of a document with something unsaved.
    void UpdateModifiedMark();
    /// After an operation: gives Undo and Redo back to the document if it is the active one.
    void ResumeUndo();
    /// The unsaved-changes question; false when the window must stay open.
    bool FormCloseQuery();
    void FormClose();
    /// The window itself or, when it lives in one, its MDI sub-window.
    QWidget *OuterWindow();
    /// The window that owns dialogs shown before this one is: the active (main) window.
    QWidget *DialogOwner() const;

    std::unique_ptr<KbmFile> kbmFile;
    QString fileName;
    bool saved = false;
    bool playing = false;
    bool discardedFlag = false;
    /// True while a frame that could not be shown is being reported.
    bool reportingFrameError = false;
    /// Depth of load, save and add operations that let events run meanwhile.
    int busy = 0;
    /// Name last chosen in the Save KBM as dialog, proposed the next time.
    QString saveAsName;
    /// The widget that had the keyboard focus when the operation under way began.
    QPointer<QWidget> busyFocus;
    /// The window was the active document when the operation under way began.
    bool busyWasActive = false;

    /// The progress of the document operation under way (set by DocumentProgress), else null.
    DocumentProgress *operationProgress = nullptr;
    friend class DocumentProgress;
    /// Runs @p dialog at the document's frame size; its frames after Apply, else null.
    std::unique_ptr<FrameList> runDialog(AddPictureDialog &dialog);

    /// Disables the window for an operation, keeping it the active document.
    void BeginBusy();
    /// Enables the window again; the active document again, with the focus where it was.
    void EndBusy();
    QUndoStack *undoStack = nullptr;

    /// Keeps the window disabled and open while an operation lets events run.
    class Busy {
    public:
        explicit Busy(DocumentWindow *window);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        DocumentWindow *window;
    };
};

} // namespace vistrel
