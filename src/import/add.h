#pragma once

#include "kbm/imagelist.h"

#include <QDialog>
#include <QImage>
#include <QLine>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vistrel {

class TAviFile;
class TImage;
class TMarks;
class TMovieRange;

/// Path chosen by OpenPictureFile or OpenMovieFile.
extern QString SourceFileName;
/// True while the dialog is run for one still picture, false for movie frames.
extern bool AddingPicture;
/// The open movie while a movie is added; owned by the document window's command.
extern TAviFile *SourceMovie;

/// Filter of the picture open dialog.
inline constexpr const char *PictureFileFilter =
    "All (*.bmp,*.pcx,*.jpg,*.jpeg)|*.bmp;*.pcx;*.jpg;*.jpeg|PCX Image (*.pcx)|*.pcx|Bitmaps (*.bmp)|*.bmp|"
    "JPEG-Graphic (*.jpg)|*.jpg|JPEG-Graphic (*.jpeg)|*.jpeg";
/// Filter of the movie open dialog.
inline constexpr const char *MovieFileFilter = "AVI-Movie (*.avi)|*.avi";

/// Asks for a picture and test-loads it; false (after its message) when it cannot be read or on cancel.
bool OpenPictureFile(QWidget *parent);
/**
 * Asks for a movie and opens it in a new SourceMovie; false on cancel (no
 * reader created) or when Open failed (the reader stays in SourceMovie for
 * the caller to close and free).
 */
bool OpenMovieFile(QWidget *parent);

/**
 * The "Add Picture" dialog: places and scales a picture (or the frames of a
 * movie range) over the target window and cuts the frames.
 *
 * Use: set AddingPicture and the source, construct, SetFrameWidth and
 * SetFrameHeight, ApplyFrameSize, exec(). After Accepted, takeFrames() hands
 * over the captured frames (null when nothing was captured).
 *
 * The picture control imgPic lies over the grid imgGrid in the picture area
 * pClient; the target window is the frame-sized rectangle centred in the
 * grid. Whatever part of the scaled picture lies inside it becomes a frame.
 */
class TfrmAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdd(QWidget *owner = nullptr);
    ~TfrmAdd() override;

    void SetFrameWidth(int value);
    void SetFrameHeight(int value);
    int FrameWidth() const { return frameWidth; }
    int FrameHeight() const { return frameHeight; }
    /// Puts the picture over the target window at the frame size.
    void ApplyFrameSize();
    /// The frames captured by Apply; the caller owns them afterwards.
    std::unique_ptr<TImages> takeFrames();

    /// Computes the four guide lines from the grid's size and the frame size.
    void CalcGuides();
    /// Draws the guides and the "Cropping" title into the grid.
    void DrawGrid();
    /// Rebuilds the preview: the whole source scaled to imgPic's size.
    void UpdatePicture();
    /// Draws the guides over the preview and shows it in imgPic.
    void PaintPicture();
    /// Attaches the crop marks to imgPic, or removes them when they exist.
    void ControlClick();
    /// Removes the crop marks and empties the fields.
    void ReleaseMarks();
    /// Makes movie frame @p index the source picture.
    void ShowMovieFrame(int index);
    /// Upper left corner of the target window in the picture area.
    QPoint TargetOrigin() const;
    /// Closes the dialog; the crop marks are released first.
    void done(int result) override;
    /// The crop marks on imgPic, or null.
    TMarks *Marks() const { return marks.get(); }

    // Handlers.
    void SizeChange(QWidget *Sender, int Top, int Left, int Width, int Height);
    void PositionChange(QWidget *Sender, int Top, int Left, int Width, int Height);
    void AfterResize(QWidget *Sender);
    void RestoreOriginalSize(QWidget *Sender);
    void btnSetSizeClick();
    void chkPropClick();
    void spWChange();
    void spHChange();
    void btnApplyClick();
    void imgPicMouseMove();
    void FormResize();
    void FormActivate();

    /// The source at its own size (for a movie: the frame shown last).
    QImage SourceBitmap;
    /// The preview as shown: the scaled picture with the guides over it.
    QImage WorkBitmap;
    /// The scaled picture without guides; frames are cut from it.
    QImage ScaledBitmap;
    /// The guide lines in picture-area coordinates.
    std::array<QLine, 4> Guides;
    int LastWidth = 0;
    int LastHeight = 0;

    // Controls.
    QFrame *pClient = nullptr;
    TImage *imgGrid = nullptr;
    TImage *imgPic = nullptr;
    /// The movie bar with the In and Out marks.
    TMovieRange *pMovie = nullptr;
    QFrame *pBottom = nullptr;
    QFrame *pLeft = nullptr;
    QLabel *pPreview = nullptr;
    QLabel *lblX = nullptr;
    QLabel *lblY = nullptr;
    QLabel *lblW = nullptr;
    QLabel *lblH = nullptr;
    QSpinBox *spX = nullptr;
    QSpinBox *spY = nullptr;
    QSpinBox *spW = nullptr;
    QSpinBox *spH = nullptr;
    QCheckBox *chkProp = nullptr;
    QPushButton *btnSetSize = nullptr;
    QFrame *pRight = nullptr;
    QLabel *pComplete = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;

    /// Largest width or height the W and H fields accept.
    static constexpr int MaxPictureSide = 16384;
    /// Largest distance of X and Y from the picture area's corner.
    static constexpr int MaxPictureOffset = 100000;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void buildLayout();
    void setSpinValue(QSpinBox *box, int value);

    int frameWidth = 0;
    int frameHeight = 0;
    bool activated = false;
    std::unique_ptr<TMarks> marks;
    std::unique_ptr<TImages> frames;
};

} // namespace vistrel
