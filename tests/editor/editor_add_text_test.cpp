// Add Text: the dialog makes the frames make --text makes, flags what does not fit or has no
// room, shows colours as the display shows them, and adds its frames as one step that makes
// an empty document a movie when the text moves.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "addtext/addtextdialog.h"
#include "imaging/framecapture.h"
#include "support/clirun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QImageWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUndoStack>

namespace vistrel::test {
namespace {

/// A picture for behind a text: four coloured bands, so that a wrong placement shows.
QImage textBackdropSource()
{
    // At 320 x 120 the picture is larger than the 256 x 64 frame in both directions. Red rises
    // from 0 to 255 across it, since x * 255 / 319 reaches 255 at x = 319, green rises by 2 each
    // row, and blue steps through 0, 60, 120 and 180 in four bands 80 pixels wide.
    QImage picture(320, 120, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x * 255 / 319, y * 2, (x / 80) * 60);
    }
    return picture;
}

class AddTextTest : public EditorTest {
protected:
    /// The frames Apply of @p dialog hands over.
    static std::vector<QImage> appliedFrames(AddTextDialog &dialog)
    {
        // Apply has to be clicked before the frames can be taken from the dialog.
        dialog.applyButton->click();
        return dialog.takeFrames();
    }
};

TEST_F(AddTextTest, TheDialogMakesTheFramesMakeMakesForTheSameSettings)
{
    const QString picturePath = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(textBackdropSource().save(picturePath));
    // The top-left 256 x 64 of the source is captured with no dithering, matching the "--place
    // 0,0,256,64" that the picture case passes to make.
    const QImage backdrop =
        FrameCapture::capture(textBackdropSource(), QRect(0, 0, 256, 64), QSize(256, 64), Dithering::None)
            .frame();
    ASSERT_FALSE(backdrop.isNull());

    // Each case pairs dialog settings with the make arguments that should give the same frames.
    // The size, colour and background arguments shared by all cases are appended when make is run.
    struct TextCase {
        const char *name;
        QString text;
        TextStyle::Motion motion;
        int frames;
        Qt::Alignment alignment;
        bool bold, italic, antialiasing, outline, picture;
        Dithering dithering;
        QStringList args;
    } const cases[] = {
        {"still, centred",
         QStringLiteral("Hello"),
         TextStyle::Motion::Still,
         1,
         Qt::AlignHCenter,
         false,
         false,
         false,
         false,
         false,
         Dithering::None,
         {QStringLiteral("--text"), QStringLiteral("Hello")}},
        {"two lines left, bold, outlined, ordered",
         QStringLiteral("Vistrel\nrides"),
         TextStyle::Motion::Still,
         1,
         Qt::AlignLeft,
         true,
         false,
         false,
         true,
         false,
         Dithering::Ordered,
         {"--dither", "ordered", "--text", "Vistrel\nrides", "--align", "left", "--bold", "--outline",
          "#FF8000"}},
        {"scroll left over a picture",
         QStringLiteral("A long banner that will not fit"),
         TextStyle::Motion::ScrollLeft,
         12,
         Qt::AlignHCenter,
         false,
         false,
         false,
         false,
         true,
         Dithering::None,
         {"--place", "0,0,256,64", "--text", "A long banner that will not fit", "--motion", "left",
          "--frames", "12", "--background", picturePath}},
        {"scroll up, italic, antialiased, diffusion",
         QStringLiteral("Up\nand away"),
         TextStyle::Motion::ScrollUp,
         6,
         Qt::AlignRight,
         false,
         true,
         true,
         false,
         false,
         Dithering::Diffusion,
         {"--dither", "diffusion", "--text", "Up\nand away", "--motion", "up", "--frames", "6", "--italic",
          "--antialias", "--align", "right"}},
        {"type on",
         QStringLiteral("Hi, you"),
         TextStyle::Motion::TypeOn,
         7,
         Qt::AlignHCenter,
         false,
         false,
         false,
         false,
         false,
         Dithering::None,
         {"--text", "Hi, you", "--motion", "type"}},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        AddTextDialog dialog;
        dialog.setText(c.text);
        TextStyle style;
        // Size 24, colour ffee22 and background #103080 match the arguments added to every make
        // run.
        style.pixelSize = 24;
        style.motion = c.motion;
        style.scrollFrames = c.frames;
        style.alignment = c.alignment;
        style.bold = c.bold;
        style.italic = c.italic;
        style.antialiasing = c.antialiasing;
        style.colour = QColor(0xFF, 0xEE, 0x22);
        style.background = QColor(0x10, 0x30, 0x80);
        if (c.outline)
            style.outline = QColor(0xFF, 0x80, 0x00);
        dialog.setStyle(style);
        dialog.setDithering(c.dithering);
        if (c.picture)
            dialog.setBackdrop(backdrop, QStringLiteral("bands.png"));
        // The dialog's count is checked before Apply, as the frame count it predicts.
        EXPECT_EQ(dialog.frameCount(), c.frames);

        const std::vector<QImage> applied = appliedFrames(dialog);
        ASSERT_EQ(int(applied.size()), c.frames);
        const std::vector<QImage> made =
            runMake(dir.filePath(QStringLiteral("text.kbm")),
                    c.args + QStringList{"--size", "24", "--colour", "ffee22", "--background",
                                         c.picture ? picturePath : QStringLiteral("#103080")});
        ASSERT_EQ(made.size(), applied.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i], applied[i].convertToFormat(made[i].format())) << "frame " << i;
    }
}

