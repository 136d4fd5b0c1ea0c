#pragma once

#include "format/kbmfile.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QUndoStack;

namespace vistrel {

/**
 * One KBM document being edited: the file in memory (header, type, interval
 * and frames), a caption for every frame and the history of edits.
 *
 * A frame keeps its caption ("Image" + a number) wherever it moves; removing
 * frames renumbers nothing. The edit functions change the document directly
 * and are what the undo commands call; the editor pushes those commands onto
 * undoStack() instead of calling them. After every change the document says
 * what changed through its signals, so views follow it without being kept in
 * step by hand. The document is saved while its history is at its clean
 * state; a new document is unsaved until its first save.
 *
 * Loading and saving report failures as the KBM file does and return false.
 */
class KbmDocument : public QObject {
    Q_OBJECT
public:
    /// One frame of the document at its place, with its caption.
    struct Frame {
        int index = 0;
        QImage image;
        QString caption;
    };

    /// A new, empty document of @p version (see KbmFile), unsaved, with an empty history.
    explicit KbmDocument(quint8 version = 5, QObject *parent = nullptr);
    ~KbmDocument() override;

    /// The file in memory: header values, frames and the progress callbacks of loading and saving.
    KbmFile &file() { return kbmFile; }
    const KbmFile &file() const { return kbmFile; }
    /// The history of edits; its clean state is the saved state.
    QUndoStack *undoStack() const { return stack; }

    /// Number of frames.
    int frameCount() const;
    /// The bitmap of frame @p index (shared, not copied).
    QImage frame(int index) const;
    /// The caption of frame @p index; empty for an index out of range.
    QString caption(int index) const;
    /// The caption a frame appended now gets: "Image" + the frame count after appending it.
    QString nextCaption() const;
    /// The frames at @p rows (ascending, valid rows only) with their captions.
    QList<Frame> frames(const QList<int> &rows) const;
    quint8 type() const { return kbmFile.typ(); }
    quint16 interval() const { return kbmFile.interval(); }
    /// True while the history is at its clean state.
    bool isSaved() const;

    /// Reads @p fileName into this new document; captions Image1..ImageN, history emptied and clean.
    bool load(const QString &fileName);
    /**
     * Reads the KBM files @p fileNames, in order and all of one layout, into this new document as
     * work not yet saved (the parts of a recovery copy): captions Image1..N, the history emptied
     * and away from its clean state. The failure, or nothing when every file was read.
     */
    std::optional<KbmError> loadUnsaved(const QStringList &fileNames);
    /// Writes the document to @p fileName; on success the history's present state is the clean one.
    bool save(const QString &fileName);

    /// Inserts @p frames, each at its index (ascending; an index past the end appends).
    void insertFrames(const QList<Frame> &frames);
    /// Removes the frames at @p rows (any order; invalid rows are skipped).
    void removeFrames(const QList<int> &rows);
    /// Moves frame @p from with its caption to place @p to.
    void moveFrame(int from, int to);
    /// Sets type and interval.
    void setProperties(quint8 type, quint16 interval);
    /// Asks the views to select @p rows, the frames an edit just concerned; none: no frame in particular.
    void requestSelection(const QList<int> &rows);

signals:
    /// Frames are about to be inserted, removed or moved (playback stops before).
    void framesAboutToChange();
    /// Frames @p first to @p last (now at those places) were inserted.
    void framesInserted(int first, int last);
    /// The frames that were at @p first to @p last were removed.
    void framesRemoved(int first, int last);
    /// The frame at @p from is now at @p to; those between moved by one place.
    void frameMoved(int from, int to);
    /// Type or interval changed.
    void propertiesChanged();
    /// Something in the file changed: frames, type or interval (also when changed past the document).
    void changed();
    /// The document became saved or unsaved.
    void savedChanged(bool saved);
    /// A change of the header could not be made; @p message is the text to show.
    void errorOccurred(const QString &message);
    /// An edit asks for @p rows to be selected (see requestSelection).
    void selectionRequested(const QList<int> &rows);

private:
    KbmFile kbmFile;
    QStringList captions;
    QUndoStack *stack = nullptr;
    /// True while an edit of the document's own runs: it tells its change once, at the end.
    bool editing = false;
};

} // namespace vistrel
