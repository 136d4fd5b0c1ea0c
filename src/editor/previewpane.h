#pragma once

#include <QSize>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QImage;
class QLabel;
class QToolBar;

namespace vistrel {

class FrameView;

/**
 * The preview side of the document window: the "Preview" header, the play
 * bar with the zoom choice and the frame counter over it, the frame-count
 * warning and the zoomed frame.
 *
 * The controls are public so that the document window and the tests can
 * reach them.
 */
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    /// The play bar shows @p play, @p stop and, at its right end, @p deviceColours.
    PreviewPane(QAction *play, QAction *stop, QAction *deviceColours, QWidget *parent = nullptr);

    /// The frame size of the document, the 100% of the zoom choice.
    void setFrameSize(QSize size);
    /// Shows @p image as frame @p number (1-based) of @p count.
    void showFrame(const QImage &image, int number, int count);
    /// Shows no frame and the counter 0/0.
    void clearFrame();
    /// Shows the warning that fits @p frameCount frames, or hides it.
    void showWarning(int frameCount);
    /// Sizes the preview for the zoom choice.
    void updateZoom();

    /// Caption text of the two warnings.
    static const QString WarningTenWallpapers;
    static const QString WarningTooManyFrames;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWarning();
    void createClient();
    void createZoomAndCounter();

    QSize frameSize{256, 64};
};

} // namespace vistrel
