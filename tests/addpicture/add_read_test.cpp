// Reading the picture for the Add Picture dialog: once, reduced as far as its
// first placement allows and finer when a placement needs more; a large one
// behind a progress window that follows its rows (or shows a busy bar) and
// whose Cancel keeps nothing.

#include "addpicture/addfixture.h"
#include "imaging/framecapture.h"
#include "support/dialogwatch.h"
#include "support/testpng.h"
#include "widgets/progresswindow.h"

#include <QProgressBar>
#include <QTimer>

#include <functional>

namespace vistrel::test {
namespace {

/// Sides of a picture just above the size read behind a progress window.
constexpr int LargeSide = 4100;
static_assert(qint64(LargeSide) * LargeSide > LargePicturePixels);

/// What the progress window of a read showed when the test acted on it.
struct ReadProgressSeen {
    bool shown = false;
    bool cancellable = false;
    int maximum = -1;
    int value = -1;
};

/**
 * Watches for the progress window of a read; once @p ready holds for it, notes
 * its bar in @p seen and presses Cancel when @p cancel, else only notes it.
 */
void watchReadProgress(std::function<bool(ProgressWindow *)> ready, bool cancel, ReadProgressSeen *seen)
{
    whenShown<ProgressWindow>([ready, cancel, seen](ProgressWindow *progress) {
        seen->shown = true;
        seen->cancellable = progress->isCancellable() && progress->cancelButton->isVisible();
        auto *poll = new QTimer(progress);
        QObject::connect(poll, &QTimer::timeout, progress, [=] {
            if (!ready(progress))
                return;
            poll->stop();
            seen->maximum = progress->progressBar->maximum();
            seen->value = progress->progressBar->value();
            if (cancel)
                QTest::mouseClick(progress->cancelButton, Qt::LeftButton);
        });
        poll->start(1);
    });
}

bool anyReadProgressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<ProgressWindow *>(widget))
            return true;
    return false;
}

TEST_F(AddDialogTest, ALargePictureIsReadBehindAProgressWindowWhoseCancelKeepsNothing)
{
    const auto writeFile = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    };
    // A 16-bit PNG reports its rows; Qt's BMP reader does not, so its bar is busy.
    const QString png = writeFile("large16.png", blackPng(LargeSide, LargeSide, 16, 2, 1));
    QImage bitmap(LargeSide, LargeSide, QImage::Format_Grayscale8);
    bitmap.fill(90);
    const QString bmp = save("large.bmp", bitmap);
    const auto rowsShown = [](ProgressWindow *p) {
        return p->progressBar->maximum() > 0 && p->progressBar->value() > 0;
    };
    const auto busy = [](ProgressWindow *p) { return p->progressBar->maximum() == 0; };
    struct Case {
        QString path;
        std::function<bool(ProgressWindow *)> ready;
        bool rows;
    };
    const Case cases[] = {{png, rowsShown, true}, {bmp, busy, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ReadProgressSeen seen;
        watchReadProgress(c.ready, true, &seen);
        dialogs.push(c.path);
        const ChosenPicture chosen = choosePicture(nullptr, QSize(TW, TH));
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.cancellable);
        if (c.rows) {
            // Part of the rows, on a bar with an end.
            EXPECT_GT(seen.maximum, 0);
            EXPECT_GT(seen.value, 0);
            EXPECT_LT(seen.value, seen.maximum);
        } else {
            EXPECT_EQ(seen.maximum, 0);
        }
        // Cancelled: no picture and no message, as when the file dialog is cancelled.
        EXPECT_EQ(chosen.path, c.path);
        EXPECT_TRUE(chosen.picture.isNull());
        EXPECT_TRUE(chosen.error.isEmpty()) << chosen.error.toStdString();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(anyReadProgressWindow());
    }

    // Left to run, the rows reach the end and the picture is there, decoded once at 8 bits.
    // Whether the bar moves before the read ends depends on the machine's load (the window
    // looks at the rows every few milliseconds); the cancelled read above saw the rows.
    ReadProgressSeen seen;
    watchReadProgress(rowsShown, false, &seen);
    dialogs.push(png);
    const ChosenPicture chosen = choosePicture(nullptr, QSize(TW, TH));
    EXPECT_TRUE(seen.shown);
    ASSERT_EQ(chosen.picture.size(), QSize(LargeSide, LargeSide));
    EXPECT_EQ(chosen.picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(chosen.fullSize, QSize(LargeSide, LargeSide));
    EXPECT_FALSE(anyReadProgressWindow());
}

TEST_F(AddDialogTest, APhotoIsReadOnceReducedForTheFrameAndFinerWhenPlacedLarger)
{
    const QString jpeg = dir.filePath("wide.jpg");
    ASSERT_TRUE(patternPicture(2048, 512).save(jpeg, "jpeg", 95));
    const QSize frameSize(TW, TH);
    const auto captured = [&](const QImage &source, QRect placement) {
        return FrameCapture::capture(source, placement, frameSize, Dithering::None).frame();
    };

    // At the frame's size the photo is read at 1/4; the dialog and Apply share those pixels.
    dialogs.push(jpeg);
    const ChosenPicture chosen = choosePicture(nullptr, frameSize);
    EXPECT_FALSE(anyReadProgressWindow());
    ASSERT_EQ(chosen.picture.size(), QSize(512, 128));
    EXPECT_EQ(chosen.fullSize, QSize(2048, 512));
    AddPictureDialog &d = openChosen(chosen);
    EXPECT_EQ(d.sourceFullSize(), QSize(2048, 512));
    auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), captured(chosen.picture, QRect(QPoint(), frameSize)));

    // Placed at its own size, it is cut from a full decode, as the rule for reductions asks.
    const QImage full = loadPictureFile(jpeg);
    openChosen(chosen);
    setFields(-300, -100, 2048, 512);
    EXPECT_EQ(dialog->sourcePicture.size(), QSize(2048, 512));
    frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), captured(full, QRect(-300, -100, 2048, 512)));

    // Original Size is the photo's own size, not that of the reduced pixels.
    openChosen(chosen);
    dialog->marks()->originalSizeItem()->trigger();
    EXPECT_EQ(dialog->placement().size(), QSize(2048, 512));
}

} // namespace
} // namespace vistrel::test
