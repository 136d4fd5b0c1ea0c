// The document and its undo commands: each edit done, undone and redone on a real document,
// captions, the saved state and the signals that tell each change.

#include "document/documentfixture.h"

#include "document/addframescommand.h"
#include "document/changepropertiescommand.h"
#include "document/moveframecommand.h"
#include "document/removeframescommand.h"

#include <QRegularExpression>
#include <QUndoStack>

#include <functional>

namespace vistrel::test {
namespace {

// A document loaded with this many frames is expected to have the ids and captions below, and
// every undo in the first test returns to them.
constexpr int LoadedFrames = 5;
const QStringList LoadedCaptions = {"Image1", "Image2", "Image3", "Image4", "Image5"};
const std::vector<int> LoadedIds = {0, 1, 2, 3, 4};

/// Every signal of a document as one line of text each, in the order they came.
class SignalLog {
public:
    // Each connected lambda appends one line. The documents live on the test's thread, so the
    // lines come in the order the signals are emitted.
    explicit SignalLog(KbmDocument &document)
    {
        QObject::connect(&document, &KbmDocument::framesAboutToChange, [this] { lines << "about"; });
        QObject::connect(&document, &KbmDocument::framesInserted, [this](int first, int last) {
            lines << QStringLiteral("inserted %1 %2").arg(first).arg(last);
        });
        QObject::connect(&document, &KbmDocument::framesRemoved, [this](int first, int last) {
            lines << QStringLiteral("removed %1 %2").arg(first).arg(last);
        });
        QObject::connect(&document, &KbmDocument::frameMoved, [this](int from, int to) {
            lines << QStringLiteral("moved %1 %2").arg(from).arg(to);
        });
        QObject::connect(&document, &KbmDocument::propertiesChanged, [this] { lines << "properties"; });
        QObject::connect(&document, &KbmDocument::changed, [this] { lines << "changed"; });
        QObject::connect(&document, &KbmDocument::savedChanged,
                         [this](bool saved) { lines << (saved ? "saved" : "unsaved"); });
        // Rows are joined with commas and no spaces: rows {1, 3} give "select [1,3]", and no rows
        // give "select []".
        QObject::connect(&document, &KbmDocument::selectionRequested, [this](const QList<int> &rows) {
            QStringList numbers;
            for (int row : rows)
                numbers << QString::number(row);
            lines << "select [" + numbers.join(',') + "]";
        });
    }
    /// The lines since the last call.
    QStringList take() { return std::exchange(lines, {}); }

private:
    // Lines logged since the last take; take hands them over and leaves the list empty.
    QStringList lines;
};

// One undo command together with the document state expected after it is redone. Undoing must
// always return to the loaded five frames, type 0 and interval 100.
struct CommandCase {
    const char *name;
    std::function<QUndoCommand *(KbmDocument *)> make;
    QString text;
    std::vector<int> ids;
    QStringList captions;
    int type;
    int interval;
    // These lists leave out the saved or unsaved line, which the loop appends because it depends
    // on moving away from or back to the clean state.
    QStringList redoSignals;
    QStringList undoSignals;
};

using DocumentCommandsTest = DocumentTest;

// For every command: push, undo, then redo, checking ids, captions, properties, the caption on the
// stack and the exact signal sequence. A redone document that still has frames is then saved and
// read back.
TEST_F(DocumentCommandsTest, EveryCommandIsDoneUndoneAndRedone)
{
    const std::vector<CommandCase> cases = {
        {"add a picture",
         [](KbmDocument *d) { return new AddFramesCommand(d, {frame(9)}, {2}, "Add Image"); },
         "Add Image",
         {0, 1, 2, 3, 4, 9},
         LoadedCaptions + QStringList{"Image6"},
         0,
         100,
         {"about", "inserted 5 5", "changed", "select [5]"},
         {"about", "removed 5 5", "changed", "select [2]"}},
        {"add three frames",
         [](KbmDocument *d) {
             // With three frames added, redo inserts them one at a time and selects the last new
             // row, 7. Undo removes them in reverse order and restores the selection that was
             // passed in, which here is empty.
             return new AddFramesCommand(d, {frame(7), frame(8), frame(9)}, {}, "Add Frames");
         },
         "Add Frames",
         {0, 1, 2, 3, 4, 7, 8, 9},
         LoadedCaptions + QStringList{"Image6", "Image7", "Image8"},
         0,
         100,
         {"about", "inserted 5 5", "inserted 6 6", "inserted 7 7", "changed", "select [7]"},
         {"about", "removed 7 7", "removed 6 6", "removed 5 5", "changed", "select []"}},
        {"remove two",
         [](KbmDocument *d) {
             // The rows are given out of order. Redo removes the higher row first (3, then 1), so
             // the lower index still points at the same frame. Undo inserts them back in ascending
             // order and selects the restored rows.
             return new RemoveFramesCommand(d, {3, 1});
         },
         "Remove Frames",
         {0, 2, 4},
         {"Image1", "Image3", "Image5"},
         0,
         100,
         {"about", "removed 3 3", "removed 1 1", "changed", "select []"},
         {"about", "inserted 1 1", "inserted 3 3", "changed", "select [1,3]"}},
        {"remove all",
         [](KbmDocument *d) {
             // Removing every frame leaves an empty document, so the save and read-back below is
             // skipped for this case.
             return new RemoveFramesCommand(d, {0, 1, 2, 3, 4});
         },
         "Remove Frames",
         {},
         {},
         0,
         100,
         {"about", "removed 4 4", "removed 3 3", "removed 2 2", "removed 1 1", "removed 0 0", "changed",
          "select []"},
         {"about", "inserted 0 0", "inserted 1 1", "inserted 2 2", "inserted 3 3", "inserted 4 4", "changed",
          "select [0,1,2,3,4]"}},
        {"up in the middle",
         [](KbmDocument *d) { return new MoveFrameCommand(d, 2, 1, "Move Up"); },
         "Move Up",
         {0, 2, 1, 3, 4},
         {"Image1", "Image3", "Image2", "Image4", "Image5"},
         0,
         100,
         {"about", "moved 2 1", "changed", "select [1]"},
         {"about", "moved 1 2", "changed", "select [2]"}},
        {"up from the first to the end",
         [](KbmDocument *d) { return new MoveFrameCommand(d, 0, 4, "Move Up"); },
         "Move Up",
         {1, 2, 3, 4, 0},
         {"Image2", "Image3", "Image4", "Image5", "Image1"},
         0,
         100,
         {"about", "moved 0 4", "changed", "select [4]"},
         {"about", "moved 4 0", "changed", "select [0]"}},
        {"down from the last to the start",
         [](KbmDocument *d) { return new MoveFrameCommand(d, 4, 0, "Move Down"); },
         "Move Down",
         {4, 0, 1, 2, 3},
         {"Image5", "Image1", "Image2", "Image3", "Image4"},
         0,
         100,
         {"about", "moved 4 0", "changed", "select [0]"},
         {"about", "moved 0 4", "changed", "select [4]"}},
        {"type and interval",
         [](KbmDocument *d) { return new ChangePropertiesCommand(d, 1, 40); },
         "Change Properties",
         LoadedIds,
         LoadedCaptions,
         1,
         40,
         {"properties", "changed"},
         {"properties", "changed"}},
        {"interval only",
         [](KbmDocument *d) { return new ChangePropertiesCommand(d, 0, 65535); },
         "Change Properties",
         LoadedIds,
         LoadedCaptions,
         0,
         65535,
         {"properties", "changed"},
         {"properties", "changed"}},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document, so no case depends on what an earlier one left behind.
        auto document = loaded(LoadedFrames);
        QUndoStack *stack = document->undoStack();
        ASSERT_TRUE(document->isSaved());
        SignalLog log(*document);

        // QUndoStack::push runs the command's redo at once, so the document has already changed
        // when push returns.
        stack->push(c.make(document.get()));
        EXPECT_EQ(ids(*document), c.ids);
        EXPECT_EQ(captions(*document), c.captions);
        EXPECT_EQ(document->type(), c.type);
        EXPECT_EQ(document->interval(), c.interval);
        EXPECT_EQ(stack->undoText(), c.text);
        // The first change away from the clean state adds "unsaved" after the command's own
        // signals.
        EXPECT_EQ(log.take(), c.redoSignals + QStringList{"unsaved"});
        EXPECT_FALSE(document->isSaved());

        // Undoing returns to the clean index, so "saved" follows the command's undo signals.
        stack->undo();
        EXPECT_EQ(ids(*document), LoadedIds);
        EXPECT_EQ(captions(*document), LoadedCaptions);
        EXPECT_EQ(document->type(), 0);
        EXPECT_EQ(document->interval(), 100);
        EXPECT_EQ(stack->redoText(), c.text);
        EXPECT_EQ(log.take(), c.undoSignals + QStringList{"saved"});
        EXPECT_TRUE(document->isSaved());

        stack->redo();
        EXPECT_EQ(ids(*document), c.ids);
        EXPECT_EQ(captions(*document), c.captions);
        EXPECT_EQ(log.take(), c.redoSignals + QStringList{"unsaved"});

        // What the redone document writes is what a fresh document reads back.
        if (c.ids.empty())
            continue;
        const QString path = dir.filePath("redone.kbm");
        ASSERT_TRUE(document->save(path));
        EXPECT_TRUE(document->isSaved());
        // A separate document reads the file, so what is checked is only what the file carries.
        KbmDocument reread;
        ASSERT_TRUE(reread.load(path));
        EXPECT_EQ(ids(reread), c.ids);
        EXPECT_EQ(reread.type(), c.type);
        EXPECT_EQ(reread.interval(), c.interval);
    }
    // The fixture records every message shown; none of the cases may bring up one.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

// Captions follow their frames through moves, removals and undo, and an existing frame's caption
// never changes.
TEST_F(DocumentCommandsTest, CaptionsTravelWithTheirFramesAndAreNeverRenumbered)
{
    auto document = loaded(4);
    QUndoStack *stack = document->undoStack();
    struct Step {
        const char *name;
        std::function<QUndoCommand *()> make;
        std::vector<int> ids;
        QStringList captions;
    };
    const std::vector<Step> steps = {
        {"first to the end",
         [&] { return new MoveFrameCommand(document.get(), 0, 3, "Move Up"); },
         {1, 2, 3, 0},
         {"Image2", "Image3", "Image4", "Image1"}},
        {"remove the second",
         [&] { return new RemoveFramesCommand(document.get(), {1}); },
         {1, 3, 0},
         {"Image2", "Image4", "Image1"}},
        // An appended frame is numbered by the frame count: the number may be taken already.
        {"append one",
         [&] { return new AddFramesCommand(document.get(), {frame(11)}, {}, "Add Image"); },
         {1, 3, 0, 11},
         {"Image2", "Image4", "Image1", "Image4"}},
        {"last to the start",
         [&] { return new MoveFrameCommand(document.get(), 3, 0, "Move Down"); },
         {11, 1, 3, 0},
         {"Image4", "Image2", "Image4", "Image1"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        stack->push(step.make());
        EXPECT_EQ(ids(*document), step.ids);
        EXPECT_EQ(captions(*document), step.captions);
    }
    // The walk starts at the step before the last because undoing the last step leaves the state
    // that step produced. Each undo then matches the step before.
    for (auto step = steps.rbegin() + 1; step != steps.rend(); ++step) {
        SCOPED_TRACE(step->name);
        stack->undo();
        EXPECT_EQ(ids(*document), step->ids);
        EXPECT_EQ(captions(*document), step->captions);
    }
    // The last undo takes back the first step and returns to the loaded four frames.
    stack->undo();
    EXPECT_EQ(ids(*document), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(captions(*document), QStringList({"Image1", "Image2", "Image3", "Image4"}));
}

TEST_F(DocumentCommandsTest, FramesAddedOneByOneFormOneStepInAMacro)
{
    auto document = loaded(2);
    QUndoStack *stack = document->undoStack();
    SignalLog log(*document);
    // As the editor adds a movie range: each frame is appended (and selected) as it comes.
    stack->beginMacro("Add Frames");
    QList<int> selection = {0};
    // Each command is given the selection from before it was pushed. The first gets {0}, and each
    // later one gets the row the previous frame was appended at.
    for (int id : {7, 8, 9}) {
        stack->push(new AddFramesCommand(document.get(), {frame(id)}, selection, "Add Frames"));
        selection = {document->frameCount() - 1};
    }
    stack->endMacro();
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), "Add Frames");
    EXPECT_EQ(ids(*document), std::vector<int>({0, 1, 7, 8, 9}));
    // Each new caption takes its number from the frame count plus one: 2, 3 and 4 frames give
    // Image3, Image4 and Image5.
    EXPECT_EQ(captions(*document), QStringList({"Image1", "Image2", "Image3", "Image4", "Image5"}));
    EXPECT_EQ(log.take().filter("select"), QStringList({"select [2]", "select [3]", "select [4]"}));

    // Undoing the macro undoes its commands in reverse order. The first command's undo comes last,
    // so its selection of row 0 is the final request.
    stack->undo();
    EXPECT_EQ(ids(*document), std::vector<int>({0, 1}));
    // The last request is the selection from before the first frame came.
    EXPECT_EQ(log.take().filter("select").last(), "select [0]");
    // Undoing the whole macro returns to the clean state of the freshly loaded document.
    EXPECT_TRUE(document->isSaved());

    stack->redo();
    EXPECT_EQ(ids(*document), std::vector<int>({0, 1, 7, 8, 9}));
    EXPECT_EQ(log.take().filter("select").last(), "select [4]");
}

TEST_F(DocumentCommandsTest, UndoGivesBackTheVeryBitmaps)
{
    auto document = loaded(4);
    std::vector<const uchar *> bits;
    for (int i = 0; i < 4; ++i)
        bits.push_back(document->frame(i).constBits());
    document->undoStack()->push(new RemoveFramesCommand(document.get(), {0, 2, 3}));
    document->undoStack()->undo();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(document->frame(i).constBits(), bits[size_t(i)]) << i;

    // The local image is kept alive, so its buffer can be compared with the frame the document
    // holds after undo and redo.
    const QImage added = frame(8);
    document->undoStack()->push(new AddFramesCommand(document.get(), {added}, {}, "Add Image"));
    document->undoStack()->undo();
    document->undoStack()->redo();
    EXPECT_EQ(document->frame(4).constBits(), added.constBits());
}

TEST_F(DocumentCommandsTest, SavedStateFollowsTheCleanStateOfTheHistory)
{
    KbmDocument document(5);
    SignalLog log(document);
    QUndoStack *stack = document.undoStack();
    const QString path = dir.filePath("saved.kbm");
    struct Step {
        const char *name;
        std::function<void()> run;
        bool saved;
        QStringList savedSignals;
    };
    // A document that was never saved stays unsaved even when undo returns the stack to its start.
    // After a save, the saved state follows the stack's position relative to that save.
    const std::vector<Step> steps = {
        {"a new document", [] {}, false, {}},
        {"add",
         [&] {
             stack->push(new AddFramesCommand(&document, {frame(1), frame(2)}, {}, "Add Frames"));
         },
         false,
         {}},
        {"undone to empty, still never saved", [&] { stack->undo(); }, false, {}},
        {"redo", [&] { stack->redo(); }, false, {}},
        {"save", [&] { ASSERT_TRUE(document.save(path)); }, true, {"saved"}},
        {"move",
         [&] { stack->push(new MoveFrameCommand(&document, 0, 1, "Move Down")); },
         false,
         {"unsaved"}},
        {"undo to the save", [&] { stack->undo(); }, true, {"saved"}},
        {"undo past the save", [&] { stack->undo(); }, false, {"unsaved"}},
        {"redo to the save", [&] { stack->redo(); }, true, {"saved"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(document.isSaved(), step.saved);
        // Only the saved and unsaved lines are kept; the edit signals are checked elsewhere.
        QStringList savedSignals = log.take().filter(QRegularExpression("^(un)?saved$"));
        EXPECT_EQ(savedSignals, step.savedSignals);
    }
    // Two commands remain, the add and the move, because redo does not drop entries from the
    // stack.
    EXPECT_EQ(stack->count(), 2);
}

TEST_F(DocumentCommandsTest, LoadingEmptiesTheHistoryAndNamesEveryFrame)
{
    KbmDocument document(5);
    SignalLog log(document);
    // The test expects the written file to give three frames with an interval of 250.
    ASSERT_TRUE(document.load(writeKbm("three.kbm", 3, 250)));
    EXPECT_EQ(ids(document), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(captions(document), QStringList({"Image1", "Image2", "Image3"}));
    EXPECT_EQ(document.interval(), 250);
    // The next caption counts on from the frame count: three frames give Image4. A row past the
    // end has an empty caption.
    EXPECT_EQ(document.nextCaption(), "Image4");
    EXPECT_EQ(document.caption(3), QString());
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_TRUE(document.isSaved());
    // Loading reports all three frames in a single insertion of rows 0 to 2.
    EXPECT_TRUE(log.take().contains("inserted 0 2"));

    // A file that cannot be read gives no frames and leaves the document unsaved.
    KbmDocument bad(5);
    EXPECT_FALSE(bad.load(dir.filePath("missing.kbm")));
    EXPECT_EQ(bad.frameCount(), 0);
    EXPECT_FALSE(bad.isSaved());
}

// Edits made straight to the file, bypassing the document's own methods, are still reported, each
// as one plain "changed".
TEST_F(DocumentCommandsTest, ChangesPastTheDocumentAreToldAsChanges)
{
    auto document = loaded(2);
    SignalLog log(*document);
    document->file().setInterval(300);
    document->file().frames().remove(1);
    EXPECT_EQ(log.take(), QStringList({"changed", "changed"}));
    // Edits that change nothing tell nothing.
    document->setProperties(0, 300);
    document->moveFrame(0, 0);
    document->removeFrames({5, -1});
    document->insertFrames({});
    EXPECT_TRUE(log.take().isEmpty());
}

} // namespace
} // namespace vistrel::test