TEST_F(AddTextTest, AStillTextThatDoesNotFitIsFlaggedAndTooManyFramesAreRefused)
{
    AddTextDialog dialog;
    dialog.setText(QStringLiteral("Hi"));
    EXPECT_TRUE(dialog.fitLabel->isHidden());
    EXPECT_TRUE(dialog.applyButton->isEnabled());
    // The room shown is 42 minus the document's frames: 42 when empty, 4 at 38 and 0 at 42. Apply
    // is enabled only while the text's frames fit, so 5 type-on frames fit at 37 but not at 38.
    EXPECT_EQ(dialog.countLabel->text(), "1 frame; room for 42 more.");

    dialog.setText(QStringLiteral("Far too many words for one small frame"));
    EXPECT_FALSE(dialog.fitLabel->isHidden()) << "a still text wider than the frame";
    dialog.motionBox->setCurrentIndex(int(TextStyle::Motion::ScrollLeft));
    // A scroll shows the whole text in turn, so the fit warning goes away and the speed and frame
    // count settings apply.
    EXPECT_TRUE(dialog.fitLabel->isHidden()) << "a scroll shows all of it in turn";
    EXPECT_FALSE(dialog.speedLabel->text().isEmpty());
    EXPECT_TRUE(dialog.framesField->isEnabled());

    dialog.setText(QStringLiteral("Hello"));
    dialog.motionBox->setCurrentIndex(int(TextStyle::Motion::TypeOn));
    dialog.setDocumentFrameCount(38);
    EXPECT_EQ(dialog.frameCount(), 5);
    EXPECT_EQ(dialog.countLabel->text(), "5 frames: too many, the document has room for 4 more.");
    EXPECT_FALSE(dialog.applyButton->isEnabled());
    dialog.setDocumentFrameCount(37);
    EXPECT_TRUE(dialog.applyButton->isEnabled());
    dialog.motionBox->setCurrentIndex(int(TextStyle::Motion::Still));
    dialog.setDocumentFrameCount(42);
    EXPECT_EQ(dialog.countLabel->text(), "1 frame: too many, the document has room for 0 more.");
    EXPECT_FALSE(dialog.applyButton->isEnabled()) << "a full document";
}

TEST_F(AddTextTest, AColourTheDisplayCannotShowIsShownAsItWillLook)
{
    AddTextDialog dialog;
    dialog.setText(QStringLiteral("Colour"));
    TextStyle style;
    style.colour = QColor(0x12, 0x34, 0x56);
    style.background = QColor(0x33, 0x66, 0x99);
    dialog.setStyle(style);
    // Each channel 17 q + 1 is stored as 17 q.
    EXPECT_EQ(dialog.colourButton->toolTip(), "#123456, which the display shows as #113355");
    // 0x33, 0x66 and 0x99 are all multiples of 17, so the tooltip gives just the colour.
    EXPECT_EQ(dialog.backgroundButton->toolTip(), "#336699") << "levels the display has";
    // The preview shows the stored frame: the background's own colour in its corner.
    const QImage shown = dialog.previewLabel->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(0x33, 0x66, 0x99));
    const QImage first = dialog.frame(0);
    ASSERT_FALSE(first.isNull());
    bool textSeen = false;
    // Scans the whole frame for any pixel in the reduced text colour.
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            textSeen |= QColor(first.pixel(x, y)) == QColor(0x11, 0x33, 0x55);
    EXPECT_TRUE(textSeen) << "the frame holds the text in the display's colour";
}

