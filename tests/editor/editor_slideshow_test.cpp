// The Add Slideshow dialog and its command in the document window.

#include "addpicture/addpicturedialog.h"
#include "addslideshow/addslideshowdialog.h"
#include "editorfixture.h"
#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/slideshowpictures.h"

#include <QComboBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// Writes three pictures into the temporary folder in SetUp, compares the dialog's frames with
// those the command line makes, and lists the paths in the dialog's picture strip.
class SlideshowDialogTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        pictures = writeSlideshowPictures(dir.path());
        // A fatal failure in SetUp stops gtest from running the test body, so every test can index
        // pictures[0] to pictures[2].
        ASSERT_EQ(pictures.size(), 3);
    }
    /// The frames `make --slideshow` writes for @p paths with @p hold, @p fade and @p dither.
    std::vector<QImage> madeByCli(const QStringList &paths, int hold, int fade, const QString &dither)
    {
        // The options come before the picture paths, and the order of the paths is the order of
        // the pictures in the show; the output goes to cli.kbm in the temporary folder.
        return runMake(dir.filePath("cli.kbm"),
                       QStringList{"--dither", dither, "--slideshow", "--hold", QString::number(hold),
                                   "--fade", QString::number(fade)} +
                           paths);
    }
    /// The files of the strip of @p dialog in its order.
    static QStringList stripPaths(const AddSlideshowDialog &dialog)
    {
        // Paths are read by index from 0 to pictureCount(), so the list follows the strip's
        // current order.
        QStringList paths;
        for (int i = 0; i < dialog.pictureCount(); ++i)
            paths << dialog.picturePath(i);
        return paths;
    }

    // The three picture files written in SetUp, in the order writeSlideshowPictures returned them.
    QStringList pictures;
};

/// Drops the local files @p paths on @p target as a file manager does.
void dropFiles(QWidget *target, const QStringList &paths)
{
    // The events only borrow the MIME data, so a local object that outlives both sendEvent calls
    // is enough.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The point lies in the horizontal middle of the target, 4 pixels above its lower edge.
    const QPointF at(target->width() / 2.0, target->height() - 4.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drop is sent only if the enter event was accepted; an ASSERT in a void function returns
    // from it early.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

TEST_F(SlideshowDialogTest, ApplyMakesTheFramesTheCommandLineMakes)
{
    AddSlideshowDialog dialog;
    // The files are queued for the add button's dialog, which hands back all three at once.
    dialogs.pushFiles(pictures);
    dialog.addButton->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].request.filter.contains("*.png")) << "the picture filter of Add Image";
    ASSERT_EQ(stripPaths(dialog), pictures);

    // The first picture one place right with the button, the last one to the front as a drag moves it.
    dialog.pictureStrip->setCurrentRow(0);
    // Starting from p0 p1 p2, the button gives p1 p0 p2, and moving row 2 to row 0 then gives p2
    // p1 p0, the order checked below.
    dialog.moveRightButton->click();
    ASSERT_TRUE(dialog.pictureStrip->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    const QStringList order = {pictures[2], pictures[1], pictures[0]};
    ASSERT_EQ(stripPaths(dialog), order);

    dialog.holdField->setValue(2);
    dialog.fadeField->setValue(3);
    // The combo index is taken from the Dithering value, so the box's entries must follow the
    // enum's order.
    dialog.ditherBox->setCurrentIndex(int(Dithering::Diffusion));
    ASSERT_TRUE(dialog.applyButton->isEnabled());
    dialog.applyButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<QImage> frames = dialog.takeFrames();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();

    // The command line gets the same order, hold, fade and dither as the dialog.
    const std::vector<QImage> expected = madeByCli(order, 2, 3, "diffusion");
    // 15 frames are 3 pictures times (hold 2 + fade 3).
    ASSERT_EQ(expected.size(), 15u);
    ASSERT_EQ(frames.size(), expected.size());
    // Frames are compared pixel for pixel, so any difference in dithering or placement fails the
    // test.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], expected[i]) << "frame " << i;
}

TEST_F(SlideshowDialogTest, TheTotalIsWeighedAgainstTheRoomLeft)
{
    AddSlideshowDialog dialog;
    // With 30 frames already in the document, the room left is 12 frames, the number the checks
    // below look for in the label.
    dialog.setDocumentFrameCount(30);
    EXPECT_FALSE(dialog.applyButton->isEnabled()) << "no pictures yet";
    dropFiles(&dialog, pictures);
    ASSERT_EQ(stripPaths(dialog), pictures);
    const struct {
        int hold, fade;
    } cases[] = {{4, 3}, {1, 3}, {3, 1}, {1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold << " fade " << c.fade);
        dialog.holdField->setValue(c.hold);
        dialog.fadeField->setValue(c.fade);
        // The total counts hold plus fade frames for each of the 3 pictures: {4,3} gives 21 and is
        // refused, {1,3} and {3,1} give exactly 12 and fit, and {1,0} gives 3.
        const int total = 3 * (c.hold + c.fade);
        const bool fits = total <= 12;
        EXPECT_EQ(dialog.totalFrames(), total);
        EXPECT_TRUE(dialog.totalLabel->text().contains(QString::number(total)));
        EXPECT_TRUE(dialog.totalLabel->text().contains(QString::number(12)));
        EXPECT_EQ(dialog.totalLabel->text().contains("too many"), !fits);
        EXPECT_EQ(dialog.applyButton->isEnabled(), fits);
    }
    // Apply refused over the room keeps the dialog open without frames.
    dialog.holdField->setValue(6);
    // apply() is called directly because the disabled button would ignore a click.
    dialog.apply();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.takeFrames().empty());
    // Delete in the strip, then Remove, take the selected pictures.
    dialog.pictureStrip->setCurrentRow(1);
    // Delete in the strip removes the current row, here the second picture.
    QTest::keyClick(dialog.pictureStrip, Qt::Key_Delete);
    EXPECT_EQ(stripPaths(dialog), QStringList({pictures[0], pictures[2]}));
    // Two pictures held 6 frames without fades fit the 12 frames left.
    EXPECT_EQ(dialog.totalFrames(), 12);
    EXPECT_TRUE(dialog.applyButton->isEnabled());
    // Selecting every picture and removing them empties the strip, which disables Apply again.
    dialog.pictureStrip->selectAll();
    dialog.removeButton->click();
    EXPECT_EQ(dialog.pictureCount(), 0);
    EXPECT_FALSE(dialog.applyButton->isEnabled());
}

