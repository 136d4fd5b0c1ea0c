// A movie range across frames that cannot be decoded: one message naming them, and the range
// added without them only when the user says so.

#include "addfixture.h"

namespace vistrel::test {
namespace {

class AddDamagedTest : public AddDialogTest {
protected:
    /// The dialog on a 30-frame movie whose frames @p damaged hold only zeros.
    AddPictureDialog &openDamaged(const std::vector<int> &damaged)
    {
        // Each case builds its own 30-frame movie, so every pass starts from an undamaged file.
        MovieOptions options;
        options.frames = 30;
        QString path = TestMovies::makeMovie(dir.path(), QStringLiteral("whole.avi"), options);
        EXPECT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        // Each copy is made from the previous one with one more frame zeroed, so the last path has
        // every listed frame damaged; for {5, 6, 8} the copies are damaged5, then damaged6 from
        // it, then damaged8.
        for (const int frame : damaged) {
            path = TestMovies::makeDamagedAviCopy(path, dir.path(),
                                                  QStringLiteral("damaged%1.avi").arg(frame), frame);
            EXPECT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        }
        // The informative texts checked below name this path, the last damaged copy.
        moviePath = path;
        return openMovieFile();
    }

    // Sets the in point before the out point, each by moving the slider and clicking the bar's
    // button.
    void setRange(int in, int out)
    {
        dialog->movieBar->slider->setValue(in);
        QTest::mouseClick(dialog->movieBar->setInButton, Qt::LeftButton);
        dialog->movieBar->slider->setValue(out);
        QTest::mouseClick(dialog->movieBar->setOutButton, Qt::LeftButton);
    }
};

TEST_F(AddDamagedTest, UndecodableFramesAreNamedOnceAndAddedOnlyWithoutThem)
{
    struct Case {
        const char *name;
        std::vector<int> damaged;
        int in, out;
        std::optional<bool> answer; // the answer to the question; none when no question comes
        QString text;               // the one message shown
        std::vector<int> added;     // empty: nothing added
    };
    // Frames 3 to 12 without 5, 6 and 8 are seven frames, the count the question names.
    const std::vector<int> withoutThem = {3, 4, 7, 9, 10, 11, 12};
    const Case cases[] = {
        {"No leaves the range out",
         {5, 6, 8},
         3,
         12,
         false,
         QStringLiteral("Frames 5, 6 and 8 could not be decoded. Add the other 7 frames without them?"),
         {}},
        {"Yes adds the others",
         {5, 6, 8},
         3,
         12,
         true,
         QStringLiteral("Frames 5, 6 and 8 could not be decoded. Add the other 7 frames without them?"),
         withoutThem},
        {"one frame",
         {5},
         4,
         6,
         true,
         QStringLiteral("Frame 5 could not be decoded. Add the other 2 frames without it?"),
         {4, 6}},
        {"nothing decodable", {5}, 5, 5, std::nullopt, QStringLiteral("Could not get desired frame!"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddPictureDialog &d = openDamaged(c.damaged);
        setRange(c.in, c.out);
        messages.clear();
        // An answer is queued only when a question is expected; the last case's range holds only
        // its damaged frame, so it gets an error instead.
        if (c.answer)
            messages.answers.push_back(*c.answer);
        const auto frames = apply();
        ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages.shown[0].text, c.text);
        // An error names the frame and the movie in its informative text, while a question shows
        // the movie path alone.
        if (!c.answer) {
            EXPECT_EQ(messages.shown[0].informativeText,
                      QStringLiteral("Frame 5 of %1 could not be decoded.").arg(moviePath));
        } else {
            EXPECT_EQ(messages.shown[0].informativeText, moviePath);
        }
        if (c.added.empty()) {
            EXPECT_EQ(frames, nullptr);
        } else {
            ASSERT_NE(frames, nullptr);
            EXPECT_EQ(indexesOf(*frames), c.added);
        }
        // The dialog ends accepted in every case, even when nothing is added.
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The dialog goes before the movie it reads, and the next case opens a new file.
        dialog.reset();
        movie.reset();
    }
}

} // namespace
} // namespace vistrel::test