TEST_F(AddTextTest, PlayRunsTheMotionAndStopShowsTheFirstFrame)
{
    AddTextDialog dialog;
    // A short interval lets the preview move well within the 5-second wait.
    dialog.setInterval(5);
    dialog.setText(QStringLiteral("Go"));
    EXPECT_FALSE(dialog.playButton->isEnabled()) << "a still text has nothing to play";
    dialog.motionBox->setCurrentIndex(int(TextStyle::Motion::ScrollLeft));
    dialog.framesField->setValue(4);
    ASSERT_TRUE(dialog.playButton->isEnabled());
    const QImage first = dialog.previewLabel->pixmap().toImage();
    dialog.playButton->click();
    EXPECT_TRUE(dialog.isPlaying());
    // qWaitFor keeps the event loop running until the preview differs from the first frame or 5000
    // ms pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.previewLabel->pixmap().toImage() != first; }, 5000))
        << "the preview moves";
    dialog.playButton->click();
    EXPECT_FALSE(dialog.isPlaying());
    // Stopping shows the first frame again, exactly as it was before Play.
    EXPECT_EQ(dialog.previewLabel->pixmap().toImage(), first);
}

TEST_F(AddTextTest, ATextIsOneStepAndAMovingOneMakesAnEmptyDocumentAMovie)
{
    struct StepCase {
        const char *name;
        int framesBefore;
        TextStyle::Motion motion;
        int added, type;
    } const cases[] = {
        {"a scroll into an empty document", 0, TextStyle::Motion::ScrollLeft, 6, 1},
        {"a still text into an empty document", 0, TextStyle::Motion::Still, 1, 0},
        {"a scroll after other frames", 2, TextStyle::Motion::ScrollLeft, 6, 0},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // With no frames before, a new window is used instead of a file.
        auto window = c.framesBefore ? openWindow(writeKbm("two.kbm", c.framesBefore)) : newWindow();
        whenShown<AddTextDialog>([&](AddTextDialog *dialog) {
            dialog->textEdit->setPlainText(QStringLiteral("Welcome"));
            dialog->motionBox->setCurrentIndex(int(c.motion));
            // The scroll adds the 6 frames set here; the still text adds 1 whatever this value is.
            dialog->framesField->setValue(6);
            dialog->applyButton->click();
        });
        window->addTextAction->trigger();
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore + c.added);
        EXPECT_EQ(window->file()->typ(), c.type);
        EXPECT_EQ(window->undoStack()->count(), 1) << "one step";
        EXPECT_EQ(window->undoAction->text(), "Undo Add Text");
        window->undoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore);
        // Undo brings the type back to 0 in every case.
        EXPECT_EQ(window->file()->typ(), 0);
        window->redoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore + c.added);
        EXPECT_EQ(window->file()->typ(), c.type);
    }
}

TEST_F(AddTextTest, APictureBehindTheTextIsPlacedInTheAddPictureDialog)
{
    const QString picturePath = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(textBackdropSource().save(picturePath));
    AddTextDialog dialog;
    dialog.setText(QStringLiteral("Over"));
    // The path answers the file dialog that the picture button opens.
    dialogs.push(picturePath);
    QRect placed;
    whenShown<AddPictureDialog>([&](AddPictureDialog *placing) {
        placing->fillButton->click();
        // The placement is read after Fill, so the expected backdrop below uses the same
        // rectangle.
        placed = placing->placement();
        placing->applyButton->click();
    });
    dialog.pictureButton->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    ASSERT_FALSE(dialog.backdrop().isNull());
    EXPECT_TRUE(dialog.pictureBackgroundButton->isChecked());
    EXPECT_EQ(dialog.pictureBackgroundButton->text(), "bands.png");
    const QImage expected =
        FrameCapture::capture(textBackdropSource(), placed, QSize(256, 64), Dithering::None).frame();
    EXPECT_EQ(dialog.backdrop(), expected) << "the picture as Add Picture places it";
    // The corners hold no ink: they show the picture as the display stores it.
    const QImage first = dialog.frame(0);
    // With no dithering, the first frame's corner matches the placed picture reduced to the
    // display's stored levels.
    EXPECT_EQ(first.pixel(0, 0), toDithered(expected, Dithering::None).pixel(0, 0));

    // Choosing the colour background again drops the picture.
    dialog.colourBackgroundButton->click();
    EXPECT_TRUE(dialog.backdrop().isNull()) << "back to the colour";
}

} // namespace
} // namespace vistrel::test
