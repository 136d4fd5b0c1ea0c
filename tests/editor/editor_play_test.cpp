// Zoom, playback and frame export of the document window.

#include "editor/editorfixture.h"

#include <QTest>

#include <QComboBox>
#include <QFile>
#include <QImageReader>

namespace vistrel::test {
namespace {

using EditorPlayTest = EditorTest;

// The expected sizes are the 256x64 frame scaled by the zoom and rounded, e.g. 120% gives 307.2 ->
// 307 by 76.8 -> 77.
TEST_F(EditorPlayTest, FixedZoomSizesThePreviewFromTheDocument)
{
    auto window = openWindow(writeKbm("zoom.kbm", 1));
    struct Case {
        const char *zoom;
        QSize size;
    };
    // The table ends on 100% so that the last case checks the return to the unscaled 256x64 size.
    for (const Case &c : std::vector<Case>{{"120%", {307, 77}},
                                           {"140%", {358, 90}},
                                           {"180%", {461, 115}},
                                           {"200%", {512, 128}},
                                           {"300%", {768, 192}},
                                           {"400%", {1024, 256}},
                                           {"100%", {256, 64}}}) {
        SCOPED_TRACE(c.zoom);
        window->zoomBox->setCurrentText(c.zoom);
        EXPECT_EQ(window->frameView->zoomedSize(), c.size);
        // The frame's top-left corner stays at (8, 11) for every zoom, so zooming grows the image
        // to the right and downwards only.
        EXPECT_EQ(window->frameView->frameRect().topLeft(), QPoint(8, 11));
    }
}

TEST_F(EditorPlayTest, AutoZoomFitsThePreviewAndFollowsResizing)
{
    auto window = openWindow(writeKbm("auto.kbm", 1));
    // The window is shown before resizing so that the resize produces real layout and resize
    // events for the auto zoom to follow.
    window->show();
    window->resize(900, 400);
    // Pending resize events have to be delivered before the zoom is read, or the old size would
    // still be in effect.
    QCoreApplication::processEvents();
    window->zoomBox->setCurrentText("Auto");

    auto check = [&] {
        // The usable area is the client area less 16 pixels in each dimension, the same 8-pixel
        // margin seen as the frame's left offset.
        const QSize area = window->clientArea->size() - QSize(16, 16);
        const QSize image = window->frameView->zoomedSize();
        // Fits the area, touches it on one side, and keeps the 4:1 shape (within rounding).
        EXPECT_LE(image.width(), area.width());
        EXPECT_LE(image.height(), area.height());
        EXPECT_TRUE(image.width() == area.width() || image.height() == area.height());
        EXPECT_NEAR(double(image.width()) / image.height(), 4.0, 0.1);
    };
    check();
    const QSize before = window->frameView->zoomedSize();
    window->resize(1300, 600);
    QCoreApplication::processEvents();
    check();
    // A larger window must give a strictly wider image, which shows the auto zoom recomputed after
    // the resize.
    EXPECT_GT(window->frameView->zoomedSize().width(), before.width());

    // A wide, low area: the height limits the image.
    window->resize(1600, 160);
    QCoreApplication::processEvents();
    check();

    // A fixed zoom ignores resizing.
    window->zoomBox->setCurrentText("200%");
    window->resize(800, 500);
    QCoreApplication::processEvents();
    // The image keeps the 200% size of 512x128 even though the window size changed.
    EXPECT_EQ(window->frameView->zoomedSize(), QSize(512, 128));
}

TEST_F(EditorPlayTest, AutoZoomFollowsTheFormulaExactly)
{
    auto window = openWindow(writeKbm("exact.kbm", 1));
    // Only the client area is resized and the window is never shown; setting Auto afterwards is
    // what triggers the computation.
    window->clientArea->resize(400, 300);
    // Usable area 400 - 16 = 384 by 300 - 16 = 284, with the 256x64 frame as the base.
    window->zoomBox->setCurrentText("Auto");
    // Width 384; height 64 * 384 / 256 = 96 fits under 284.
    EXPECT_EQ(window->frameView->zoomedSize(), QSize(384, 96));
    // Resizing the client area directly does not recompute the zoom here, so updateZoom is called
    // by hand.
    window->clientArea->resize(500, 130);
    window->updateZoom();
    // Width 484 would need height 96 * 484 / 384 = 121 > 114: the height sets it, width 384 * 114 / 96.
    EXPECT_EQ(window->frameView->zoomedSize(), QSize(456, 114));

    // Halves round to the even neighbour: 64 * 162 / 256 = 40.5 -> 40, 64 * 166 / 256 = 41.5 -> 42.
    struct Case {
        int clientWidth;
        QSize size;
    };
    // Usable widths 178 - 16 = 162 and 182 - 16 = 166 give the heights 40.5 and 41.5, which land
    // on different sides because of the even rounding.
    for (const Case &c : std::vector<Case>{{178, {162, 40}}, {182, {166, 42}}}) {
        // Switching to 100% first turns the following switch to Auto into a real change of text,
        // so the zoom is computed again for the new width.
        window->zoomBox->setCurrentText("100%");
        window->clientArea->resize(c.clientWidth, 300);
        window->zoomBox->setCurrentText("Auto");
        EXPECT_EQ(window->frameView->zoomedSize(), c.size) << c.clientWidth;
    }
}

TEST_F(EditorPlayTest, PlayStepsThroughTheFramesAndStopReturnsToTheFirst)
{
    // The third argument is the frame interval in milliseconds, as the timer check below confirms
    // with 250.
    auto window = openWindow(writeKbm("play.kbm", 3, 250));
    // All frames are selected first, to show that starting playback narrows the selection to the
    // first row alone.
    window->selectAllAction->trigger();
    window->playAction->trigger();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_TRUE(window->stopAction->isEnabled());
    EXPECT_FALSE(window->playAction->isEnabled());
    for (QAction *action :
         {window->addPictureAction, window->addMovieAction, window->exportAction, window->moveUpAction,
          window->moveDownAction, window->removeAction, window->selectAllAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // Saving and the properties stay available.
    EXPECT_TRUE(window->saveAsAction->isEnabled());
    EXPECT_TRUE(window->propertiesAction->isEnabled());
    EXPECT_FALSE(window->frameList->isEnabled());
    // During playback the list allows one selected row, which then follows the frame being shown.
    EXPECT_EQ(window->frameList->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_TRUE(window->playbackTimer->isActive());
    EXPECT_EQ(window->playbackTimer->interval(), 250);

    // The counter reads "current/total", and previewId reports the id drawn into the preview, so
    // both are recorded at every step.
    QStringList seen{counter(*window)};
    std::vector<int> previews{previewId(*window)};
    // Four manual steps from frame 1 run through 2 and 3 and wrap to 1 and then 2, so the sequence
    // repeats without end.
    for (int tick = 0; tick < 4; ++tick) {
        window->playbackStep();
        seen << counter(*window);
        previews.push_back(previewId(*window));
        EXPECT_EQ(selectedRows(*window).size(), 1u);
    }
    EXPECT_EQ(seen, QStringList({"1/3", "2/3", "3/3", "1/3", "2/3"}));
    EXPECT_EQ(previews, std::vector<int>({0, 1, 2, 0, 1}));

    // The timer itself moves the sequence on: the next frame comes after one interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter(*window) == "3/3"; }, 10000));
    EXPECT_EQ(previewId(*window), 2);

    window->stopAction->trigger();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_TRUE(window->playAction->isEnabled());
    EXPECT_FALSE(window->stopAction->isEnabled());
    EXPECT_FALSE(window->playbackTimer->isActive());
    EXPECT_TRUE(window->frameList->isEnabled());
    EXPECT_EQ(window->frameList->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Stopping selects the first row again, whichever frame was shown when playback ended.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(counter(*window), "1/3");
    for (QAction *action :
         {window->addPictureAction, window->addMovieAction, window->exportAction, window->moveUpAction,
          window->moveDownAction, window->removeAction, window->selectAllAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Up now acts on the first frame only.
    window->moveUpAction->trigger();
    // Moving the top frame up wraps it to the end: ids 0, 1, 2 become 1, 2, 0.
    EXPECT_EQ(frameIds(*window), std::vector<int>({1, 2, 0}));
}

TEST_F(EditorPlayTest, AnIntervalOfZeroStaysOnTheFirstFrame)
{
    auto window = openWindow(writeKbm("still.kbm", 3, 0));
    // The third row is selected before Play to show that playback still starts on the first frame.
    select(*window, {2});
    window->playAction->trigger();
    EXPECT_TRUE(window->isPlaying());
    // With an interval of zero the window counts as playing, but no timer runs, so the preview
    // never advances.
    EXPECT_FALSE(window->playbackTimer->isActive());
    EXPECT_EQ(counter(*window), "1/3");
}

TEST_F(EditorPlayTest, PlayOnAnEmptyDocumentStartsNoTimer)
{
    auto window = newWindow();
    // Play is off without frames; the command itself still behaves.
    window->play();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_TRUE(window->stopAction->isEnabled());
    EXPECT_FALSE(window->playbackTimer->isActive());
    window->stop();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_TRUE(window->playAction->isEnabled());
}

// Reads the first bytes of a file so the tests can check its signature; gives an empty array when
// the file cannot be opened and fewer bytes when the file is shorter.
QByteArray head(const QString &path, int bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

TEST_F(EditorPlayTest, ExportWritesEachSelectedFrameByItsExtension)
{
    auto window = openWindow(writeKbm("intro.kbm", 3));
    select(*window, {0, 1, 2});
    const QString bmp = dir.filePath("a.bmp");
    const QString jpg = dir.filePath("x.JPG");
    const QString upperBmp = dir.filePath("b.BMP");
    // The answers are used in order, one save dialog for each selected frame, so the first frame
    // goes to a.bmp, the second to x.JPG and the third to b.BMP.
    dialogs.push(bmp);
    dialogs.push(jpg);
    dialogs.push(upperBmp);
    window->exportAction->trigger();

    ASSERT_EQ(dialogs.asked.size(), 3u);
    QStringList proposed;
    for (const auto &asked : dialogs.asked) {
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.request.title, "Export Picture");
        EXPECT_EQ(asked.request.filter, "JPEG-Grafikdatei (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
        EXPECT_EQ(asked.request.defaultSuffix, "bmp");
        EXPECT_FALSE(asked.request.confirmOverwrite);
        proposed << asked.request.initialName;
    }
    // Each proposed name is the document's base name plus an underscore and the frame's caption.
    EXPECT_EQ(proposed, QStringList({"intro_Image1", "intro_Image2", "intro_Image3"}));
    EXPECT_TRUE(messages.shown.empty());

    // "BM" is the bitmap signature, so the file extension rather than a fixed format decided what
    // was written.
    EXPECT_EQ(head(bmp, 2), QByteArray("BM"));
    QImageReader bmpReader(bmp);
    EXPECT_EQ(bmpReader.format(), "bmp");
    const QImage first = bmpReader.read();
    EXPECT_EQ(first.size(), QSize(256, 64));
    EXPECT_EQ(idOf(first), 0);

    // FF D8 starts a JPEG file, so the upper-case ".JPG" extension is recognised as well.
    EXPECT_EQ(head(jpg, 2), QByteArray("\xFF\xD8"));
    QImageReader jpgReader(jpg);
    EXPECT_EQ(jpgReader.format(), "jpeg");
    const QImage second = jpgReader.read();
    EXPECT_EQ(second.size(), QSize(256, 64));
    const QRgb pixel = second.pixel(100, 30);
    // JPEG is lossy, so the colour is compared with a tolerance of 6 per channel instead of
    // exactly.
    EXPECT_NEAR(qRed(pixel), 17, 6);
    EXPECT_NEAR(qBlue(pixel), 51, 6);

    EXPECT_EQ(head(upperBmp, 2), QByteArray("BM"));
    // The upper-case ".BMP" still produces a bitmap that holds the third frame, id 2.
    EXPECT_EQ(idOf(QImage(upperBmp, "bmp")), 2);
}

TEST_F(EditorPlayTest, ExportGoesOnAfterACancelledDialog)
{
    auto window = openWindow(writeKbm("skip.kbm", 3));
    select(*window, {0, 1, 2});

    // Cancelling the second of three dialogs still asks for the third.
    dialogs.push(dir.filePath("one.bmp"));
    // An empty answer stands for a cancelled dialog; that frame is skipped and nothing is written
    // for it.
    dialogs.push(std::nullopt);
    dialogs.push(dir.filePath("three.bmp"));
    window->exportAction->trigger();
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(idOf(QImage(dir.filePath("one.bmp"))), 0);
    EXPECT_EQ(idOf(QImage(dir.filePath("three.bmp"))), 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorPlayTest, ExportReportsAFileThatCannotBeWrittenAndGoesOn)
{
    auto window = openWindow(writeKbm("fail.kbm", 2));
    select(*window, {0, 1});
    // The folder does not exist, so writing the first frame fails, is reported once, and the
    // export still continues with the second frame.
    dialogs.push(dir.filePath("missing/folder/a.bmp"));
    dialogs.push(dir.filePath("b.jpg"));
    window->exportAction->trigger();
    EXPECT_EQ(messages.texts(), QStringList({"Could not export file!"}));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(head(dir.filePath("b.jpg"), 2), QByteArray("\xFF\xD8"));
}

TEST_F(EditorPlayTest, ExportProposesNamesOnlyForSelectedFramesInListOrder)
{
    auto window = openWindow(writeKbm("order.bmp.kbm", 4));
    // The selection is given in reverse, but the dialogs follow the list order: row 1 (Image2)
    // comes first, row 3 (Image4) second.
    select(*window, {3, 1});
    window->exportAction->trigger(); // both dialogs cancelled
    ASSERT_EQ(dialogs.asked.size(), 2u);
    // Every ".bmp" of the name is replaced, also the one inside it.
    EXPECT_EQ(dialogs.asked[0].request.initialName, "order_Image2_Image2");
    EXPECT_EQ(dialogs.asked[1].request.initialName, "order_Image4_Image4");
}

} // namespace
} // namespace vistrel::test
