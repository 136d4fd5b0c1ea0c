#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QMenu;
class QToolBar;

namespace vistrel {

class DocumentActions;
class FrameListView;

/**
 * The frame side of the document window: the "Frames" header, the tool bar
 * of the frame commands, the frame list and its pop-up menu.
 *
 * The controls are public so that the document window and the tests can
 * reach them.
 */
class FramesPane : public QWidget {
    Q_OBJECT
public:
    /// The tool bar and the pop-up menu (owned by @p window) offer the frame commands of @p actions.
    FramesPane(const DocumentActions &actions, QWidget *window, QWidget *parent = nullptr);

    QFrame *p = nullptr;
    QLabel *framesCaption = nullptr;
    QToolBar *framesToolBar = nullptr;
    /// The frame list (object name "frameList").
    FrameListView *frameList = nullptr;
    QMenu *frameMenu = nullptr;

private:
    void createList();
    void createPopupMenu(const DocumentActions &actions, QWidget *window);
};

} // namespace vistrel
