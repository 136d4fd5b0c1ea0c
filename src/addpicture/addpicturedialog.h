#pragma once

#include "addpicture/documentchanges.h"
#include "addpicture/placementpanel.h"
#include "format/dither.h"
#include "format/framelist.h"
#include "imaging/capturememory.h"
#include "imaging/pictureadjustment.h"

#include <QDialog>
#include <QImage>
#include <QLine>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace vistrel {

class AdjustmentPanel;
class MovieFrames;
class PictureWidget;
class ProgressWindow;
class CropMarks;
class MovieRangeBar;

/**
 * The "Add Picture" dialog: places and scales a picture (or the frames of a
 * movie range) over the target window and cuts the frames.
 *
 * Use: construct on a picture or on a movie, setFrameWidth and
 * setFrameHeight, applyFrameSize, exec(). After Accepted, takeFrames() hands
 * over the captured frames (null when nothing was captured). On a movie the
 * preview and Apply decode through the MovieFrames given, which the caller
 * owns and keeps for as long as the dialog lives.
 *
 * The picture control pictureWidget lies over the grid gridWidget in the picture area
 * clientArea; the target window is the frame-sized rectangle centred in the
 * grid. Whatever part of the scaled picture lies inside it becomes a frame.
 * The preview holds only the part of the scaled picture that lies inside the
 * picture area, however large the picture is scaled; the part outside the
 * target window is shown dimmed, the part inside exactly as Apply cuts it.
 *
 * The X, Y, W and H fields show placement(): X and Y count from the target
 * window's upper left corner, as the command line's `make --place` takes them.
 * When the dialog is resized the picture moves with the target window, so the
 * placement stays.
 */
class AddPictureDialog : public QDialog {
    Q_OBJECT
public:
    /// The dialog on one still @p picture (null when it could not be read: Apply then reports an error).
    explicit AddPictureDialog(const QImage &picture, QWidget *owner = nullptr);
    /// The dialog on the frames of @p movie, which must outlive the dialog.
    explicit AddPictureDialog(MovieFrames &movie, QWidget *owner = nullptr);
    ~AddPictureDialog() override;

    void setFrameWidth(int value);
    void setFrameHeight(int value);
    int frameWidth() const { return targetWidth; }
    int frameHeight() const { return targetHeight; }
    /// Puts the picture over the target window at the frame size.
    void applyFrameSize();
    /// Number of frames the document holds already (for the room left in a movie range).
    void setDocumentFrameCount(int count);
    /// The changes of the document's interval and type Apply on a movie range asks for.
    DocumentChanges documentChanges() const;
    /// Shows the cut area in the colours the head unit shows: as the chosen dithering stores them.
    void setDeviceColours(bool on);
    bool deviceColours() const { return deviceColoursOn; }
    /// How Apply brings the frames' colours to 12 bits: the choice in ditherBox.
    Dithering dithering() const;
    /// Chooses @p method in ditherBox.
    void setDithering(Dithering method);
    /// How Apply adjusts the frames for the display before dithering: the settings of adjustmentPanel.
    PictureAdjustment adjustment() const;
    /// Shows @p settings in adjustmentPanel.
    void setAdjustment(const PictureAdjustment &settings);
    /// The frames captured by Apply; the caller owns them afterwards.
    std::unique_ptr<FrameList> takeFrames();
    /**
     * Names the file the still picture was read from and the picture's
     * upright size at full scale, for a picture decoded reduced for its first
     * placement (see decodePictureFile()): Original Size, Fit and Fill take the
     * full size, and a placement that needs more detail than the pixels hold
     * reads the file again, finer, before the preview or Apply uses it.
     */
    void setSourceFile(const QString &path, QSize fullSize);
    /// The source's upright size at full scale: sourceSize() unless the picture was decoded reduced.
    QSize sourceFullSize() const;
    /// The memory a movie range's frames may take (by default what the system has available).
    void setCaptureMemory(const CaptureMemory &memory) { captureMemory = memory; }

