// Frame list thumbnails: each item shows a small picture of its frame.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "document/framethumbnail.h"

#include <QPushButton>

namespace vistrel::test {
namespace {

using EditorThumbnailsTest = EditorTest;

/// The frame id shown by the thumbnail of list item @p row.
int thumbnailId(const DocumentWindow &window, int row)
{
    // The thumbnail is read from the list model's decoration role as a QImage.
    const QImage thumbnail =
        EditorTest::frameList(window)->model()->index(row, 0).data(Qt::DecorationRole).value<QImage>();
    // A thumbnail of the wrong size gives -1, so the mismatch shows up in the compared id list.
    if (thumbnail.size() != FrameThumbnailSize)
        return -1;
    // idOf is given an RGB32 copy of the thumbnail, whatever format it came in.
    return EditorTest::idOf(thumbnail.convertToFormat(QImage::Format_RGB32));
}

std::vector<int> thumbnailIds(const DocumentWindow &window)
{
    std::vector<int> ids;
    // One id per listed row, in list order, so the result can be compared with frameIds.
    for (int i = 0; i < EditorTest::listedCount(window); ++i)
        ids.push_back(thumbnailId(window, i));
    return ids;
}

TEST_F(EditorThumbnailsTest, AThumbnailFitsItsBoxWithTheFrameProportions)
{
    // Sizes whose reduction to the 64 x 16 box comes out in whole pixels.
    const std::vector<QSize> sizes = {{256, 64}, {32, 32}, {512, 16}, {128, 128}, {64, 16}, {16, 8}, {8, 1}};
    const QRgb colour = qRgb(51, 102, 204);
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        // The scale fits the box while keeping the proportions: 32×32 gives min(2, 0.5) = 0.5, a
        // 16×16 picture at x 24; 16×8 gives min(4, 2) = 2, a 32×16 picture at x 16; 8×1 gives 8, a
        // 64×8 picture at y 4.
        const double factor = std::min(64.0 / size.width(), 16.0 / size.height());
        const int width = int(size.width() * factor);
        const int height = int(size.height() * factor);
        // The picture is centred with integer halves of the free space, e.g. (64 − 16) / 2 = 24
        // for a 16-pixel-wide picture.
        const QRect picture((64 - width) / 2, (16 - height) / 2, width, height);
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(colour);
        // Converting to ARGB32 makes transparency part of each compared pixel value.
        const QImage thumbnail = frameThumbnail(frame).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(thumbnail.size(), QSize(64, 16));
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(thumbnail.constScanLine(y));
            for (int x = 0; x < 64; ++x) {
                // Inside the picture each pixel must be the colour, fully opaque; outside, it must
                // be all zero, fully transparent.
                const QRgb want = picture.contains(x, y) ? (colour | 0xFF000000u) : 0u;
                if (line[x] != want)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // A null frame still gives a 64×16 thumbnail, transparent at its centre.
    EXPECT_EQ(frameThumbnail(QImage()).size(), QSize(64, 16));
    EXPECT_EQ(qAlpha(frameThumbnail(QImage()).pixel(32, 8)), 0);
}

TEST_F(EditorThumbnailsTest, ThumbnailsFollowTheirFrames)
{
    auto window = openWindow(writeKbm("thumbs.kbm", 4));
    EXPECT_EQ(frameList(*window)->iconSize(), QSize(64, 16));
    struct Step {
        const char *name;
        std::function<void()> run;
        std::vector<int> ids;
    };
    // Moving up from the first row wraps it to the end and moving down from the last row wraps it
    // to the start: 0 2 1 3 with row 0 selected becomes 2 1 3 0, and row 3 moved down brings id 0
    // back to the front.
    const std::vector<Step> steps = {
        {"loaded", [] {}, {0, 1, 2, 3}},
        {"up",
         [&] {
             select(*window, {2});
             window->moveUpAction->trigger();
         },
         {0, 2, 1, 3}},
        {"up from the first wraps",
         [&] {
             select(*window, {0});
             window->moveUpAction->trigger();
         },
         {2, 1, 3, 0}},
        {"down from the last wraps",
         [&] {
             select(*window, {3});
             window->moveDownAction->trigger();
         },
         {0, 2, 1, 3}},
        {"remove",
         [&] {
             // Rows 1 and 3 of 0 2 1 3 hold ids 2 and 3, leaving 0 and 1.
             select(*window, {1, 3});
             messages.answers = {true};
             window->removeAction->trigger();
         },
         {0, 1}},
        {"add",
         [&] {
             const QString path = dir.filePath("pic.bmp");
             ASSERT_TRUE(frame(11).save(path, "BMP"));
             dialogs.push(path);
             whenShown<AddPictureDialog>([](AddPictureDialog *dialog) { dialog->applyButton->click(); });
             window->addPicture();
         },
         {0, 1, 11}},
        {"undo add", [&] { window->undoAction->trigger(); }, {0, 1}},
        {"undo remove", [&] { window->undoAction->trigger(); }, {0, 2, 1, 3}},
        {"undo down", [&] { window->undoAction->trigger(); }, {2, 1, 3, 0}},
        {"redo down", [&] { window->redoAction->trigger(); }, {0, 2, 1, 3}},
    };
    // Each step checks both the document's frames and the thumbnails, so a thumbnail that stays
    // behind after an edit, undo or redo fails.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(frameIds(*window), step.ids);
        EXPECT_EQ(thumbnailIds(*window), step.ids);
    }
}

} // namespace
} // namespace vistrel::test
