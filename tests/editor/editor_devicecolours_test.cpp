// Device Colours: the preview shows frames as the head unit shows them.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace vistrel::test {
namespace {

/// The level the display shows for an 8-bit channel value: the nearest multiple of 17.
int deviceLevel(int value)
{
    // Divides by 17 and rounds half away from zero: 100 gives 5.88, rounded to 6, so 102; 8 gives
    // 0.47, so 0; 9 gives 0.53, so 17. 255 is 15 * 17, so results stay within 0 to 255.
    return int(std::lround(value / 17.0)) * 17;
}

QRgb deviceColour(QRgb rgb)
{
    // Each channel is mapped on its own; qRgb gives the result full alpha, as previewColour and
    // the tests' colours have.
    return qRgb(deviceLevel(qRed(rgb)), deviceLevel(qGreen(rgb)), deviceLevel(qBlue(rgb)));
}

/// The colour of the preview's centre pixel.
QRgb previewColour(const DocumentWindow &window)
{
    const QImage shown = window.frameView->image();
    if (shown.isNull())
        return 0;
    // 0 has no alpha, so an empty preview never equals an opaque colour. The mask gives the pixel
    // full alpha to match qRgb values.
    return shown.pixel(shown.width() / 2, shown.height() / 2) | 0xFF000000u;
}

// Adds frames through the real Add Picture path rather than appendFrame, so stored colours come
// from the dialog.
class EditorDeviceColoursTest : public EditorTest {
public:
    /// Adds a picture of one colour through the Add Picture dialog.
    void addColour(DocumentWindow &window, QRgb colour)
    {
        // 256 by 64 in one colour, so any pixel of the frame or preview stands for the whole
        // picture.
        QImage picture(256, 64, QImage::Format_RGB32);
        picture.fill(colour);
        // The colour in hex, padded to 8 digits, keeps each colour's file apart in the shared
        // folder.
        const QString path =
            dir.filePath(QStringLiteral("colour%1.bmp").arg(colour, 8, 16, QLatin1Char('0')));
        ASSERT_TRUE(picture.save(path, "BMP"));
        dialogs.push(path);
        // Apply is pressed as soon as the dialog shows, so addPicture returns with the frame
        // added.
        whenShown<AddPictureDialog>([](AddPictureDialog *dialog) { dialog->applyButton->click(); });
        window.addPicture();
    }
};

// Colours between the display's levels, below and above a level, and on levels already.
const std::vector<QRgb> Colours = {qRgb(100, 150, 200), qRgb(8, 9, 247), qRgb(1, 254, 128), qRgb(34, 0, 255)};

TEST_F(EditorDeviceColoursTest, TheCommandStartsOffOnThePreviewBarAndInThePopUpMenu)
{
    auto window = newWindow();
    EXPECT_EQ(window->deviceColoursAction->text(), "Device Colours");
    EXPECT_TRUE(window->deviceColoursAction->isCheckable());
    EXPECT_FALSE(window->deviceColoursAction->isChecked());
    EXPECT_TRUE(window->deviceColoursAction->isEnabled());
    EXPECT_TRUE(window->playToolBar->actions().contains(window->deviceColoursAction));
    EXPECT_TRUE(window->frameMenu->actions().contains(window->deviceColoursAction));
}

// Added frames keep their exact colours and only look reduced with Device Colours on. After a save
// and load they hold device levels, so they look the same either way.
TEST_F(EditorDeviceColoursTest, AddedFramesShowTheStoredColoursLoadedFramesLookTheSame)
{
    auto window = newWindow();
    for (QRgb colour : Colours)
        addColour(*window, colour);
    ASSERT_EQ(window->file()->frames().count(), int(Colours.size()));
    const QString path = dir.filePath("colours.kbm");
    dialogs.push(path);
    ASSERT_TRUE(window->save());
    auto loaded = openWindow(path);

    for (size_t i = 0; i < Colours.size(); ++i) {
        SCOPED_TRACE(i);
        const QRgb colour = Colours[i] | 0xFF000000u;
        const QRgb device = deviceColour(colour);
        select(*window, {int(i)});
        select(*loaded, {int(i)});
        window->deviceColoursAction->setChecked(false);
        loaded->deviceColoursAction->setChecked(false);
        EXPECT_EQ(previewColour(*window), colour);
        // The loaded file holds only device levels: 100, 150, 200 comes back as 102, 153, 204.
        EXPECT_EQ(previewColour(*loaded), device);

        window->deviceColoursAction->setChecked(true);
        loaded->deviceColoursAction->setChecked(true);
        EXPECT_EQ(previewColour(*window), device);
        EXPECT_EQ(previewColour(*loaded), device);
        // Only the view changes: the frame keeps its colours.
        EXPECT_EQ(window->file()->frames().at(int(i)).pixel(0, 0) | 0xFF000000u, colour);
    }
    window->deviceColoursAction->setChecked(false);
    // The last selected frame is the last colour, so turning the option off shows its stored
    // colour again.
    EXPECT_EQ(previewColour(*window), Colours.back() | 0xFF000000u);
}

TEST_F(EditorDeviceColoursTest, TheAddPictureDialogShowsTheCutAreaAsTheDocumentDoes)
{
    auto window = newWindow();
    QImage picture(256, 64, QImage::Format_RGB32);
    picture.fill(Colours.front());
    const QString path = dir.filePath("cut.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    // Off, on, off: the dialog follows the window's current setting each time, not only the first.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        window->deviceColoursAction->setChecked(on);
        dialogs.push(path);
        // Stays -1 if the dialog never shows, which fails the check below.
        int shown = -1;
        whenShown<AddPictureDialog>([&shown](AddPictureDialog *dialog) {
            shown = dialog->deviceColours() ? 1 : 0;
            dialog->cancelButton->click();
        });
        window->addPicture();
        EXPECT_EQ(shown, on ? 1 : 0);
    }
}

TEST_F(EditorDeviceColoursTest, PlaybackShowsDeviceColours)
{
    auto window = newWindow();
    for (QRgb colour : Colours)
        addColour(*window, colour);
    window->deviceColoursAction->setChecked(true);
    window->playAction->trigger();
    // Runs one step past the frame count so the last step wraps: with 4 colours, step 4 shows 1/4
    // again.
    for (size_t step = 0; step <= Colours.size(); ++step) {
        SCOPED_TRACE(step);
        const size_t shown = step % Colours.size();
        EXPECT_EQ(counter(*window), QStringLiteral("%1/%2").arg(shown + 1).arg(Colours.size()));
        EXPECT_EQ(previewColour(*window), deviceColour(Colours[shown]));
        // Advances playback by one frame without waiting for the timer.
        window->playbackStep();
    }
    window->stopAction->trigger();
}

} // namespace
} // namespace vistrel::test