    /// Computes the four guide lines from the grid's size and the frame size.
    void calcGuides();
    /// Draws the guides and the "Cropping" title into the grid.
    void drawGrid();
    /// Rebuilds the preview: the visible part of the source scaled to pictureWidget's size.
    void updatePicture();
    /// Dims the preview outside the target window, draws the cut into it and the guides over it.
    void paintPicture();
    /// Where pictureWidget lies over the target window: x, y in frame coordinates and its size (what Apply
    /// captures).
    QRect placement() const;
    /// Fits the whole picture into the target window, its aspect kept, centred.
    void fit();
    /// Covers the whole target window with the picture, its aspect kept, centred.
    void fill();
    /**
     * Covers the whole target window with the picture, its aspect kept,
     * shifted so that the window holds what draws the eye (SubjectFinder): in
     * the picture, or in a few frames sampled across the movie range.
     */
    void autoPlace();
    /// Attaches the crop marks to pictureWidget, or removes them when they exist.
    void toggleMarks();
    /// Removes the crop marks and empties the fields.
    void releaseMarks();
    /**
     * Asks for movie frame @p index as the source picture. It is decoded off
     * the window's thread and shown when it comes (showPreview); a request
     * made before it comes replaces it, so the latest one is shown.
     */
    void showMovieFrame(int index);
    /// Shows movie frame @p index, decoded for the preview, unless a later frame is wanted.
    void showPreview(int index, const QImage &frame);
    /// The movie frame the preview shows; -1 before the first one.
    int shownMovieFrame() const { return shownFrame; }
    /// Upper left corner of the target window in the picture area; X and Y count from it.
    QPoint targetOrigin() const;
    /// Closes the dialog; the crop marks are released first.
    void done(int result) override;
    /// The crop marks on pictureWidget, or null.
    CropMarks *marks() const { return cropMarks.get(); }

    // Handlers.
    void sizeChange(QWidget *control, int top, int left, int width, int height);
    void positionChange(QWidget *control, int top, int left, int width, int height);
    void afterResize(QWidget *control);
    void restoreOriginalSize(QWidget *control);
    void setPlacement();
    void widthChanged();
    void heightChanged();
    void apply();
    void pictureMouseMoved();
    void relayout();
    void activateFirstTime();

    /// The source at its own size (for a movie: the frame shown last).
    QImage sourcePicture;
    /// The preview as shown: the visible part of the scaled picture, dimmed, cut and guides drawn.
    QImage shownPicture;
    /// The visible part of the scaled picture, as computed; it starts at previewOrigin in pictureWidget.
    QImage scaledPart;
    /// Where scaledPart and shownPicture lie in pictureWidget's coordinates.
    QPoint previewOrigin;
    /// The guide lines in picture-area coordinates.
    std::array<QLine, 4> guides;
    int lastWidth = 0;
    int lastHeight = 0;

    // Controls.
    QFrame *clientArea = nullptr;
    PictureWidget *gridWidget = nullptr;
    PictureWidget *pictureWidget = nullptr;
    /// The movie bar with the In and Out marks.
    MovieRangeBar *movieBar = nullptr;
    /// Brightness, contrast, saturation, gamma and auto levels of the cut frame.
    AdjustmentPanel *adjustmentPanel = nullptr;
    QFrame *bottomPanel = nullptr;
    QFrame *leftPanel = nullptr;
    QLabel *previewStrip = nullptr;
    QLabel *xLabel = nullptr;
    QLabel *yLabel = nullptr;
    QLabel *widthLabel = nullptr;
    QLabel *heightLabel = nullptr;
    QSpinBox *xField = nullptr;
    QSpinBox *yField = nullptr;
    QSpinBox *widthField = nullptr;
    QSpinBox *heightField = nullptr;
    QCheckBox *keepProportionsBox = nullptr;
    QPushButton *setButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *fillButton = nullptr;
    QPushButton *autoButton = nullptr;
    QFrame *rightPanel = nullptr;
    QLabel *completeStrip = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *applyButton = nullptr;
    QLabel *ditherLabel = nullptr;
    /// "None", "Ordered", "Error diffusion", in the order of Dithering.
    QComboBox *ditherBox = nullptr;

