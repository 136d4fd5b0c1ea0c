#pragma once

#include "addpicture/documentchanges.h"
#include "format/dither.h"
#include "text/textstyle.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace vistrel {

class TextFrames;

/**
 * The "Add Text" dialog: words drawn in one of the system's fonts over a
 * colour or over a picture placed as Add Picture places it, still or moving
 * (scrolling left or up, or typed on one character a frame).
 *
 * The preview shows the first frame as the head unit shows it: dithered as
 * Apply dithers it. Play runs the motion at the document's interval. A still
 * text that does not fit the frame is flagged, and the count of frames is
 * shown against the room the document has left.
 *
 * Use: setFrameSize, setDocumentFrameCount, setInterval, exec(). After
 * Accepted, takeFrames() hands over the frames and documentChanges() says
 * whether the document becomes a movie.
 */
class AddTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddTextDialog(QWidget *owner = nullptr);
    ~AddTextDialog() override;

    /// The size of the document's frames (256 x 64 unless the document says otherwise).
    void setFrameSize(QSize size);
    /// Number of frames the document holds already: the room left is the rest of the limit.
    void setDocumentFrameCount(int count);
    /// Milliseconds between frames when the motion plays (the document's interval).
    void setInterval(int milliseconds);

    /// The text as typed, lines separated by '\n'.
    QString text() const;
    void setText(const QString &text);
    /// The style the controls describe.
    TextStyle style() const;
    /// Shows @p style in the controls; a family the system lacks leaves the font chooser as it is.
    void setStyle(const TextStyle &style);
    /// How Apply brings the frames' colours to 12 bits.
    Dithering dithering() const;
    void setDithering(Dithering method);
    /**
     * Puts @p picture (frame-sized, placed already, colours not yet brought
     * to 12 bits) behind the text, named @p name in the dialog; a null picture
     * goes back to the background colour.
     */
    void setBackdrop(const QImage &picture, const QString &name = QString());
    /// The picture behind the text; null when the background is a colour.
    QImage backdrop() const;

    /// Number of frames Apply adds with the present settings.
    int frameCount() const;
    /// The frame @p index as Apply makes it (dithered); null when there is none.
    QImage frame(int index) const;
    /// Into an empty document a moving text makes the document a movie, in the same step.
    DocumentChanges documentChanges() const;
    /// The frames made by Apply; the caller owns them afterwards.
    std::vector<QImage> takeFrames();
    /// True while the preview plays the motion.
    bool isPlaying() const;

    /// Makes the frames and closes the dialog.
    void apply();
    /// Plays the motion in the preview, from the first frame, again and again.
    void play();
    /// Stops playing and shows the first frame again.
    void stop();
    /// Asks for the text's colour.
    void chooseColour();
    /// Asks for the outline's colour.
    void chooseOutlineColour();
    /// Asks for the background colour.
    void chooseBackgroundColour();
    /// Asks for a picture and places it over the frame in the Add Picture dialog; it goes behind the text.
    void choosePicture();
    /// Draws the frames again after a change of the text or of a setting.
    void updateFrames();

    // Controls.
    QPlainTextEdit *textEdit = nullptr;
    QFontComboBox *fontBox = nullptr;
    QSpinBox *sizeField = nullptr;
    QCheckBox *boldBox = nullptr;
    QCheckBox *italicBox = nullptr;
    QCheckBox *antialiasingBox = nullptr;
    QPushButton *colourButton = nullptr;
    QCheckBox *outlineBox = nullptr;
    QPushButton *outlineButton = nullptr;
    QRadioButton *colourBackgroundButton = nullptr;
    QPushButton *backgroundButton = nullptr;
    QRadioButton *pictureBackgroundButton = nullptr;
    QPushButton *pictureButton = nullptr;
    /// "Left", "Centre", "Right".
    QComboBox *alignmentBox = nullptr;
    /// "Still", "Scroll left", "Scroll up", "Type on", in the order of TextStyle::Motion.
    QComboBox *motionBox = nullptr;
    /// The frames of a scroll.
    QSpinBox *framesField = nullptr;
    /// The speed of a scroll in pixels a frame.
    QLabel *speedLabel = nullptr;
    /// The first frame (or the frame playing) in the colours of the head unit, twice its size.
    QLabel *previewLabel = nullptr;
    QPushButton *playButton = nullptr;
    /// Says that a still text does not fit the frame; hidden when it fits.
    QLabel *fitLabel = nullptr;
    /// The frames Apply adds against the room left.
    QLabel *countLabel = nullptr;
    /// "None", "Ordered", "Error diffusion", in the order of Dithering.
    QComboBox *ditherBox = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *applyButton = nullptr;

private:
    void buildControls();
    /// A label for a row of the form, whose key moves the focus to @p buddy.
    QLabel *buddyLabel(const QString &text, QWidget *buddy);
    void connectControls();
    /// Shows frame @p index of the frames in previewLabel.
    void showFrame(int index);
    /// The next frame while playing.
    void advance();
    /// Asks for a colour in place of @p colour, shown on @p button; false when the user cancels.
    bool askColour(QColor &colour, QPushButton *button, const QString &title);
    /// Paints @p button's swatch in @p colour as the display shows it, and says so in its hint.
    void showColour(QPushButton *button, const QColor &colour);
    /// The frames as the controls describe them, before dithering.
    const TextFrames &textFrames() const;

    QSize frameSize{256, 64};
    int documentFrames = 0;
    QColor textColour = Qt::white;
    QColor outlineColour = Qt::black;
    QColor backgroundColour = Qt::black;
    QImage backdropPicture;
    QString backdropName;
    QTimer *playTimer = nullptr;
    int playingFrame = 0;
    /// Drawn again on the first use after a change.
    mutable std::unique_ptr<TextFrames> drawn;
    std::vector<QImage> frames;
};

} // namespace vistrel
