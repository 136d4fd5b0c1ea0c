// Undo and redo of the document window's edits, and the saved state that follows them.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/movierangebar.h"
#include "addpicture/rangeslider.h"
#include "support/testmovies.h"
#include "widgets/propertiesdialog.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <numeric>

namespace vistrel::test {
namespace {

const QString RemoveQuestion = QStringLiteral("Do you really want to delete the selected frames?");
// Every case starts from a document with this many frames, ids 0 to 4 and captions Image1 to
// Image5.
constexpr int LoadedFrames = 5;

class EditorUndoTest : public EditorTest {
public:
    /// Saves under a new name in the temporary folder and returns the file's bytes (empty when not saved).
    QByteArray saveAs(DocumentWindow &window, const QString &name)
    {
        const QString path = dir.filePath(name);
        dialogs.push(path);
        if (!window.saveAs())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    /// Writes a picture of frame id @p id (see frame()) as a BMP file.
    QString writePicture(const QString &name, int id)
    {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(frame(id).save(path, "BMP"));
        return path;
    }

    /// Adds the picture of frame id @p id through the Add Picture dialog.
    void addPicture(DocumentWindow &window, int id)
    {
        dialogs.push(writePicture(QStringLiteral("pic%1.bmp").arg(id), id));
        // The handler applies the picture as soon as the dialog opens, keeping the dialog's own
        // placement.
        whenShown<AddPictureDialog>([](AddPictureDialog *dialog) { dialog->applyButton->click(); });
        window.addPicture();
    }

    /// Sets type (-1: as it is) and interval (-1: as it is) in the Properties dialog and presses OK.
    static void setProperties(DocumentWindow &window, int type, int interval)
    {
        // A value of -1 leaves that field as the dialog showed it, so setProperties(window, -1,
        // -1) presses OK without a change.
        whenShown<PropertiesDialog>([type, interval](PropertiesDialog *dialog) {
            if (type >= 0)
                dialog->typeBox->setCurrentIndex(type);
            if (interval >= 0)
                dialog->intervalField->setValue(interval);
            dialog->okButton->click();
        });
        window.propertiesAction->trigger();
    }

    /// Removes the rows @p rows, answering Yes to the question.
    void removeRows(DocumentWindow &window, const std::vector<int> &rows)
    {
        select(window, rows);
        messages.answers = {true};
        window.removeAction->trigger();
    }

    // For example, firstIds(3) is {0, 1, 2}, the ids writeKbm gives to the first three frames.
    static std::vector<int> firstIds(int count)
    {
        std::vector<int> ids(size_t(count), 0);
        std::iota(ids.begin(), ids.end(), 0);
        return ids;
    }
    // For example, firstCaptions(3) is Image1, Image2 and Image3.
    static QStringList firstCaptions(int count)
    {
        QStringList result;
        for (int i = 1; i <= count; ++i)
            result << QStringLiteral("Image%1").arg(i);
        return result;
    }
};

/// The frames, captions and header values of a document at one moment.
struct Snapshot {
    std::vector<int> ids;
    QStringList captions;
    int typ;
    int interval;
    // The defaulted comparison checks all four fields, so a change to any of them counts as a
    // difference.
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(DocumentWindow &window)
{
    return {EditorTest::frameIds(window), EditorTest::captions(window), window.file()->typ(),
            window.file()->interval()};
}

// gtest calls this when a Snapshot comparison fails, printing ids, captions, type and interval
// instead of raw bytes.
void PrintTo(const Snapshot &s, std::ostream *out)
{
    *out << "ids";
    for (int id : s.ids)
        *out << ' ' << id;
    *out << " captions " << s.captions.join(',').toStdString() << " typ " << s.typ << " interval "
         << s.interval;
}

TEST_F(EditorUndoTest, EveryEditIsUndoneAndRedoneByteForByte)
{
    struct Case {
        const char *name;
        QString text;
        std::function<void(EditorUndoTest &, DocumentWindow &)> edit;
        std::vector<int> ids;
        QStringList captions;
        int typ;
        int interval;
        /// Selection after undo (what the edit had taken away or moved) and after redo.
        std::vector<int> selectedAfterUndo;
        // For "up from the first to the end", undo selects row 0, where the frame returns, and
        // redo selects row 4, where it went.
        std::vector<int> selectedAfterRedo;
    };
    const QStringList loaded = firstCaptions(LoadedFrames);
    const std::vector<Case> cases = {
        {"remove two",
         "Remove Frames",
         [](EditorUndoTest &t, DocumentWindow &w) {
             t.removeRows(w, {1, 3});
         },
         {0, 2, 4},
         {"Image1", "Image3", "Image5"},
         0,
         100,
         {1, 3},
         {0}},
        {"remove all",
         "Remove Frames",
         [](EditorUndoTest &t, DocumentWindow &w) {
             t.removeRows(w, {0, 1, 2, 3, 4});
         },
         {},
         {},
         0,
         100,
         {0, 1, 2, 3, 4},
         {}},
        {"up in the middle",
         "Move Up",
         [](EditorUndoTest &, DocumentWindow &w) {
             select(w, {2});
             w.moveUpAction->trigger();
         },
         {0, 2, 1, 3, 4},
         {"Image1", "Image3", "Image2", "Image4", "Image5"},
         0,
         100,
         {2},
         {1}},
        {"up from the first to the end",
         "Move Up",
         [](EditorUndoTest &, DocumentWindow &w) {
             select(w, {0});
             w.moveUpAction->trigger();
         },
         {1, 2, 3, 4, 0},
         {"Image2", "Image3", "Image4", "Image5", "Image1"},
         0,
         100,
         {0},
         {4}},
        {"down from the last to the start",
         "Move Down",
         [](EditorUndoTest &, DocumentWindow &w) {
             select(w, {4});
             w.moveDownAction->trigger();
         },
         {4, 0, 1, 2, 3},
         {"Image5", "Image1", "Image2", "Image3", "Image4"},
         0,
         100,
         {4},
         {0}},
        {"interval",
         "Change Properties",
         [](EditorUndoTest &, DocumentWindow &w) { setProperties(w, -1, 250); },
         firstIds(LoadedFrames),
         loaded,
         0,
         250,
         {0},
         {0}},
        {"type and interval",
         "Change Properties",
         [](EditorUndoTest &, DocumentWindow &w) { setProperties(w, 1, 40); },
         firstIds(LoadedFrames),
         loaded,
         1,
         40,
         {0},
         {0}},
        {"add a picture",
         "Add Image",
         [](EditorUndoTest &t, DocumentWindow &w) { t.addPicture(w, 9); },
         {0, 1, 2, 3, 4, 9},
         firstCaptions(6),
         0,
         100,
         {0},
         {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = openWindow(writeKbm(QStringLiteral("doc.kbm"), LoadedFrames));
        const Snapshot before = snapshot(*window);
        // A loaded document has type 0 and interval 100, the values every case compares against.
        EXPECT_EQ(before, (Snapshot{firstIds(LoadedFrames), loaded, 0, 100}));
        EXPECT_FALSE(window->undoStack()->canUndo());
        // The bytes saved before the edit are the reference that the undone state must reproduce
        // exactly.
        const QByteArray savedBefore = saveAs(*window, "before.kbm");
        ASSERT_FALSE(savedBefore.isEmpty());

        c.edit(*this, *window);
        const Snapshot edited{c.ids, c.captions, c.typ, c.interval};
        EXPECT_EQ(snapshot(*window), edited);
        // Each edit, including one that changes several frames, must add exactly one step to the
        // undo stack.
        EXPECT_EQ(window->undoStack()->count(), 1);
        EXPECT_EQ(window->undoAction->text(), "Undo " + c.text);
        EXPECT_TRUE(window->undoAction->isEnabled());
        EXPECT_FALSE(window->redoAction->isEnabled());
        // A document without frames cannot be saved; then there is no file to compare.
        const QByteArray savedEdited = c.ids.empty() ? QByteArray() : saveAs(*window, "edited.kbm");
        EXPECT_EQ(savedEdited.isEmpty(), c.ids.empty());
        // For "remove all", the empty result still differs from the non-empty bytes saved before.
        EXPECT_NE(savedEdited, savedBefore);

        window->undoAction->trigger();
        EXPECT_EQ(snapshot(*window), before);
        EXPECT_EQ(selectedRows(*window), c.selectedAfterUndo);
        // The preview shows the frame of the first selected row, or -1 when nothing is selected.
        EXPECT_EQ(previewId(*window),
                  c.selectedAfterUndo.empty() ? -1 : before.ids[size_t(c.selectedAfterUndo[0])]);
        EXPECT_EQ(window->redoAction->text(), "Redo " + c.text);
        // Saving after undo must write the same bytes as before the edit, not only an equal
        // snapshot.
        EXPECT_EQ(saveAs(*window, "undone.kbm"), savedBefore);

        window->redoAction->trigger();
        EXPECT_EQ(snapshot(*window), edited);
        EXPECT_EQ(selectedRows(*window), c.selectedAfterRedo);
        if (!c.selectedAfterRedo.empty()) {
            EXPECT_EQ(previewId(*window), c.ids[size_t(c.selectedAfterRedo[0])]);
            // The counter reads as the 1-based selected row over the frame count; after redoing
            // "add a picture", row 5 of 6 frames gives "6/6".
            EXPECT_EQ(counter(*window),
                      QStringLiteral("%1/%2").arg(c.selectedAfterRedo[0] + 1).arg(c.ids.size()));
            EXPECT_EQ(saveAs(*window, "redone.kbm"), savedEdited);
        } else {
            EXPECT_EQ(counter(*window), "0/0");
        }
        EXPECT_TRUE(window->close());
    }
}

TEST_F(EditorUndoTest, SavedStateFollowsTheHistory)
{
    const QString path = writeKbm("saved.kbm", 3);
    auto window = openWindow(path);
    struct Step {
        const char *name;
        std::function<void()> run;
        bool saved;
    };
    const std::vector<Step> steps = {
        {"remove", [&] { removeRows(*window, {1}); }, false},
        {"undo to the loaded state", [&] { window->undoAction->trigger(); }, true},
        {"redo", [&] { window->redoAction->trigger(); }, false},
        {"save", [&] { EXPECT_TRUE(window->save()); }, true},
        {"undo past the save", [&] { window->undoAction->trigger(); }, false},
        {"redo to the save", [&] { window->redoAction->trigger(); }, true},
        {"undo again", [&] { window->undoAction->trigger(); }, false},
        {"a new edit replaces the saved state",
         [&] {
             select(*window, {1});
             window->moveDownAction->trigger();
         },
         false},
        {"undo the new edit", [&] { window->undoAction->trigger(); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(window->isSaved(), step.saved);
        // Save is enabled only while the document is unsaved, whereas Save As stays enabled at
        // every step.
        EXPECT_EQ(window->saveAction->isEnabled(), !step.saved);
        EXPECT_TRUE(window->saveAsAction->isEnabled());
    }
    // Undoing writes nothing: the file holds what the save wrote, two frames.
    EXPECT_EQ(fileIds(path), std::vector<int>({0, 2}));
    EXPECT_NE(fileIds(path), frameIds(*window));

    // Undone back to what is on disk: closing asks nothing and leaves the file as it was.
    const QString secondPath = writeKbm("second.kbm", 3);
    QFile secondFile(secondPath);
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    // The original bytes are read before the window opens, so the final comparison shows that
    // closing wrote nothing.
    const QByteArray secondBytes = secondFile.readAll();
    secondFile.close();
    auto second = openWindow(secondPath);
    removeRows(*second, {0});
    second->undoAction->trigger();
    messages.clear();
    EXPECT_TRUE(second->close());
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondFile.readAll(), secondBytes);

    // Something unsaved: closing asks.
    messages.answers = {false};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    // The question names the document by its file name.
    EXPECT_EQ(messages.shown[0].text, "Do you want to save changes to saved.kbm?");
}

TEST_F(EditorUndoTest, ANewDocumentUndoneToEmptyIsInTheStateOfANewDocument)
{
    auto window = newWindow();
    addPicture(*window, 7);
    ASSERT_EQ(frameIds(*window), std::vector<int>({7}));
    EXPECT_EQ(window->undoAction->text(), "Undo Add Image");

    // Undoing the only step must return the window to the state of a new document: no frames,
    // counter 0/0, no preview, not saved and the frame actions disabled.
    window->undoAction->trigger();
    EXPECT_TRUE(frameIds(*window).empty());
    EXPECT_TRUE(captions(*window).isEmpty());
    EXPECT_EQ(counter(*window), "0/0");
    EXPECT_TRUE(window->frameView->image().isNull());
    EXPECT_FALSE(window->isSaved());
    for (QAction *action :
         {window->saveAction, window->saveAsAction, window->playAction, window->removeAction,
          window->exportAction, window->moveUpAction, window->moveDownAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    messages.clear();

    window->redoAction->trigger();
    EXPECT_EQ(frameIds(*window), std::vector<int>({7}));
    EXPECT_EQ(captions(*window), QStringList({"Image1"}));
    // Redo selects the restored frame, so the preview shows id 7 again.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({0}));
    EXPECT_EQ(previewId(*window), 7);
    for (QAction *action : {window->saveAction, window->saveAsAction, window->playAction,
                            window->removeAction, window->exportAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    // Undone to empty again: nothing to ask about on closing.
    window->undoAction->trigger();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
}

TEST_F(EditorUndoTest, AMovieRangeIsOneStep)
{
    MovieOptions options;
    options.frames = 10;
    options.width = 64;
    options.height = 48;
    const QString movie = TestMovies::makeMovie(dir.path(), "range.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    auto window = openWindow(writeKbm("three.kbm", 3));
    dialogs.push(movie);
    whenShown<AddPictureDialog>([](AddPictureDialog *dialog) {
        dialog->movieBar->slider->setValue(1);
        dialog->movieBar->setInButton->click();
        dialog->movieBar->slider->setValue(5);
        // In at frame 1 and out at frame 5 give 5 frames, so the three loaded frames grow to 8.
        dialog->movieBar->setOutButton->click();
        dialog->applyButton->click();
    });
    window->addMovieFrames();
    ASSERT_EQ(window->file()->frames().count(), 8);
    std::vector<QImage> added;
    // The added frames, at rows 3 to 7, are kept so that they can be compared with the frames that
    // redo brings back.
    for (int i = 3; i < 8; ++i)
        added.push_back(window->file()->frames().at(i));
    const QStringList addedCaptions = captions(*window);
    EXPECT_EQ(window->undoStack()->count(), 1);
    EXPECT_EQ(window->undoAction->text(), "Undo Add Frames");

    window->undoAction->trigger();
    EXPECT_EQ(frameIds(*window), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(captions(*window), firstCaptions(3));
    // Undo returns to the loaded state, which counts as saved.
    EXPECT_TRUE(window->isSaved());

    window->redoAction->trigger();
    ASSERT_EQ(window->file()->frames().count(), 8);
    EXPECT_EQ(captions(*window), addedCaptions);
    // After redo the last added row, 7, is selected.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({7}));
    for (int i = 3; i < 8; ++i) {
        const QImage &frame = window->file()->frames().at(i);
        EXPECT_EQ(frame, added[size_t(i - 3)]) << i;
        // The history hands back the very frames it kept, not copies of them.
        EXPECT_EQ(frame.constBits(), added[size_t(i - 3)].constBits()) << i;
    }
}

TEST_F(EditorUndoTest, RemovedFramesComeBackWithoutBeingCopied)
{
    auto window = openWindow(writeKbm("shared.kbm", 4));
    std::vector<const uchar *> bits;
    // Pixel buffer addresses are recorded before the removal so that they can be compared after
    // undo.
    for (int i = 0; i < 4; ++i)
        bits.push_back(window->file()->frames().at(i).constBits());
    removeRows(*window, {0, 2, 3});
    window->undoAction->trigger();
    ASSERT_EQ(frameIds(*window), firstIds(4));
    // Equal addresses show that undo put back the same image data and did not copy it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->file()->frames().at(i).constBits(), bits[size_t(i)]) << i;
}

TEST_F(EditorUndoTest, UndoDuringPlaybackStopsItFirst)
{
    auto window = openWindow(writeKbm("playing.kbm", 4));
    // Rows 1 and 2 are removed so that undo has frames to put back while playback is running.
    removeRows(*window, {1, 2});
    window->playAction->trigger();
    ASSERT_TRUE(window->isPlaying());
    window->undoAction->trigger();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(window->playbackTimer->isActive());
    EXPECT_EQ(frameIds(*window), firstIds(4));
    // Undo must stop playback before changing the frames, and the restored rows come back selected
    // in a list that again allows extended selection.
    EXPECT_EQ(selectedRows(*window), std::vector<int>({1, 2}));
    EXPECT_TRUE(window->frameList->isEnabled());
    EXPECT_EQ(window->frameList->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Properties do not touch the frames: undoing them leaves playback running.
    setProperties(*window, -1, 300);
    window->playAction->trigger();
    window->undoAction->trigger();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_EQ(window->file()->interval(), 100);
    // Stopping here leaves no running timer behind when the window is destroyed.
    window->stopAction->trigger();
}

TEST_F(EditorUndoTest, EditsThatChangeNothingLeaveNoStep)
{
    auto window = openWindow(writeKbm("nothing.kbm", 1));
    // An unchanged Properties dialog, Move Up on the only frame and a removal with no selection
    // must each leave the undo stack empty.
    setProperties(*window, -1, -1);
    select(*window, {0});
    window->moveUpAction->trigger();
    frameList(*window)->clearSelection();
    // Remove is off without a selection; Delete in the list still reaches the command.
    QTest::keyClick(frameList(*window), Qt::Key_Delete);
    // With no step added, the document stays saved and Undo stays disabled.
    EXPECT_EQ(window->undoStack()->count(), 0);
    EXPECT_TRUE(window->isSaved());
    EXPECT_FALSE(window->undoAction->isEnabled());
}

TEST_F(EditorUndoTest, PopUpMenuOffersUndoRedoAndDeviceColours)
{
    auto window = newWindow();
    const QList<QAction *> popup = window->frameMenu->actions();
    // The popup holds 16 entries; rows 9 to 15 are the two export actions, a separator, Undo,
    // Redo, a separator and Device Colours.
    ASSERT_EQ(popup.size(), 16);
    EXPECT_EQ(popup[9], window->exportAction);
    EXPECT_EQ(popup[10], window->exportAnimationAction);
    EXPECT_TRUE(popup[11]->isSeparator());
    EXPECT_EQ(popup[12], window->undoAction);
    EXPECT_EQ(popup[13], window->redoAction);
    EXPECT_TRUE(popup[14]->isSeparator());
    EXPECT_EQ(popup[15], window->deviceColoursAction);
    // With an empty undo stack, Undo and Redo carry their plain texts with no command name and are
    // disabled.
    EXPECT_EQ(window->undoAction->text(), "Undo");
    EXPECT_EQ(window->redoAction->text(), "Redo");
    EXPECT_FALSE(window->undoAction->isEnabled());
    EXPECT_FALSE(window->redoAction->isEnabled());
}

} // namespace
} // namespace vistrel::test
