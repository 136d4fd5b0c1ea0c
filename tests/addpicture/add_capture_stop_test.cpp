// Capturing a movie range: the memory it needs is checked and named before it starts, and the
// user can stop it, which keeps nothing.

#include "addpicture/addfixture.h"
#include "imaging/capturememory.h"
#include "support/dialogwatch.h"
#include "widgets/progresswindow.h"

#include <QCloseEvent>

namespace vistrel::test {
namespace {

/// How a user stops a capture.
enum class StopBy { CancelButton, EscapeOnProgress, EscapeOnDialog, CloseBox };

/// Notes the progress window's position as the window hides (the capture's last step).
class HidePosition : public QObject {
public:
    explicit HidePosition(ProgressWindow *progress) : progress(progress)
    {
        progress->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == progress && event->type() == QEvent::Hide)
            position = progress->getPosition();
        return false;
    }
    ProgressWindow *progress;
    int position = -1;
};

TEST_F(AddDialogTest, ARangeCaptureStopsAtOnceAndKeepsNothing)
{
    constexpr int Frames = 60;
    AddPictureDialog &d = openMovie(Frames);
    d.movieBar->slider->setValue(Frames - 1);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);

    for (const StopBy way :
         {StopBy::CancelButton, StopBy::EscapeOnProgress, StopBy::EscapeOnDialog, StopBy::CloseBox}) {
        SCOPED_TRACE(int(way));
        d.setResult(QDialog::Rejected);
        bool cancellable = false;
        int positionAtStop = -1;
        std::unique_ptr<HidePosition> hidden;
        whenShown<ProgressWindow>([&](ProgressWindow *progress) {
            cancellable = progress->isCancellable() && progress->cancelButton->isVisible() &&
                          (progress->windowFlags() & Qt::WindowCloseButtonHint);
            hidden = std::make_unique<HidePosition>(progress);
            positionAtStop = progress->getPosition();
            switch (way) {
            case StopBy::CancelButton:
                QTest::mouseClick(progress->cancelButton, Qt::LeftButton);
                break;
            case StopBy::EscapeOnProgress:
                QTest::keyClick(progress, Qt::Key_Escape);
                break;
            case StopBy::EscapeOnDialog:
                QTest::keyClick(&d, Qt::Key_Escape);
                break;
            case StopBy::CloseBox: {
                // What the window's close box sends.
                QCloseEvent close;
                QSpontaneKeyEvent::setSpontaneous(&close);
                QApplication::instance()->notify(progress, &close);
                break;
            }
            }
        });
        QTest::mouseClick(d.applyButton, Qt::LeftButton);
        EXPECT_TRUE(cancellable);
        ASSERT_TRUE(hidden);
        // The capture ended at the next step after the stop, before decoding its frame.
        EXPECT_LE(hidden->position, positionAtStop + 1);
        EXPECT_LT(hidden->position, Frames);
        EXPECT_EQ(d.takeFrames(), nullptr);
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(';').toStdString();
        // The dialog stays open and usable, the progress window is gone.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.isEnabled());
        EXPECT_NE(d.result(), QDialog::Accepted);
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<ProgressWindow *>(widget), nullptr);
    }
    // Left alone, the same range is captured whole.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), range(0, Frames - 1));
}

TEST_F(AddDialogTest, ARangeThatDoesNotFitInTheMemoryIsRefused)
{
    AddPictureDialog &d = openMovie(30);
    d.movieBar->slider->setValue(29);
    QTest::mouseClick(d.movieBar->setOutButton, Qt::LeftButton);
    const qint64 needed = CaptureMemory::bytesFor(30, QSize(TW, TH));
    // 30 frames of 256 x 64 take about 2 MB.
    EXPECT_EQ(CaptureMemory::megabytes(needed), 2);

    d.setResult(QDialog::Rejected);
    d.setCaptureMemory(CaptureMemory(needed - 1));
    QTest::mouseClick(d.applyButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].text, "Not enough memory for 30 frames (about 2 MB)!");
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.takeFrames(), nullptr);

    // Exactly the memory needed is enough.
    messages.clear();
    d.setCaptureMemory(CaptureMemory(needed));
    const auto frames = apply();
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->count(), 30);
}

} // namespace
} // namespace vistrel::test
