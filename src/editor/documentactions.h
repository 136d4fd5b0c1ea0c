#pragma once

class QAction;
class QUndoStack;
class QWidget;

namespace vistrel {

/**
 * The commands of a document window with their captions, hints, icons, keys
 * and first states. The actions belong to the window; those with a key are
 * added to it, so that their keys work wherever its focus is.
 */
class DocumentActions {
public:
    /// Creates the commands for @p window; Undo and Redo follow @p history (disabled without one).
    DocumentActions(QWidget *window, QUndoStack *history);

    QAction *add = nullptr;
    QAction *addMovie = nullptr;
    QAction *addText = nullptr;
    QAction *addSlideshow = nullptr;
    QAction *remove = nullptr;
    QAction *moveDown = nullptr;
    QAction *moveUp = nullptr;
    QAction *exportFrames = nullptr;
    QAction *exportAnimation = nullptr;
    QAction *selectAll = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *properties = nullptr;
    QAction *play = nullptr;
    QAction *stop = nullptr;
    /// Checked while frames are shown in the colours the head unit shows.
    QAction *deviceColours = nullptr;
    /// Undo and Redo of the document, for the pop-up menu; their keys belong to the main window.
    QAction *undo = nullptr;
    QAction *redo = nullptr;

private:
    void createUndoRedo(QWidget *window, QUndoStack *history);
};

} // namespace vistrel
