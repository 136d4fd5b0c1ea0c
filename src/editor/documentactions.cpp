/*
 * Creates the actions of one document window, each parented to that window. A local helper gives
 * each action its icon and caption, the same hint as tooltip and status tip, and an initial
 * enabled state. Only actions with a key are added to the window, with the shortcut limited to the
 * window and its children. Undo and Redo come from the document's history when there is one, and
 * the Device Colours toggle is made separately, without an icon.
 */
#include "editor/documentactions.h"

#include "editor/kbmicons.h"

#include <QAction>
#include <QUndoStack>
#include <QWidget>

namespace vistrel {

DocumentActions::DocumentActions(QWidget *window, QUndoStack *history)
{
    // The key defaults to empty; an empty key leaves the shortcut unset and keeps the action off
    // the window's action list.
    auto make = [window](const QString &caption, const QString &hint, KbmIcon icon, bool enabled,
                         const QKeySequence &key = {}) {
        auto *action = new QAction(kbmIcon(icon), caption, window);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setEnabled(enabled);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // The key fires only while focus is in this window or its children, so each open
            // document gets its own key press.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            window->addAction(action);
        }
        return action;
    };
    add = make(QStringLiteral("&Add Image"), QStringLiteral("Add Image"), KbmIcon::AddImage, true);
    addMovie = make(QStringLiteral("Add frames from an AVI"), QStringLiteral("Insert frames from an AVI"),
                    KbmIcon::AddMovie, true);
    // Add Text starts enabled, while remove, move, export, play and stop below start disabled.
    addText =
        make(QStringLiteral("Add &Text..."), QStringLiteral("Add frames of text"), KbmIcon::AddText, true);
    // As with Save as below, the icon text is set so that tool buttons keep the trailing dots that
    // Qt would strip from the caption.
    addText->setIconText(QStringLiteral("Add Text..."));
    addSlideshow =
        make(QStringLiteral("Add Slideshow..."), QStringLiteral("Add pictures that fade into each other"),
             KbmIcon::AddSlideshow, true);
    remove = make(QStringLiteral("&Remove Selected Frames"), QStringLiteral("Remove Selected Frames"),
                  KbmIcon::Remove, false);
    moveDown = make(QStringLiteral("&Down"), QStringLiteral("Move Down"), KbmIcon::Down, false);
    moveUp = make(QStringLiteral("&Up"), QStringLiteral("Move Up"), KbmIcon::Up, false);
    exportFrames = make(QStringLiteral("&Export"), QStringLiteral("Export Image"), KbmIcon::Export, false);
    exportAnimation = make(QStringLiteral("Export &Animation..."), QStringLiteral("Export Animation"),
                           KbmIcon::ExportAnimation, false);
    selectAll = make(QStringLiteral("&Select All"), QStringLiteral("Select All Frames"), KbmIcon::Frame, true,
                     QKeySequence(Qt::CTRL | Qt::Key_A));
    save = make(QStringLiteral("&Save KBM"), QStringLiteral("Save this KBM"), KbmIcon::Save, true,
                QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs =
        make(QStringLiteral("Save KBM &as..."), QStringLiteral("Save this KBM as..."), KbmIcon::SaveAs, true);
    properties =
        make(QStringLiteral("&Properties"), QStringLiteral("Edit Properties"), KbmIcon::Properties, true);
    play = make(QStringLiteral("&Play"), QStringLiteral("Play Sequence"), KbmIcon::Play, false,
                QKeySequence(Qt::CTRL | Qt::Key_P));
    stop = make(QStringLiteral("&Stop"), QStringLiteral("Stop playing sequence"), KbmIcon::Stop, false,
                QKeySequence(Qt::CTRL | Qt::Key_B));
    // Select All is made through the helper, which always sets an icon, so its icon is cleared
    // afterwards.
    selectAll->setIcon(QIcon());
    // Tool buttons would drop the trailing dots of the caption.
    saveAs->setIconText(QStringLiteral("Save KBM as..."));

    // history may be null, for example for a window without a document history.
    createUndoRedo(window, history);
    deviceColours = new QAction(QStringLiteral("Device Colours"), window);
    deviceColours->setToolTip(QStringLiteral("Show the colours the head unit shows"));
    deviceColours->setStatusTip(deviceColours->toolTip());
    // The toggle starts unchecked, so device colours are off until the user turns them on.
    deviceColours->setCheckable(true);
    deviceColours->setChecked(false);
}

void DocumentActions::createUndoRedo(QWidget *window, QUndoStack *history)
{
    if (history) {
        // Actions made from the history enable and disable themselves with it, and their text
        // gains the next command's text after the prefix.
        undo = history->createUndoAction(window, QStringLiteral("Undo"));
        redo = history->createRedoAction(window, QStringLiteral("Redo"));
    } else {
        // Without a history they are plain actions, disabled, and nothing here ever enables them.
        undo = new QAction(QStringLiteral("Undo"), window);
        redo = new QAction(QStringLiteral("Redo"), window);
        undo->setEnabled(false);
        redo->setEnabled(false);
    }
    // Their keys belong to the main window's Edit menu, which follows the active document.
    undo->setShortcuts({});
    // Clearing also removes the standard keys that createUndoAction and createRedoAction assign.
    redo->setShortcuts({});
    undo->setStatusTip(QStringLiteral("Undo the last edit"));
    redo->setStatusTip(QStringLiteral("Redo the edit undone last"));
}

} // namespace vistrel
