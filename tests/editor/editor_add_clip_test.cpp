// Adding a movie range with the document's interval and type set from the clip: one step with
// the frames, undone and redone with them.

#include "editor/editorfixture.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/framechoicepanel.h"
#include "addpicture/movierangebar.h"
#include "addpicture/rangeslider.h"
#include "support/testmovies.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUndoStack>

namespace vistrel::test {
namespace {

using EditorAddClipTest = EditorTest;

TEST_F(EditorAddClipTest, TheIntervalAndTheTypeFollowAndUndoWithTheFrames)
{
    MovieOptions options;
    options.frames = 12;
    const QString movie = TestMovies::makeMovie(dir.path(), "clip.avi", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    struct ClipCase {
        const char *name;
        bool setInterval, setType;
        int interval, type;
    } const cases[] = {
        {"both", true, true, 200, 1},
        {"the interval only", true, false, 200, 0},
        {"the type only", false, true, 100, 1},
        {"neither", false, false, 100, 0},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = openWindow(writeKbm("three.kbm", 3));
        ASSERT_EQ(window->file()->typ(), 0);
        ASSERT_EQ(window->file()->interval(), 100);
        dialogs.push(movie);
        whenShown<AddPictureDialog>([&](AddPictureDialog *dialog) {
            FrameChoicePanel *panel = dialog->movieBar->choicePanel;
            // Out is set before In, at 10 and then 0, so the range ends up as 0..10.
            dialog->movieBar->slider->setValue(10);
            dialog->movieBar->setOutButton->click();
            dialog->movieBar->slider->setValue(0);
            dialog->movieBar->setInButton->click();
            // Taking every 5th frame of 0..10 appends movie frames 0, 5 and 10, which gives 6
            // frames in all after redo.
            panel->everyNthButton->click();
            panel->stepField->setValue(5);
            panel->setIntervalBox->setChecked(c.setInterval);
            panel->setMovieTypeBox->setChecked(c.setType);
            dialog->applyButton->click();
        });
        window->addMovieFrames();
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
        std::vector<int> indexes;
        // Starts at 3 to skip the frames that came from the document file.
        for (int i = 3; i < window->file()->frames().count(); ++i)
            indexes.push_back(TestMovies::frameIndexOf(window->file()->frames().at(i)));
        EXPECT_EQ(indexes, std::vector<int>({0, 5, 10}));
        EXPECT_EQ(window->file()->interval(), c.interval);
        EXPECT_EQ(window->file()->typ(), c.type);
        // The frames, the interval and the type all go into one undo step.
        EXPECT_EQ(window->undoStack()->count(), 1) << "one step";
        EXPECT_EQ(window->undoAction->text(), "Undo Add Frames");

        // Undo returns the document to 3 frames, 100 and 0 in every case, even in "neither", where
        // nothing but the frames changed.
        window->undoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), 3);
        EXPECT_EQ(window->file()->interval(), 100);
        EXPECT_EQ(window->file()->typ(), 0);
        window->redoAction->trigger();
        EXPECT_EQ(window->file()->frames().count(), 6);
        EXPECT_EQ(window->file()->interval(), c.interval);
        EXPECT_EQ(window->file()->typ(), c.type);
    }
}

} // namespace
} // namespace vistrel::test