TEST_F(SlideshowDialogTest, ThePreviewShowsTheFramesAsSavedWithDeviceColours)
{
    AddSlideshowDialog dialog;
    EXPECT_FALSE(dialog.playButton->isEnabled()) << "nothing to play without pictures";
    dialog.addPictureFiles({pictures[0], pictures[1]});
    EXPECT_TRUE(dialog.playButton->isEnabled());
    dialog.setDithering(Dithering::Ordered);
    // slideshow().frame() gives the frame before dithering; the preview must show it unchanged
    // while device colours are off.
    const QImage undithered = dialog.slideshow().frame(7);
    ASSERT_FALSE(undithered.isNull());
    EXPECT_EQ(dialog.previewFrame(7), undithered);
    dialog.setDeviceColours(true);
    // With device colours on, the preview is the same frame passed through the chosen Ordered
    // dithering.
    EXPECT_EQ(dialog.previewFrame(7), toDithered(undithered, Dithering::Ordered));
    // This proves that dithering really changes frame 7, so the comparison above is not trivially
    // true.
    EXPECT_NE(dialog.previewFrame(7), undithered);

    // A 5 ms interval lets playback pass frame 2 quickly, well within the 5 second wait.
    dialog.setInterval(5);
    dialog.playButton->click();
    ASSERT_TRUE(dialog.playTimer->isActive());
    EXPECT_EQ(dialog.playTimer->interval(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.shownFrame() > 2, 5000);
    // A second click on the same button stops the timer.
    dialog.playButton->click();
    EXPECT_FALSE(dialog.playTimer->isActive());
}

TEST_F(SlideshowDialogTest, PlaceMovesAPictureWithTheAddPictureDialog)
{
    AddSlideshowDialog dialog;
    dialog.addPictureFiles({pictures[0], pictures[2]});
    // This is the placement the dialog chose on its own for the second picture, and the Add
    // Picture dialog must start from it.
    const QRect automatic = dialog.picturePlacement(1);
    const QImage before = dialog.slideshow().frame(0);
    QRect started, fitted;
    // The handler records the start placement, lets the dialog fit the picture, records the fitted
    // placement and applies it.
    whenShown<AddPictureDialog>([&](AddPictureDialog *place) {
        started = place->placement();
        place->fit();
        fitted = place->placement();
        place->applyButton->click();
    });
    dialog.pictureStrip->setCurrentRow(1);
    dialog.placeButton->click();
    EXPECT_EQ(started, automatic) << "the Add Picture dialog starts where the picture lies";
    ASSERT_NE(fitted, automatic);
    EXPECT_EQ(dialog.picturePlacement(1), fitted);
    // Frame 0 shows only the first picture, so it must stay unchanged when the second picture is
    // moved.
    EXPECT_EQ(dialog.slideshow().frame(0), before) << "the other picture stays";
    // This index is the first frame after the first picture's hold and fade, so it changes along
    // with the second picture's placement.
    EXPECT_NE(dialog.slideshow().frame(Slideshow::DefaultHold + Slideshow::DefaultFade), before);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

TEST_F(SlideshowDialogTest, TheShowIsOneUndoStep)
{
    const struct {
        const char *name;
        int framesBefore;
        quint8 typeAfter;
    } cases[] = {{"an empty document becomes a movie", 0, 1},
                 {"a document with frames keeps its type", 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.framesBefore == 0 ? newWindow() : openWindow(writeKbm("two.kbm", c.framesBefore));
        const quint8 typeBefore = window->file()->typ();
        bool shown = false;
        // The handler picks two pictures with hold 2 and fade 1 and applies them, giving 2 × (2 +
        // 1) = 6 new frames.
        whenShown<AddSlideshowDialog>([&](AddSlideshowDialog *dialog) {
            shown = true;
            dialogs.pushFiles({pictures[0], pictures[1]});
            dialog->addButton->click();
            dialog->holdField->setValue(2);
            dialog->fadeField->setValue(1);
            dialog->applyButton->click();
        });
        window->addSlideshowAction->trigger();
        ASSERT_TRUE(shown);
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore + 6);
        EXPECT_EQ(listedCount(*window), c.framesBefore + 6);
        // The type change and the added frames belong to the same step.
        EXPECT_EQ(window->file()->typ(), c.typeAfter);
        EXPECT_EQ(window->undoAction->text(), "Undo Add Slideshow");

        // A single undo must remove all six frames and restore the type, and a single redo must
        // bring both back.
        window->undoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore);
        EXPECT_EQ(window->file()->typ(), typeBefore);
        window->redoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), c.framesBefore + 6);
        EXPECT_EQ(window->file()->typ(), c.typeAfter);
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    }
}
