#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QImage;

namespace vistrel {

class DocumentActions;
class FrameListView;
class KbmDocument;
class Playback;
class PreviewPane;

/**
 * The frame commands of a document window and what follows the selection:
 * the preview of the first selected frame, the commands that need a
 * selection, moving and removing frames (each pushed as one step of the
 * document's history), and playback, which shows one frame after the other
 * with the list and the frame commands off.
 *
 * The editor works on the window's parts without owning them; once the
 * document is gone it does nothing.
 */
class FrameEditor : public QObject {
    Q_OBJECT
public:
    /// The editor of @p document, shown in @p list and @p preview, with the commands @p actions.
    FrameEditor(KbmDocument *document, FrameListView *list, PreviewPane *preview,
                const DocumentActions &actions, Playback *playback, QObject *parent = nullptr);

    /// True while frames are shown in the colours the head unit shows.
    bool deviceColours() const;
    /// The image the preview shows for @p frame: as held, or in device colours.
    QImage previewImage(const QImage &frame) const;

    /// Asks, then removes every selected frame; with none selected shows the first frame.
    void removeSelected();
    /// Moves the first selected frame up by one place (the first one to the end).
    void moveUp();
    /// Moves the last selected frame down by one place (the last one to the start).
    void moveDown();
    /// Focuses the list and selects every frame.
    void selectAll();
    /// The selection changed: preview, and the commands that depend on the selection.
    void followSelection();
    /// Shows the first selected frame in the preview; a frame that cannot be shown is reported.
    void showSelectedFrame();
    /// Selects and previews the next frame (after the last the first).
    void showNextFrame();
    /// After frames were removed: previews the first frame, or with none left empties the preview.
    void showAfterRemoving();
    /// Selects the rows an edit asks for; none: clears the selection and shows the first frame.
    void selectEditedFrames(const QList<int> &rows);

    /// Starts playback from the first frame.
    void startPlaying();
    /// Stops playback and selects the first frame.
    void stopPlaying();
    /// Stops playback before the frames change.
    void prepareFrameEdit();
    /// Enables or disables the frame commands and the list (off while playing).
    void setEditingEnabled(bool enabled);
    /// Export Animation follows the frame count and playback.
    void updateAnimationExport();

private:
    QPointer<KbmDocument> document;
    FrameListView *list;
    PreviewPane *preview;
    const DocumentActions &actions;
    Playback *playback;
    /// True while a frame that could not be shown is being reported.
    bool reportingFrameError = false;
};

} // namespace vistrel
