#pragma once

#include "format/dither.h"
#include "imaging/slideshow.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTimer;

namespace vistrel {

/**
 * The Add Slideshow dialog: pictures in a strip, left to right in the order
 * they are shown, each placed on the frame automatically when added and
 * movable with the Add Picture dialog; how long each is held and how long it
 * fades into the next; the dithering; a preview of the show as it will be
 * saved, which plays on demand. Apply makes the frames, dithered, for the
 * caller to add.
 */
class AddSlideshowDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddSlideshowDialog(QWidget *owner = nullptr);
    ~AddSlideshowDialog() override;

    /// The frame the pictures are placed on (256 x 64 unless set); set before pictures are added.
    void setFrameSize(QSize size);
    QSize frameSize() const { return targetSize; }
    /// Number of frames the document holds already: the room left is the rest of 42.
    void setDocumentFrameCount(int count);
    /// Frames the document still has room for.
    int roomLeft() const;
    /// Shows the preview in the colours the head unit shows: as the chosen dithering stores them.
    void setDeviceColours(bool on);
    /// The time between frames when the preview plays, in milliseconds.
    void setInterval(int milliseconds);
    /// How the frames' colours reach 12 bits: the choice in ditherBox.
    Dithering dithering() const;
    void setDithering(Dithering method);

    /// Adds the pictures of @p paths at the end of the strip, each placed automatically;
    /// one message names what could not be read. Returns how many were added.
    int addPictureFiles(const QStringList &paths);
    /// Number of pictures in the strip.
    int pictureCount() const;
    /// The file of picture @p index of the strip.
    QString picturePath(int index) const;
    /// Where picture @p index lies over the frame.
    QRect picturePlacement(int index) const;
    /// Places picture @p index at @p placement (frame coordinates); false when it cannot be placed there.
    bool setPicturePlacement(int index, QRect placement);
    /// Frames the show gives with the pictures and settings shown.
    int totalFrames() const;
    /// The show of the strip's pictures as placed, not dithered.
    Slideshow slideshow() const;
    /// The frame the preview shows.
    int shownFrame() const { return previewIndex; }
    /// The image the preview shows for frame @p index of the show.
    QImage previewFrame(int index) const;
    /// The frames Apply made, dithered; the caller owns them afterwards.
    std::vector<QImage> takeFrames();

public slots:
    /// Asks for pictures and adds them.
    void choosePictures();
    /// Removes the selected pictures.
    void removePictures();
    void moveLeft();
    void moveRight();
    /// Moves the current picture with the Add Picture dialog, started at its placement.
    void placePicture();
    /// Starts or stops playing the preview.
    void togglePlay();
    /// Shows the next frame of the show, from the last to the first.
    void nextFrame();
    /// Makes the frames and closes the dialog.
    void apply();

public:
    QListWidget *pictureStrip = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *moveLeftButton = nullptr;
    QPushButton *moveRightButton = nullptr;
    QPushButton *placeButton = nullptr;
    QSpinBox *holdField = nullptr;
    QSpinBox *fadeField = nullptr;
    QLabel *totalLabel = nullptr;
    QComboBox *ditherBox = nullptr;
    QLabel *previewLabel = nullptr;
    QPushButton *playButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *applyButton = nullptr;
    QTimer *playTimer = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    /// Delete in the strip removes the selected pictures.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void connectControls();
    /// Follows a change of the pictures or the settings: total, Apply, buttons and preview.
    void showChanges();
    void updateButtons();
    void showPreview();
    /// Moves the current picture @p step places along the strip.
    void movePicture(int step);
    /// Puts @p picture, read for @p placement, into @p item with its placed frame and thumbnail.
    bool placeItem(QListWidgetItem *item, const QImage &picture, QRect placement);
    QListWidgetItem *item(int index) const;

    QSize targetSize{256, 64};
    int documentFrames = 0;
    bool deviceColoursOn = false;
    int intervalMs = 100;
    int previewIndex = 0;
    std::vector<QImage> madeFrames;
};

} // namespace vistrel
