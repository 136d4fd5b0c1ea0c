#pragma once

#include "editor/busystate.h"
#include "editor/frameeditor.h"
#include "editor/framelistview.h"
#include "editor/previewpane.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QUndoStack;

namespace vistrel {

class AddPictureDialog;
struct ChosenPicture;
class DocumentActions;
struct DocumentChanges;
class DocumentProgress;
class FrameList;
class FrameListModel;
class FramesPane;
class FrameView;
class KbmDocument;
class KbmError;
class KbmFile;
class MovieFrames;
class Playback;
class ProgressWindow;

/**
 * The document window: edits one KBM document, shown as the widget of an MDI
 * sub-window of the main window. It lays out the preview pane and the frame
 * list and wires the commands to the document; the document (KbmDocument)
 * holds the frames, their captions and the history, and the list view shows
 * them through a FrameListModel.
 *
 * The main window creates it with the creation settings, sets its caption
 * with setWindowTitle, and for an existing file sets the file name and runs
 * loadKBM. A window that discards itself (failed load) closes its sub-window
 * without asking and emits discarded().
 *
 * The controls and commands are public so that the main window and the tests
 * can reach them.
 */
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    /// Direction for neighbourIndex.
    enum class Direction { Up, Down };

    /// @p newFile: start an empty document; @p chooseDevice: ask for the target device first.
    DocumentWindow(bool newFile, bool chooseDevice, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    /// Full path of the document's file; empty for a new document until saved.
    QString fileName() const;
    void setFileName(const QString &documentPath);
    /// True when the document's file is @p path (the same file, however named).
    bool holdsFile(const QString &path) const;
    /// Loads FileName with progress; on failure the window discards itself.
    void load();
    /// True once the window has discarded itself, or when the device chooser was cancelled (no document).
    bool isDiscarded() const;
    /// The document (null after the window discarded itself or closed).
    KbmDocument *document() const { return kbmDocument; }
    /// The document's file in memory (null after the window discarded itself or closed).
    KbmFile *file() const;
    /// True right after a successful load or save, false after every change.
    bool isSaved() const { return saved; }
    /// True while the frame sequence plays.
    bool isPlaying() const;

    // --- frame list ---

    /// Index of the first selected list item; -1 when none is selected.
    int itemIndex() const { return frameList->firstSelectedRow(); }
    /// Selects item @p index and makes it current; in multi-selection the others stay selected.
    void setItemIndex(int index) { frameList->selectRow(index); }
    /// The neighbour of @p index in @p direction, wrapping around at either end.
    int neighbourIndex(int index, Direction direction) const
    {
        return frameList->neighbourRow(index, direction == Direction::Down);
    }
    /// Asks, then removes every selected frame.
    void removeSelectedFrames() { frameEditor->removeSelected(); }
    /// Moves the first selected frame up by one place (the first one to the end).
    void moveUp() { frameEditor->moveUp(); }
    /// Moves the last selected frame down by one place (the last one to the start).
    void moveDown() { frameEditor->moveDown(); }
    /// Focuses the list and selects every item.
    void selectAllFrames() { frameEditor->selectAll(); }
    /// Selection of the list changed: preview, and the commands that depend on the selection.
    void updateSelection() { frameEditor->followSelection(); }
    /// Copies the frame at the item index into the preview and updates the counter.
    void showSelectedFrame();
    /// Selects and previews the next frame (after the last the first).
    void showNextFrame() { frameEditor->showNextFrame(); }
    /// Stores @p value in Saved and updates Save KBM.
    void setSaved(bool value);
    /// The document reported a change.
    void documentChanged();
    /// The document reported progress of loading, converting or saving.
    void showProgress(int position, int maximum, const QString &text);
    /// Shows or hides the frame-count warning.
    void updateWarning();
    /// Frees the document and closes the window without the save question (deferred).
    void discardWindow();
    /// The selected rows of the list, ascending.
    QList<int> selectedRows() const { return frameList->selectedRows(); }
    /// Selects exactly @p rows (the first becomes the current item) and previews.
    void selectRows(const QList<int> &rows) { frameList->selectRows(rows); }
    /// After frames were removed: previews the first frame, or with none left empties the preview.
    void showAfterRemoving() { frameEditor->showAfterRemoving(); }

    // --- playback, zoom and export ---

    void play() { startPlaying(); }
    void stop() { stopPlaying(); }
    void startPlaying() { frameEditor->startPlaying(); }
    void stopPlaying() { frameEditor->stopPlaying(); }
    /// Enables or disables the frame commands and the list (off while playing).
    void setEditingEnabled(bool enabled) { frameEditor->setEditingEnabled(enabled); }
    /// One playback step.
    void playbackStep() { frameEditor->showNextFrame(); }
    /// Sizes the preview image for the zoom choice.
    void updateZoom();
    /// Writes each selected frame to a picture file the user names.
    void exportFrames();
    /// Writes every frame as an animation (GIF, WebP or MP4) to a file the user names.
    void exportAnimation();
    /// Export Animation follows the frame count and playback.
    void updateAnimationExport() { frameEditor->updateAnimationExport(); }

    // --- saving, properties and closing ---

    /// Save KBM; true when the document was written.
    bool save();
    /// Save KBM as...; true when the document was written.
    bool saveAs();
    /// Checks, asks for a name when @p askForName or the file is missing, saves; true when written.
    bool saveDocument(bool askForName);
    /// Edits type and interval in the properties dialog.
    void editProperties();

    // --- recovered work (documentwindow_recovered.cpp) ---

    /**
     * Loads the parts @p parts of a recovery copy taken at @p takenAt into this new window's
     * document as unsaved work, saved to @p originalPath (empty: asks for a name). On failure
     * the error is shown and the window discards itself; false then.
     */
    bool loadRecovered(const QStringList &parts, const QString &originalPath, const QDateTime &takenAt);
    /// When the recovery copy this document came from was taken; invalid for other documents.
    QDateTime recoveredTime() const { return copyTime; }

    // --- adding frames (documentwindow_add.cpp) ---

    /// Adds one frame made from a picture file.
    void addPicture();
    /// Adds the frames of a range of a movie.
    void addMovieFrames();
    /// Adds the frames of a text, still or moving, drawn over a colour or a picture.
    void addText();
    /// Adds the frames of a slideshow made in the Add Slideshow dialog.
    void addSlideshow();
    /**
     * Appends copies of @p frames to the document with @p changes of its type
     * and interval, all as one step named @p step; a frame that cannot be
     * copied is said and ends the appending, the frames before it kept.
     */
    void appendFrames(const QString &step, const std::vector<QImage> &frames, const DocumentChanges &changes);
    /// Appends a copy of @p frame to the document, as part of the add step under way, and selects it.
    void appendFrame(const QImage &frame);
    /// When set, called with the number the next appended frame would get; a check that
    /// throws makes the append fail as a failed copy would (tests set it on their window).
    std::function<void(int frameNumber)> appendCheck;
    /// After an add command: Play and the save commands follow the frames now listed.
    void enableCommandsAfterAdding();
    /// Runs the Add Picture dialog on the picture of @p chosen, which it reads again finer when a placement
    /// needs it; its frames after Apply, else null.
    std::unique_ptr<FrameList> runAddDialog(const ChosenPicture &chosen);
    /// Runs the Add Picture dialog on the frames of @p movie; its frames after Apply, else null. The changes
    /// of the document's interval and type asked for with them go to @p changes when given.
    std::unique_ptr<FrameList> runAddDialog(MovieFrames &movie, DocumentChanges *changes = nullptr);
    /// The progress window of the document operation under way; null while none runs.
    ProgressWindow *progressWindow() const;

    // --- history and device colours ---

    /// The document's history of edits; the main window's Undo and Redo follow the active document's.
    QUndoStack *undoStack() const;
    /// True while an operation that lets events run (load, save, adding) is under way.
    bool isBusy() const { return busyState.isBusy(); }
    /// True while frames are shown in the colours the head unit shows.
    bool deviceColours() const { return frameEditor->deviceColours(); }
    /// The image the preview shows for @p frame: as held, or in device colours.
    QImage previewImage(const QImage &frame) const { return frameEditor->previewImage(frame); }

    // --- commands ---
    QAction *addPictureAction = nullptr;
    QAction *addMovieAction = nullptr;
    QAction *addTextAction = nullptr;
    QAction *addSlideshowAction = nullptr;
    QAction *removeAction = nullptr;
    QAction *moveDownAction = nullptr;
    QAction *moveUpAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *exportAnimationAction = nullptr;
    QAction *selectAllAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *propertiesAction = nullptr;
    QAction *playAction = nullptr;
    QAction *stopAction = nullptr;
    QAction *deviceColoursAction = nullptr;
    /// Undo and Redo of this document, in the pop-up menu.
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;

    // --- controls ---
    QToolBar *mainToolBar = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *rightPanel = nullptr;
    QFrame *p = nullptr;
    QLabel *framesCaption = nullptr;
    QToolBar *framesToolBar = nullptr;
    /// The frame list (object name "frameList"), a view of frameModel.
    FrameListView *frameList = nullptr;
    QMenu *frameMenu = nullptr;
    /// The frame side; the pointers above from rightPanel on are its controls.
    FramesPane *framesPane = nullptr;
    /// The preview side; the pointers below are its controls.
    PreviewPane *preview = nullptr;
    QWidget *leftPanel = nullptr;
    QFrame *topPanel = nullptr;
    QLabel *previewCaption = nullptr;
    QToolBar *playToolBar = nullptr;
    QComboBox *zoomBox = nullptr;
    QWidget *counterPanel = nullptr;
    QLabel *counterLabel = nullptr;
    QLabel *counterSeparator = nullptr;
    QLabel *counterTotalLabel = nullptr;
    QFrame *warningPanel = nullptr;
    QLabel *warningIcon = nullptr;
    QLabel *warningLabel = nullptr;
    QWidget *clientArea = nullptr;
    /// The zoomed preview of the selected frame.
    FrameView *frameView = nullptr;
    /// The frames of the document as list rows (null without a document).
    FrameListModel *frameModel = nullptr;
    /// The frame commands, the preview of the selection and playback.
    FrameEditor *frameEditor = nullptr;
    /// Playback of the frames; its timer paces the steps.
    Playback *playback = nullptr;
    QTimer *playbackTimer = nullptr;

    /// Caption text of the two warnings.
    static inline const QString &WarningTenWallpapers = PreviewPane::WarningTenWallpapers;
    static inline const QString &WarningTooManyFrames = PreviewPane::WarningTooManyFrames;

signals:
    /// The window discarded itself; its sub-window is being closed.
    void discarded();
    /// An operation that lets events run (load, save, adding, export) began (true) or ended (false).
    void busyChanged(bool busy);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DocumentProgress;

    void createActions();
    void createControls();
    /// Runs @p dialog at the document's frame size; its frames after Apply, else null.
    std::unique_ptr<FrameList> runDialog(AddPictureDialog &dialog);
    /// Creates the frame editor and wires the frame commands, the list and playback to it.
    void createEditor();
    /// Runs @p operation with the window busy and a progress window shown; its result.
    bool withProgress(const std::function<bool()> &operation);
    /// Creates the document of @p version and lets the window and the list follow it.
    void createDocument(quint8 version);
    /// Marks the title of a document with something unsaved.
    void updateModifiedMark();
    /// After an operation: gives Undo and Redo back to the document if it is the active one.
    void resumeUndo();
    /// The unsaved-changes question; false when the window must stay open.
    bool maybeSave();
    /// Frees the document and its history.
    void releaseDocument();
    /// The window itself or, when it lives in one, its MDI sub-window.
    QWidget *outerWindow();
    /// The window that owns dialogs shown before this one is: the active (main) window.
    QWidget *dialogOwner() const;
    /// Starts the one step that the frames appended until endAddStep() form, called @p text.
    void beginAddStep(const QString &text);
    /// Ends the add step; without appended frames there is no step.
    void endAddStep();
    /// Sets the interval and type @p changes asks for as part of the add step under way, which has frames.
    void applyDocumentChanges(const DocumentChanges &changes);
    /// Number of frames in the document (0 without one).
    int frameCount() const;
    /// Another document window of the same workspace whose file is @p path; null when none.
    const DocumentWindow *windowHolding(const QString &path) const;
    /// Shows @p error with the file's path and the system's reason under its message.
    void showFileError(const KbmError &error) const;
    /**
     * Before recovered work replaces its original file changed on disk since the copy was
     * taken: asks, sets @p askForName for No; false for Cancel.
     */
    bool confirmRecoveredSave(bool &askForName);

    KbmDocument *kbmDocument = nullptr;
    std::unique_ptr<DocumentActions> actions;
    QString documentPath;
    bool saved = false;
    bool discardedFlag = false;
    /// Load, save and add operations that let events run meanwhile.
    BusyState busyState;
    /// When the recovery copy of this document was taken; invalid once saved, and for other documents.
    QDateTime copyTime;
    /// Name last chosen in the Save KBM as dialog, proposed the next time.
    QString saveAsName;
    /// Name of the add step under way; empty outside an add command.
    QString addStepText;
    /// True once the add step under way has its first frame.
    bool addStepOpen = false;

    /// Keeps the window disabled and open while an operation lets events run.
    /// The progress of the document operation under way (set by DocumentProgress), else null.
    DocumentProgress *operationProgress = nullptr;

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
