// Opening a movie for the Add frames command: a movie without an index is read
// through behind a progress window; one with an index opens at once.

#include "addpicture/addfixture.h"

#include "widgets/progresswindow.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

namespace vistrel::test {
namespace {

/// Every progress window shown while it lives, with its action text and maximum.
class ProgressWindows : public QObject {
public:
    // Watches the events of every object through the application filter, so progress windows
    // created anywhere are seen.
    ProgressWindows() { qApp->installEventFilter(this); }
    // Removed on destruction, so later tests do not call a filter that no longer exists.
    ~ProgressWindows() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window is recorded when it is shown, with its action text and maximum; returning false
        // lets the Show go on as usual.
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<ProgressWindow *>(watched))
                shown.emplace_back(window->getActionText(), window->getMax());
        }
        return false;
    }

    std::vector<std::pair<QString, int>> shown;
};

struct OpenCase {
    const char *file;
    MovieCodec codec;
    bool progress;
};

// Runs the open test once for each OpenCase row given below.
class OpenMovieProgressTest : public AddDialogTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenMovieProgressTest, ProgressWindowOnlyForAMovieReadThrough)
{
    MovieOptions options;
    options.codec = GetParam().codec;
    options.frames = 200;
    const QString path = TestMovies::makeMovie(dir.path(), QLatin1String(GetParam().file), options);
    ASSERT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
    dialogs.push(path);
    // Created after the path is queued and before chooseMovie, so only windows from the open
    // itself are recorded.
    ProgressWindows windows;
    const ChosenMovie chosen = chooseMovie(nullptr);
    ASSERT_NE(chosen.reader, nullptr) << messages.texts().join(" | ").toStdString();
    // The reader reports all 200 frames whether or not it read the file through.
    EXPECT_EQ(chosen.reader->frameCount(), options.frames);
    if (GetParam().progress) {
        ASSERT_EQ(windows.shown.size(), 1u);
        EXPECT_EQ(windows.shown[0].first, QStringLiteral("Opening movie..."));
        EXPECT_GT(windows.shown[0].second, 0);
    } else {
        EXPECT_TRUE(windows.shown.empty());
    }
    // The window is gone once the movie is open.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ProgressWindow *>(widget), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

// The .avi and .mp4 files open without a progress window; the .ts and .mkv ones show one.
INSTANTIATE_TEST_SUITE_P(Movies, OpenMovieProgressTest,
                         testing::Values(OpenCase{"indexed.avi", MovieCodec::Mjpeg, false},
                                         OpenCase{"indexed.mp4", MovieCodec::H264, false},
                                         OpenCase{"unindexed.ts", MovieCodec::H264, true},
                                         OpenCase{"unindexed.mkv", MovieCodec::Mjpeg, true}));

TEST_F(AddDialogTest, AMovieThatCannotBeOpenedShowsTheReadersErrorBox)
{
    const QString path = dir.filePath(QStringLiteral("words.avi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under an .avi name: the reader fails, and its error box is the only message.
    file.write("not a movie, only words\n");
    file.close();
    dialogs.push(path);
    EXPECT_EQ(chooseMovie(nullptr).reader, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Could not load avi (bad format)."));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_FALSE(messages.shown[0].question);
}

} // namespace
} // namespace vistrel::test
