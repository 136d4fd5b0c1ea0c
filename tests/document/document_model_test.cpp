// The frame list model: its rows, captions and thumbnails follow every edit of the document.

#include "document/documentfixture.h"

#include "document/addframescommand.h"
#include "document/changepropertiescommand.h"
#include "document/framelistmodel.h"
#include "document/moveframecommand.h"
#include "document/removeframescommand.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QUndoStack>

#include <functional>

namespace vistrel::test {
namespace {

using FrameListModelTest = DocumentTest;

/// The frame id a thumbnail of the model shows, or -1 when it is not a full 64 x 16 picture.
int thumbnailId(const QVariant &decoration)
{
    // A variant that holds no image gives a null QImage, whose size fails the check below, so a
    // missing decoration reads as -1 rather than as an id.
    const QImage thumbnail = decoration.value<QImage>();
    // The fixture's frames are 256 x 64, so this 64 x 16 box keeps their 4:1 proportions at a
    // quarter of the size, and a fixture frame scaled into it leaves no border.
    if (thumbnail.size() != QSize(64, 16))
        return -1;
    // A 256 x 64 frame fills the whole box: no see-through border.
    if (qAlpha(thumbnail.pixel(0, 0)) != 255 || qAlpha(thumbnail.pixel(63, 15)) != 255)
        return -1;
    // Dropping alpha lets idOf read the centre pixel (32, 8) as it would in a frame; for example,
    // frame 11 is red 187, green 0, and 187 / 17 + 15 * 0 gives 11.
    return DocumentTest::idOf(thumbnail.convertToFormat(QImage::Format_RGB32));
}

// One entry per row, in row order, so the list can be compared directly with ids() of the
// document.
std::vector<int> thumbnailIds(const FrameListModel &model)
{
    std::vector<int> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.push_back(thumbnailId(model.data(model.index(row), Qt::DecorationRole)));
    return result;
}

// The DisplayRole text of each row, in row order, compared against the expected captions of each
// step.
QStringList displayed(const FrameListModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row), Qt::DisplayRole).toString();
    return result;
}

// The steps run in order, and each starts from the state the one before left, so the table reads
// as one editing session that is then undone and partly redone.
TEST_F(FrameListModelTest, RowsFollowEveryEditUndoAndRedo)
{
    auto document = loaded(4);
    FrameListModel model(document.get());
    // In Fatal mode the tester checks the model's signals and structure after every change and
    // stops the test on the first broken rule of the item model contract.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QUndoStack *stack = document->undoStack();
    // A plain pointer for the lambdas; the document outlives the loop, so capturing it by
    // reference stays valid.
    KbmDocument *d = document.get();
    struct Step {
        const char *name;
        std::function<void()> run;
        std::vector<int> ids;
        QStringList captions;
    };
    // ids are the expected frame ids in row order; captions travel with their frames, so after a
    // move the captions swap together with the ids.
    const std::vector<Step> steps = {
        {"loaded", [] {}, {0, 1, 2, 3}, {"Image1", "Image2", "Image3", "Image4"}},
        {"up",
         [&] { stack->push(new MoveFrameCommand(d, 2, 1, "Move Up")); },
         {0, 2, 1, 3},
         {"Image1", "Image3", "Image2", "Image4"}},
        {"first up wraps",
         [&] { stack->push(new MoveFrameCommand(d, 0, 3, "Move Up")); },
         {2, 1, 3, 0},
         {"Image3", "Image2", "Image4", "Image1"}},
        {"last down wraps",
         [&] { stack->push(new MoveFrameCommand(d, 3, 0, "Move Down")); },
         {0, 2, 1, 3},
         {"Image1", "Image3", "Image2", "Image4"}},
        {"remove",
         [&] {
             // Rows 1 and 3 of {0, 2, 1, 3} hold frames 2 and 3, which leaves frames 0 and 1.
             stack->push(new RemoveFramesCommand(d, {1, 3}));
         },
         {0, 1},
         {"Image1", "Image2"}},
        {"add",
         [&] {
             // The two new frames land after the existing two, as {0, 1, 11, 12} shows, and they
             // take the captions Image3 and Image4.
             stack->push(new AddFramesCommand(d, {frame(11), frame(12)}, {0}, "Add Frames"));
         },
         {0, 1, 11, 12},
         {"Image1", "Image2", "Image3", "Image4"}},
        {"properties",
         [&] { stack->push(new ChangePropertiesCommand(d, 1, 500)); },
         {0, 1, 11, 12},
         {"Image1", "Image2", "Image3", "Image4"}},
        {"undo properties", [&] { stack->undo(); }, {0, 1, 11, 12}, {"Image1", "Image2", "Image3", "Image4"}},
        {"undo add", [&] { stack->undo(); }, {0, 1}, {"Image1", "Image2"}},
        {"undo remove", [&] { stack->undo(); }, {0, 2, 1, 3}, {"Image1", "Image3", "Image2", "Image4"}},
        {"undo down", [&] { stack->undo(); }, {2, 1, 3, 0}, {"Image3", "Image2", "Image4", "Image1"}},
        {"redo down", [&] { stack->redo(); }, {0, 2, 1, 3}, {"Image1", "Image3", "Image2", "Image4"}},
        {"remove all",
         [&] {
             // The stack's index is at the redone move here, so pushing this command drops the
             // undone commands above it (QUndoStack behaviour); the undo that follows restores all
             // four rows in their order before the removal.
             stack->push(new RemoveFramesCommand(d, {0, 1, 2, 3}));
         },
         {},
         {}},
        {"undo remove all", [&] { stack->undo(); }, {0, 2, 1, 3}, {"Image1", "Image3", "Image2", "Image4"}},
    };
    // Every step checks four views that must agree: document order, row count, captions and
    // thumbnails, so a model that lags behind the document fails on the step that caused it.
    for (const Step &step : steps) {
        // Names the step in any failure, because all the steps share the same four checks.
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(ids(*document), step.ids);
        EXPECT_EQ(model.rowCount(), int(step.ids.size()));
        EXPECT_EQ(displayed(model), step.captions);
        // A thumbnail that was not moved or rebuilt with its row would show another frame's id
        // here, even when the captions are right.
        EXPECT_EQ(thumbnailIds(model), step.ids);
    }
}

