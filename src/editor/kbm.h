#pragma once

#include <QImage>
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

namespace vistrel {

class TImages;
class TKBMFile;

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
class TsfrmKBM : public QWidget {
    Q_OBJECT
public:
    /// Direction for NeighbourIndex.
    enum class TDirection { Up, Down };

    /// @p NewFile: start an empty document; @p ChooseDevice: ask for the target device first.
    TsfrmKBM(bool NewFile, bool ChooseDevice, QWidget *parent = nullptr);
    ~TsfrmKBM() override;

    /// Full path of the document's file; empty for a new document until saved.
    QString FileName() const;
    void SetFileName(const QString &fileName);
    /// Loads FileName with progress; on failure the window discards itself.
    void LoadKBM();
    /// True once the window has discarded itself.
    bool IsDiscarded() const;
    /// The document (null after the window discarded itself or closed).
    TKBMFile *KbmFile() const;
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
    int NeighbourIndex(int index, TDirection direction) const;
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
    /// throws makes the append fail as a failed copy would (tests use it).
    static std::function<void(int frameNumber)> AppendCheck;
    /// After an add command: Play and the save commands follow the frames now listed.
    void EnableCommandsAfterAdding();
    /// Runs the Add Picture dialog on the chosen source; its frames after Apply, else null.
    std::unique_ptr<TImages> RunAddDialog(bool picture);

    // --- commands ---
    QAction *actAdd = nullptr;
    QAction *actAddMovie = nullptr;
    QAction *actRemove = nullptr;
    QAction *actDown = nullptr;
    QAction *actUp = nullptr;
    QAction *actExport = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actSaveKBM = nullptr;
    QAction *actSaveKBMAs = nullptr;
    QAction *actProperties = nullptr;
    QAction *actPlay = nullptr;
    QAction *actStop = nullptr;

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
    QLabel *imgPreview = nullptr;
    QTimer *tmrInterval = nullptr;

    /// Caption text of the two warnings.
    static const QString WarningTenWallpapers;
    static const QString WarningTooManyFrames;

signals:
    /// The window discarded itself; its sub-window is being closed.
    void discarded();

protected:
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
    /// The unsaved-changes question; false when the window must stay open.
    bool FormCloseQuery();
    void FormClose();
    /// The window itself or, when it lives in one, its MDI sub-window.
    QWidget *OuterWindow();

    std::unique_ptr<TKBMFile> kbmFile;
    QString fileName;
    bool saved = false;
    bool playing = false;
    bool discardedFlag = false;
    /// Depth of load, save and add operations that let events run meanwhile.
    int busy = 0;
    /// Name last chosen in the Save KBM as dialog, proposed the next time.
    QString saveAsName;

    /// Keeps the window disabled and open while an operation lets events run.
    class Busy {
    public:
        explicit Busy(TsfrmKBM *window);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        TsfrmKBM *window;
    };
};

} // namespace vistrel