    /// Largest width or height the W and H fields accept.
    static constexpr int MaxPictureSide = PlacementPanel::MaxPictureSide;
    /// Largest distance of X and Y from the target window's upper left corner.
    static constexpr int MaxPictureOffset = PlacementPanel::MaxPictureOffset;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialise();
    /// Builds the dialog; the constructors then set the source.
    void setUp();
    /// Builds the picture area, the movie bar and the bottom bar with its two panels, in this order.
    void buildLayout();
    /// The picture area: the grid with the picture over it.
    void buildPictureArea(QVBoxLayout *root);
    /// The placement fields and buttons: a PlacementPanel; the dialog's members point to its controls.
    void buildPlacementPanel(QHBoxLayout *bottomLayout);
    /// The "Complete" panel: dithering, Cancel and Apply.
    void buildCompletePanel(QHBoxLayout *bottomLayout);
    /// Connects the controls' signals to the handlers.
    void connectControls();
    void setSpinValue(QSpinBox *box, int value);
    /// Takes the text typed into @p field as its value (a typed side is not changed back by the proportion).
    void commitTyping(QSpinBox *field);
    /// The part of pictureWidget that lies inside the picture area, in pictureWidget's coordinates.
    QRect visiblePart() const;
    /// The target window in pictureWidget's coordinates (the crop rectangle).
    QRect frameCrop() const;
    /**
     * The pixels of @p crop (the crop rectangle or a part of it) cut out of
     * @p part, scaled pixels that start at @p partOrigin of pictureWidget; black
     * where @p part has none. Apply and the preview make frames here only.
     */
    QImage cutFrame(const QImage &part, QPoint partOrigin, QRect crop) const;
    /// Places the picture over the target window scaled by the smaller (fit) or larger (fill) ratio.
    void placeWithAspect(bool cover);
    /// The source's own size: the movie's frame size until its first frame comes.
    QSize sourceSize() const;
    /// Updates the movie bar's count of frames in the range and the room left.
    void updateRangeCount();
    /// Reads the still picture again, finer, when the placement needs more detail than sourcePicture holds.
    void refineSource();
    /// Apply's frame of the still picture, finished; throws when it cannot be had.
    std::vector<QImage> capturePicture(ProgressWindow &progress);
    /**
     * Apply's frames of the movie's @p chosen frames, finished, those that
     * could not be decoded named in @p undecodable; empty with @p canceled
     * set when the user stops the capture. Throws when memory runs out.
     */
    std::vector<QImage> captureRange(const QList<int> &chosen, ProgressWindow &progress,
                                     QList<int> &undecodable, bool &canceled);

    int targetWidth = 0;
    int targetHeight = 0;
    bool activated = false;
    /// The grid size the picture was last placed for; the picture follows the target window from it.
    QSize laidOutGrid;
    /// A typed value is being taken into its field.
    bool committingTyped = false;
    bool deviceColoursOn = false;
    /// True on a still picture, false on the frames of movie.
    bool addingPicture = true;
    /// The file of the still picture, when it may be read again finer, and its size at full scale.
    QString sourcePath;
    QSize fullSize;
    /// The movie the frames come from; owned by the caller.
    MovieFrames *movie = nullptr;
    /// Movie frame shown and frame wanted last.
    int shownFrame = -1;
    int wantedFrame = 0;
    std::unique_ptr<CropMarks> cropMarks;
    std::unique_ptr<FrameList> frames;
    CaptureMemory captureMemory;
};

} // namespace vistrel