// A two-frame document, so row 2 lies one past the end.
TEST_F(FrameListModelTest, ARowIsACaptionAndAThumbnail)
{
    auto document = loaded(2);
    FrameListModel model(document.get());
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0);
    EXPECT_EQ(model.data(first, Qt::DisplayRole).toString(), "Image1");
    const QImage thumbnail = model.data(first, Qt::DecorationRole).value<QImage>();
    ASSERT_EQ(thumbnail.size(), QSize(64, 16));
    // ORing in a full alpha byte compares only the colour channels, so the check does not depend
    // on the alpha the thumbnail carries.
    EXPECT_EQ(thumbnail.pixel(32, 8) | 0xFF000000u, DocumentTest::colourOf(0) | 0xFF000000u);
    // The model answers only the roles it serves; the edit role gives an invalid variant.
    EXPECT_FALSE(model.data(first, Qt::EditRole).isValid());
    // Row 2 of a two-row model is out of range and gives an invalid variant, not a default value.
    EXPECT_FALSE(model.data(model.index(2), Qt::DisplayRole).isValid());
    // The flags contain no edit or drag flags, so rows can only be selected.
    EXPECT_EQ(model.flags(first), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // A valid parent has no children: the model is a flat list.
    EXPECT_EQ(model.rowCount(first), 0);

    // A frame of other proportions is centred on a see-through background.
    QImage square(32, 32, QImage::Format_RGB32);
    // A 32 x 32 square kept in proportion fits the 64 x 16 box as at most 16 x 16, so column 0
    // lies outside the picture and (32, 8) lies inside it.
    square.fill(DocumentTest::colourOf(3));
    // The new frame becomes row 2, after the two loaded frames.
    document->undoStack()->push(new AddFramesCommand(document.get(), {square}, {}, "Add Image"));
    const QImage centred = model.data(model.index(2), Qt::DecorationRole).value<QImage>();
    ASSERT_EQ(centred.size(), QSize(64, 16));
    EXPECT_EQ(qAlpha(centred.pixel(0, 8)), 0);
    EXPECT_EQ(centred.pixel(32, 8) | 0xFF000000u, DocumentTest::colourOf(3) | 0xFF000000u);
}

// The spies record the arguments of each signal, which are parent, first row, last row and, for
// moves, destination parent and destination row.
TEST_F(FrameListModelTest, EditsArriveAsRowInsertionsRemovalsAndMoves)
{
    auto document = loaded(3);
    FrameListModel model(document.get());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QUndoStack *stack = document->undoStack();

    // A selection kept through persistent indexes follows its frame.
    const QPersistentModelIndex last(model.index(2));
    // Moving row 2 to row 0 reports start 2, end 2 and destination 0, because when moving up the
    // destination is the target row itself.
    stack->push(new MoveFrameCommand(document.get(), 2, 0, "Move Down"));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 2);
    EXPECT_EQ(moved[0][2].toInt(), 2);
    EXPECT_EQ(moved[0][4].toInt(), 0);
    EXPECT_EQ(last.row(), 0);
    // The undo moves the frame from row 0 back down to row 2.
    stack->undo();
    ASSERT_EQ(moved.count(), 2);
    // Downwards the destination counts the rows before the move.
    EXPECT_EQ(moved[1][4].toInt(), 3);
    EXPECT_EQ(last.row(), 2);

    // The frame the persistent index follows is back at row 2 and is one of the two removed.
    stack->push(new RemoveFramesCommand(document.get(), {0, 2}));
    ASSERT_EQ(removed.count(), 2);
    // The higher row is removed first, so row 0 keeps its number for the second removal.
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(removed[1][1].toInt(), 0);
    EXPECT_FALSE(last.isValid());
    // The undo re-inserts in ascending order, so each inserted row number is already its final
    // position: 0, then 2.
    stack->undo();
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    // No edit fell back to a reset, which would drop selections and persistent indexes.
    EXPECT_EQ(reset.count(), 0);

    // Type and interval are no rows.
    stack->push(new ChangePropertiesCommand(document.get(), 1, 100));
    // 2 moves, 2 removals and 2 insertions make 6; a change of type and interval adds no row
    // signal.
    EXPECT_EQ(inserted.count() + removed.count() + moved.count(), 6);
}

} // namespace
} // namespace vistrel::test
