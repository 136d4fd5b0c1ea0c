#pragma once

#include <QImage>
#include <QPointer>
#include <QList>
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

class FrameView;
class FrameList;
class KbmFile;

/**
 * The document window: edits one KBM document, shown as the widget of an MDI
 * sub-window of the main window.
 *
 * The main window creates it with the creation settings, sets its caption
 * with setWindowTitle, and for an existing file sets the file name and runs
 * loadKBM. A window that discards itself (failed load) closes its sub-window
 * without asking and emits discarded().
 *
 * The list `frameList` holds one item per frame of the document, in frame
 * order, captioned "Image" + a number. The controls and commands are public
 * so that the main window and the tests can reach them.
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
    QString FileName() const;
    void setFileName(const QString &fileName);
    /// Loads FileName with progress; on failure the window discards itself.
    void loadKBM();
    /// True once the window has discarded itself, or when the device chooser was cancelled (no document).
    bool isDiscarded() const;
    /// The document (null after the window discarded itself or closed).
    KbmFile *file() const;
    /// True right after a successful load or save, false after every change.
    bool Saved() const { return saved; }
    /// True while the frame sequence plays.
    bool Playing() const { return playing; }

    // --- frame list (kbm.cpp) ---

    /// Index of the first selected list item; -1 when none is selected.
    int itemIndex() const;
    /// Selects item @p index and makes it current; in multi-selection the others stay selected.
    void setItemIndex(int index);
    /// The neighbour of @p index in @p direction, wrapping around at either end.
    int neighbourIndex(int index, Direction direction) const;
    /// Asks, then removes every selected frame.
    void removeSelectedFrames();
    /// Moves the first selected frame up by one place (the first one to the end).
    void moveUp();
    /// Moves the last selected frame down by one place (the last one to the start).
    void moveDown();
    /// Focuses the list and selects every item.
    void selectAllFrames();
    /// Selection of the list changed: preview, and the commands that depend on the selection.
    void updateSelection();
    /// Copies the frame at the item index into the preview and updates the counter.
    void showSelectedFrame();
    /// Selects and previews the next frame (after the last the first).
    void showNextFrame();
    /// Stores @p value in Saved and updates Save KBM.
    void setSaved(bool value);
    /// The document reported a change.
    void KBMChange();
    /// The document reported progress of loading, converting or saving.
    void KBMUpdateProgress(int position, int maximum, const QString &text);
    /// Shows or hides the frame-count warning.
    void updateWarning();
    /// Frees the document and closes the window without the save question (deferred).
    void discardWindow();

    // --- zoom, playback and export (kbm_play.cpp) ---

    void play() { startPlaying(); }
    void stop() { stopPlaying(); }
    void startPlaying();
    void stopPlaying();
    /// Enables or disables the frame commands and the list (off while playing).
    void setEditingEnabled(bool enabled);
    /// One playback step.
    void playbackStep();
    /// Sizes the preview image for the zoom choice.
    void updateZoom();
    void setZoom();
    /// Writes each selected frame to a picture file the user names.
    void exportFrames();

    // --- animation export (kbm_animation.cpp) ---

    /// Writes every frame as an animation (GIF, WebP or MP4) to a file the user names.
    void exportAnimation();
    /// Export Animation follows the frame count and playback.
    void updateAnimationExport();

    // --- saving, properties and closing (kbm_save.cpp) ---

    /// Save KBM; true when the document was written.
    bool save();
    /// Save KBM as...; true when the document was written.
    bool saveAs();
    /// Checks, asks for a name when @p askForName or the file is missing, saves; true when written.
    bool saveKBM(bool askForName);
    /// Edits type and interval in the properties dialog.
    void editProperties();

    // --- adding frames (kbm_add.cpp) ---

    /// Adds one frame made from a picture file.
    void addPicture();
    /// Adds the frames of a range of a movie.
    void addMovieFrames();
    /// Appends a copy of @p frame to the document and a list item for it, and selects it.
    void appendFrame(const QImage &frame);
    /// When set, called with the number the next appended frame would get; a check that
    /// throws makes the append fail as a failed copy would (tests use it).
    static std::function<void(int frameNumber)> appendCheck;
    /// After an add command: Play and the save commands follow the frames now listed.
    void enableCommandsAfterAdding();
    /// Runs the Add Picture dialog on the chosen source; its frames after Apply, else null.
    std::unique_ptr<FrameList> runAddDialog(bool picture);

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
    bool isBusy() const { return busy > 0; }
    /// The selected rows of the list, ascending.
    QList<int> SelectedRows() const;
    /// Selects exactly @p rows (the first becomes the current item) and previews.
    void selectRows(const QList<int> &rows);
    /// Puts @p entries (ascending places) back into the document and the list.
    void insertFrames(const QList<FrameEntry> &entries);
    /// Takes the frames at @p rows out of the document and the list.
    void removeFrames(const QList<int> &rows);
    /// After frames were removed: previews the first frame, or with none left empties the preview.
    void showAfterRemoving();
    /// Records the frames appended from row @p firstRow on as one step called @p text.
    void recordAddedFrames(int firstRow, const QList<int> &selectionBefore, const QString &text);
    /// Records frames removed from @p removed (ascending) as one step.
    void recordRemovedFrames(const QList<FrameEntry> &removed);
    /// Records a move of the frame at @p from to @p to, made by Up or Down, as one step called @p text.
    void recordMovedFrame(int from, int to, const QString &text);
    /// Records a change of type and interval from the old values to the document's current ones.
    void recordProperties(quint8 oldTyp, quint16 oldInterval);
    /// True while frames are shown in the colours the head unit shows.
    bool DeviceColours() const;
    /// The image the preview shows for @p frame: as held, or in device colours.
    QImage previewImage(const QImage &frame) const;

    // --- commands ---
    QAction *addPictureAction = nullptr;
    QAction *addMovieAction = nullptr;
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
    QListWidget *frameList = nullptr;
    QMenu *frameMenu = nullptr;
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
    QTimer *playbackTimer = nullptr;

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
    void createControls();
    void CreateActions();
    void formCreate(bool newFile, bool chooseDevice);
    /// Handles a key pressed in the list; true when the key is swallowed.
    bool frameListKeyPressed(QKeyEvent *event);
    void layoutPreview();
    /// Moves frame @p from to @p to with its caption and selects it.
    void moveFrame(int from, int to);
    /// Creates the undo history and the Device Colours command.
    void createUndo();
    /// Stops playback before the frame list is changed by undo or redo.
    void prepareFrameEdit();
    /// Marks the title of a document with something unsaved.
    void updateModifiedMark();
    /// After an operation: gives Undo and Redo back to the document if it is the active one.
    void resumeUndo();
    /// The unsaved-changes question; false when the window must stay open.
    bool formCloseQuery();
    void formClose();
    /// The window itself or, when it lives in one, its MDI sub-window.
    QWidget *outerWindow();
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

    /// Disables the window for an operation, keeping it the active document.
    void beginBusy();
    /// Enables the window again; the active document again, with the focus where it was.
    void endBusy();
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
