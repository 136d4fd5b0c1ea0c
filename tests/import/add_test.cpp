/*
 * The tests drive the add dialog TfrmAdd on pictures and AVI movies through the globals
 * SourceFileName, AddingPicture and SourceMovie. Each builds the dialog with a 256 x 64 target
 * frame, clicks its controls and compares the captured frames with scaled or cropped copies of the
 * source. The fixture owns a temporary directory, a recorder of message boxes whose answers can be
 * queued, and a queue of file-dialog answers that OpenPictureFile and OpenMovieFile take from; an
 * empty queue acts as a cancel. Movie tests must call OpenMovieFile before building the dialog, so
 * the dialog finds SourceMovie already set.
 */
#include "import/add.h"

#include "avi/Avi.h"
#include "import/cropgeometry.h"
#include "import/imagecontrol.h"
#include "import/marks.h"
#include "import/movierange.h"
#include "import/trackbar.h"
#include "kbm/bitmap32.h"
#include "support/QueuedFileDialogs.h"
#include "support/RecordingMessages.h"
#include "support/TestMovies.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;
using vistrel::test::MovieOptions;
using vistrel::test::TestMovies;

namespace {

// Target frame width; with TH, every expected geometry below derives from it, e.g. the target's
// corner at ((653 - 256) / 2, (476 - 64) / 2) = (198, 206).
constexpr int TW = 256;
constexpr int TH = 64;

/// A picture whose every pixel differs from its neighbours, so any shift or scaling shows.
QImage patternPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red steps by 7 per column and green by 13 per row, so neighbours differ: (1,0) is (7,0,40)
    // and (0,1) is (1,13,40).
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 13 + x / 3) % 256, (x * y + 40) % 256);
    }
    return image;
}

/// A minimal real PCX file (version 5, 8 bits, 3 planes, run-length coded).
QByteArray realPcx(int width, int height)
{
    // A 128-byte PCX header, zero-filled so Xmin, Ymin and the unused fields stay 0; only the
    // fields below are set, by their offsets.
    QByteArray header(128, '\0');
    // Manufacturer byte, then version 5, encoding 1 (run-length) and 8 bits per pixel per plane.
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // Stores a 16-bit field little-endian, low byte first, as PCX requires.
    auto put16 = [&](int at, int value) {
        header[at] = char(value & 0xFF);
        header[at + 1] = char(value >> 8);
    };
    // Xmax and Ymax are inclusive, hence width - 1 and height - 1: an 8 x 4 picture stores 7 and
    // 3.
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    // Three colour planes, each line holding width bytes; the value at 68 is the palette-info
    // field.
    header[65] = 3;
    put16(66, width);
    put16(68, 1);
    QByteArray data = header;
    // Every scanline is written as three plane lines, so height * 3 rows. The byte 0x40 has its
    // top two bits clear, so the decoder reads it as one literal byte, not a run count.
    for (int row = 0; row < height * 3; ++row)
        for (int x = 0; x < width; ++x)
            data.append(char(0x40));
    return data;
}

// Each test gets a fresh directory, message recorder and dialog queue; the globals the dialog
// reads are set by the helpers and reset in TearDown.
class AddDialogTest : public ::testing::Test {
protected:
    // save() and makeMovie() write into dir, so a failed directory stops the test at once.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override
    {
        // The dialog is destroyed first, then the global reader is closed, freed and nulled, so
        // the next test starts with no movie open.
        dialog.reset();
        if (SourceMovie) {
            SourceMovie->Close();
            delete SourceMovie;
            SourceMovie = nullptr;
        }
    }

    // The format is passed apart from the name, so a file's contents can disagree with its
    // extension (a BMP named .pcx). EXPECT rather than ASSERT keeps the path usable for the case
    // that follows.
    QString save(const QString &name, const QImage &image, const char *format = "BMP")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    /// Runs the dialog the way the document window does, shown without blocking.
    TfrmAdd &open(const QString &path, bool picture = true)
    {
        // The dialog reads these globals when it is built, so they are set before make_unique.
        SourceFileName = path;
        AddingPicture = picture;
        dialog = std::make_unique<TfrmAdd>();
        // Both sides are set before ApplyFrameSize lays out the target window and places the
        // picture over it.
        dialog->SetFrameHeight(TH);
        dialog->SetFrameWidth(TW);
        dialog->ApplyFrameSize();
        dialog->show();
        return *dialog;
    }

    /// Opens a movie through OpenMovieFile and the dialog on it.
    TfrmAdd &openMovie(int frames)
    {
        MovieOptions options;
        options.frames = frames;
        const QString path =
            TestMovies::makeMovie(dir.path(), QStringLiteral("m%1.avi").arg(frames), options);
        EXPECT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        // OpenMovieFile takes this queued path as the user's choice and leaves the opened reader
        // in SourceMovie; the dialog then opens on it in movie mode.
        dialogs.push(path);
        EXPECT_TRUE(OpenMovieFile(nullptr));
        return open(path, false);
    }

    // Apply must accept and hide the dialog; takeFrames hands over the captured list, which is
    // null when nothing was captured.
    std::unique_ptr<TImages> apply()
    {
        QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        return dialog->takeFrames();
    }

    // The fields are in the grid's coordinates, not relative to the target; only the Set click
    // moves and resizes the picture.
    void setFields(int x, int y, int w, int h)
    {
        dialog->spX->setValue(x);
        dialog->spY->setValue(y);
        dialog->spW->setValue(w);
        dialog->spH->setValue(h);
        QTest::mouseClick(dialog->btnSetSize, Qt::LeftButton);
    }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    test::QueuedFileDialogs dialogs;
    std::unique_ptr<TfrmAdd> dialog;
};

/// Colour of a widget's background.
QColor background(const QWidget *widget)
{
    // The Window role is the fill colour these panels are checked against.
    return widget->palette().color(QPalette::Window);
}

TEST_F(AddDialogTest, ShowsTheLayoutAndPutsThePictureOverTheTargetWindow)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    EXPECT_EQ(d.windowTitle(), "Add Picture");
    // With pBottom 81 high, the client area keeps 557 - 81 = 476 rows, the grid's height checked
    // below.
    EXPECT_EQ(d.size(), QSize(653, 557));
    EXPECT_EQ(d.property("helpTopic").toInt(), 322);
    EXPECT_EQ(background(&d), QColor(0xCA, 0xE4, 0xFF));
    EXPECT_EQ(background(d.pBottom), QColor(0xBF, 0xDF, 0xFF));
    EXPECT_EQ(d.pBottom->height(), 81);
    EXPECT_EQ(d.pRight->width(), 198);
    EXPECT_EQ(d.pPreview->text(), "Preview (Cropping) Control");
    EXPECT_EQ(background(d.pPreview), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(d.pPreview->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(d.pComplete->text(), "Complete");
    EXPECT_FALSE(d.pMovie->isVisible());
    EXPECT_FALSE(d.pMovie->isEnabled());

    struct Hint {
        QWidget *widget;
        const char *hint;
    };
    const Hint hints[] = {{d.spX, "set left"},
                          {d.spY, "set top"},
                          {d.spW, "set width"},
                          {d.spH, "set height"},
                          {d.chkProp, "enable/disable proportional resize"},
                          {d.btnSetSize, "apply size and position changes"},
                          {d.btnCancel, "abort adding image(s)"},
                          {d.btnApply, "add image(s) to the kbm now"}};
    for (const Hint &h : hints)
        EXPECT_EQ(h.widget->toolTip(), h.hint);
    EXPECT_EQ(d.btnSetSize->text(), "&Set");
    EXPECT_EQ(d.btnCancel->text(), "&Cancel");
    EXPECT_EQ(d.btnApply->text(), "&Apply");
    EXPECT_TRUE(d.btnApply->isDefault());
    EXPECT_EQ(d.spX->geometry(), QRect(24, 24, 73, 22));
    EXPECT_EQ(d.btnApply->geometry(), QRect(109, 36, 81, 25));

    // pClient is 653 x 476: the target window starts at ((653-256)/2, (476-64)/2).
    EXPECT_EQ(d.imgGrid->size(), QSize(653, 476));
    // Before any change the picture is scaled to exactly the target window and lies on it, so the
    // fields read the target's corner and size.
    EXPECT_EQ(d.imgPic->geometry(), QRect(198, 206, TW, TH));
    ASSERT_NE(d.Marks(), nullptr);
    EXPECT_EQ(d.spX->value(), 198);
    EXPECT_EQ(d.spY->value(), 206);
    EXPECT_EQ(d.spW->value(), TW);
    EXPECT_EQ(d.spH->value(), TH);
    EXPECT_TRUE(d.spX->isEnabled());
    EXPECT_TRUE(d.btnSetSize->isEnabled());
    EXPECT_TRUE(d.chkProp->isEnabled());
    EXPECT_FALSE(d.chkProp->isChecked());

    // The guides touch the target window from outside.
    EXPECT_EQ(d.Guides[0], QLine(0, 205, 653, 205));
    // Each guide lies one pixel outside the target's 198..453 x 206..269: bottom at 206 + 64 =
    // 270, left at 198 - 1 = 197, right at 198 + 256 = 454.
    EXPECT_EQ(d.Guides[1], QLine(0, 270, 653, 270));
    EXPECT_EQ(d.Guides[2], QLine(197, 0, 197, 476));
    EXPECT_EQ(d.Guides[3], QLine(454, 0, 454, 476));
    const QImage grid = d.imgGrid->Picture();
    ASSERT_EQ(grid.size(), QSize(653, 476));
    // The guides are dashed in light grey and start with a dash at the grid's edge; the inside of
    // the target stays white.
    EXPECT_EQ(grid.pixel(0, 205), qRgb(0xC0, 0xC0, 0xC0)); // a dash starts each guide
    EXPECT_EQ(grid.pixel(197, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid.pixel(300, 240), qRgb(255, 255, 255)); // inside the target window
}

TEST_F(AddDialogTest, OpenPictureFileTestLoadsByExtension)
{
    const QImage picture = patternPicture(40, 30);
    const QString bmp = save("a.bmp", picture);
    const QString jpg = save("b.jpg", picture, "JPEG");
    const QString jpeg = save("c.JPEG", picture, "JPEG");
    const QString bmpAsPcx = save("d.pcx", picture, "BMP");
    const QString pcxPath = dir.filePath("e.pcx");
    {
        QFile file(pcxPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(realPcx(8, 4));
    }
    const QString brokenJpg = dir.filePath("f.jpg");
    {
        QFile file(brokenJpg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a jpeg at all");
    }
    // A path with an extension outside the filter is accepted without being read: the case expects
    // true and no message.
    const QString typed = dir.filePath("never-read.png");

    struct Case {
        QString path;
        bool result;
    };
    // Loading goes by contents for the known extensions: a BMP named .pcx loads, while this
    // run-length PCX and a JPEG of plain text each fail with one error box.
    const Case cases[] = {{bmp, true},      {jpg, true},        {jpeg, true}, {bmpAsPcx, true},
                          {pcxPath, false}, {brokenJpg, false}, {typed, true}};
    // Each case queues its own path just before the call, since every OpenPictureFile takes the
    // next answer from the queue.
    for (const Case &c : cases) {
        messages.clear();
        dialogs.push(c.path);
        EXPECT_EQ(OpenPictureFile(nullptr), c.result) << c.path.toStdString();
        EXPECT_EQ(SourceFileName, c.path);
        if (c.result) {
            EXPECT_TRUE(messages.shown.empty()) << c.path.toStdString();
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.path.toStdString();
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
            EXPECT_EQ(messages.shown[0].text, "Could not load selected image. It probably is corrupt.");
        }
    }
    ASSERT_FALSE(dialogs.asked.empty());
    // The filter is given in pipe-separated description|pattern pairs; only the first request's
    // filter and its open (not save) mode are checked.
    EXPECT_EQ(dialogs.asked[0].request.filter,
              "All (*.bmp,*.pcx,*.jpg,*.jpeg)|*.bmp;*.pcx;*.jpg;*.jpeg|PCX Image (*.pcx)|*.pcx|Bitmaps "
              "(*.bmp)|*.bmp|JPEG-Graphic (*.jpg)|*.jpg|JPEG-Graphic (*.jpeg)|*.jpeg");
    EXPECT_FALSE(dialogs.asked[0].save);

    // Cancel: false, nothing shown.
    messages.clear();
    // The queue is now empty, which answers as a cancel: false, and no message box.
    EXPECT_FALSE(OpenPictureFile(nullptr));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddDialogTest, ABmpNamedPcxIsUsedAsTheSource)
{
    const QImage picture = patternPicture(300, 100);
    TfrmAdd &d = open(save("renamed.pcx", picture, "BMP"));
    // The BMP contents are read despite the .pcx name, at the picture's own 300 x 100.
    EXPECT_EQ(d.SourceBitmap.size(), QSize(300, 100));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->Items(0), TBitmap32::Stretch(picture, QSize(TW, TH)));
}

TEST_F(AddDialogTest, ApplyRightAwayGivesTheWholePictureScaledToTheFrame)
{
    const QImage picture = patternPicture(400, 200);
    open(save("p.bmp", picture));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->Count(), 1);
    EXPECT_EQ(frames->Items(0).size(), QSize(TW, TH));
    // Stretch ignores the aspect ratio: the 400 x 200 picture is squeezed into 256 x 64 and
    // captured as it is shown.
    EXPECT_EQ(frames->Items(0), TBitmap32::Stretch(picture, QSize(TW, TH)));
    EXPECT_TRUE(messages.shown.empty());
    // Closing the dialog frees the resize marks, so Marks() turns null.
    EXPECT_EQ(dialog->Marks(), nullptr) << "closing releases the marks";
}

TEST_F(AddDialogTest, CancelCapturesNothing)
{
    open(save("p.bmp", patternPicture(400, 200)));
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->takeFrames(), nullptr);
}

TEST_F(AddDialogTest, OriginalSizeThenApplyGivesTheUpperLeftPixelsUnscaled)
{
    const QImage picture = patternPicture(400, 200);
    TfrmAdd &d = open(save("p.bmp", picture));
    // Original size puts the picture at its own 400 x 200 with its corner on the target's, so the
    // capture takes the upper-left 256 x 64 pixels unscaled.
    d.Marks()->OriginalSizeItem()->trigger();
    EXPECT_EQ(d.imgPic->geometry(), QRect(198, 206, 400, 200));
    EXPECT_EQ(d.spW->value(), 400);
    EXPECT_EQ(d.spH->value(), 200);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->Items(0), picture.copy(0, 0, TW, TH));
}

TEST_F(AddDialogTest, SetAcceptsTenAndRefusesNine)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    // A width and height of 10 are accepted; with X and Y already at the target corner, only the
    // size changes.
    setFields(198, 206, 10, 10);
    EXPECT_EQ(d.imgPic->geometry(), QRect(198, 206, 10, 10))
        << "Set with X and Y unchanged changes only the size";
    EXPECT_TRUE(messages.shown.empty());

    struct Case {
        int w, h;
    };
    // Each refused case leaves the picture at its last accepted geometry, including X and Y: the
    // 100, 100 typed with it are ignored.
    for (const Case c : {Case{9, 50}, Case{50, 9}, Case{-20, 50}}) {
        messages.clear();
        setFields(100, 100, c.w, c.h);
        EXPECT_EQ(d.imgPic->geometry(), QRect(198, 206, 10, 10));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.shown[0].text, "Please set H and W values higher than 19 pixels!");
    }

    messages.clear();
    // A valid Set moves and resizes at once; the shown picture is rescaled to the new 120 x 40.
    setFields(20, 30, 120, 40);
    EXPECT_EQ(d.imgPic->geometry(), QRect(20, 30, 120, 40));
    EXPECT_EQ(d.imgPic->Picture().size(), QSize(120, 40));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddDialogTest, EnterInAFieldSetsWithoutClosingTheDialog)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    d.spW->setValue(50);
    // Return inside a field acts as Set rather than as the default Apply button, so the dialog
    // stays open and captures nothing.
    QTest::keyClick(d.spW, Qt::Key_Return);
    EXPECT_EQ(d.imgPic->width(), 50);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.takeFrames(), nullptr);
}

TEST_F(AddDialogTest, ProportionalFieldsFollowTheRatioOfTheLastSize)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    // Set stores the new size in LastWidth and LastHeight; the proportional tick keeps the ratio
    // of these, here 3 to 1.
    setFields(198, 206, 300, 100);
    ASSERT_EQ(d.LastWidth, 300);
    ASSERT_EQ(d.LastHeight, 100);
    QTest::mouseClick(d.chkProp, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(d.chkProp->isChecked());
    // While ticked, the size fields turn grey.
    EXPECT_EQ(d.spW->palette().color(QPalette::Base), QColor(0xEE, 0xEE, 0xEE));

    // 301 / 3 rounds to 100, which equals H, so W stays 301; the next step, 302 / 3, rounds to
    // 101, and H 101 sets W back to 101 * 3 = 303.
    d.spW->stepUp();
    EXPECT_EQ(d.spW->value(), 301);
    EXPECT_EQ(d.spH->value(), 100);
    d.spW->stepUp(); // 302 gives H 101, which gives W 303
    EXPECT_EQ(d.spW->value(), 303);
    EXPECT_EQ(d.spH->value(), 101);
    EXPECT_EQ(d.imgPic->size(), QSize(300, 100)) << "nothing moves until Set";

    // Typing is refused while ticked; the arrow keys still step.
    QTest::keyClicks(d.spH, "7");
    EXPECT_EQ(d.spH->value(), 101);
    // Stepping H to 102 sets W to 102 * 3 = 306.
    QTest::keyClick(d.spH, Qt::Key_Up);
    EXPECT_EQ(d.spH->value(), 102);
    EXPECT_EQ(d.spW->value(), 306);

    QTest::mouseClick(d.chkProp, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(d.chkProp->isChecked());
    EXPECT_EQ(d.spW->palette().color(QPalette::Base), QColor(Qt::white));
    // Once unticked, W moves alone and H stays at 102.
    d.spW->stepUp();
    EXPECT_EQ(d.spH->value(), 102);
}

TEST_F(AddDialogTest, ResizingTheDialogRecentresTheTargetButNotThePicture)
{
    const QImage picture = patternPicture(400, 200);
    TfrmAdd &d = open(save("p.bmp", picture));
    // The grid widens by 100, so the target's corner x becomes (753 - 256) / 2 = 248; the picture
    // keeps x = 198 and now starts 50 pixels left of the target.
    d.resize(753, 557);
    QCoreApplication::processEvents();
    ASSERT_EQ(d.imgGrid->width(), 753);
    EXPECT_EQ(d.TargetOrigin(), QPoint(248, 206));
    EXPECT_EQ(d.imgPic->geometry(), QRect(198, 206, TW, TH));
    EXPECT_EQ(d.Guides[2], QLine(247, 0, 247, 476));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    const QImage &frame = frames->Items(0);
    const QImage scaled = TBitmap32::Stretch(picture, QSize(TW, TH));
    // The target now starts 50 pixels into the picture; the rest lies beyond it and is black.
    EXPECT_EQ(frame.copy(0, 0, TW - 50, TH), scaled.copy(50, 0, TW - 50, TH));
    EXPECT_EQ(frame.pixel(TW - 50, 0), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(TW - 1, TH - 1), qRgb(0, 0, 0));
}

TEST_F(AddDialogTest, GuidesShowOverThePictureButNeverReachTheFrame)
{
    const QImage picture = patternPicture(400, 200);
    TfrmAdd &d = open(save("p.bmp", picture));
    // The left guide at 197 and the top one at 205 now cross the picture at its column 19 and row
    // 9.
    setFields(178, 196, 300, 84); // 20 left of and 10 above the target window
    const QImage shown = d.imgPic->Picture();
    const QImage clean = TBitmap32::Stretch(picture, QSize(300, 84));
    ASSERT_EQ(shown.size(), QSize(300, 84));
    // ScaledBitmap keeps the guide-free copy while imgPic shows the guides drawn over it.
    ASSERT_EQ(d.ScaledBitmap, clean);
    int guidePixels = 0;
    for (int y = 0; y < 84; ++y)
        guidePixels += shown.pixel(19, y) != clean.pixel(19, y);
    for (int x = 0; x < 300; ++x)
        guidePixels += shown.pixel(x, 9) != clean.pixel(x, 9);
    // Column 19 and row 9 hold 84 + 300 pixels; more than 100 of them must differ from the clean
    // copy.
    EXPECT_GT(guidePixels, 100);
    EXPECT_EQ(shown.copy(20, 10, TW, TH), clean.copy(20, 10, TW, TH));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    // The capture cuts from the clean copy at the target's offset (20, 10), so no guide pixel
    // reaches the frame.
    EXPECT_EQ(frames->Items(0), clean.copy(20, 10, TW, TH));
}

TEST_F(AddDialogTest, DraggingAMarkUpdatesTheFieldsAndThePreview)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    // Dragging this mark 20 right and 5 down grows both sides: 256 + 20 = 276 and 64 + 5 = 69, and
    // the preview is rescaled to match.
    QWidget *mark = d.Marks()->MarkPanel(2);
    QTest::mousePress(mark, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(mark, QPoint(23, 8));
    QTest::mouseRelease(mark, Qt::LeftButton, {}, QPoint(23, 8));
    EXPECT_EQ(d.spW->value(), 276);
    EXPECT_EQ(d.spH->value(), 69);
    EXPECT_EQ(d.LastWidth, 276);
    EXPECT_EQ(d.imgPic->Picture().size(), QSize(276, 69));
    // Dragging the picture by (-3, +4) moves it to 198 - 3 = 195, 206 + 4 = 210.
    QTest::mousePress(d.imgPic, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(d.imgPic, QPoint(2, 9));
    QTest::mouseRelease(d.imgPic, Qt::LeftButton, {}, QPoint(2, 9));
    EXPECT_EQ(d.spX->value(), 195);
    EXPECT_EQ(d.spY->value(), 210);
    // Shift+Right in a field goes to the marks, not to the field.
    QTest::keyClick(d.spX, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.spW->value(), 277);
    EXPECT_EQ(d.spX->value(), 195);
    EXPECT_EQ(d.imgPic->Picture().size(), QSize(277, 69));
}

TEST_F(AddDialogTest, AFailedCaptureIsReportedAndStillCloses)
{
    // A frame of no width cannot be cut.
    SourceFileName = save("p.bmp", patternPicture(40, 40));
    AddingPicture = true;
    dialog = std::make_unique<TfrmAdd>();
    // ApplyFrameSize is not called here, so the picture is never placed over a target.
    dialog->SetFrameWidth(0);
    dialog->SetFrameHeight(TH);
    dialog->show();
    const auto frames = apply();
    ASSERT_TRUE(frames);
    // A failed capture still hands back a list, but an empty one, and reports a single error.
    EXPECT_EQ(frames->Count(), 0);
    EXPECT_EQ(messages.texts(), QStringList{"Error while capturing the frames!"});
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The dialog is enabled again after the failed capture.
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(AddDialogTest, ClickingTheGridReleasesTheMarksAndThePictureBringsThemBack)
{
    TfrmAdd &d = open(save("p.bmp", patternPicture(400, 200)));
    setFields(100, 120, 200, 50);
    QTest::mouseClick(d.chkProp, Qt::LeftButton, {}, QPoint(8, 8));
    // A click on the bare grid drops the marks: all four fields read 0 and are disabled, LastWidth
    // resets, and the proportional box is disabled but keeps its tick.
    QTest::mouseClick(d.imgGrid, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d.Marks(), nullptr);
    for (QSpinBox *spin : {d.spX, d.spY, d.spW, d.spH}) {
        EXPECT_EQ(spin->value(), 0);
        EXPECT_FALSE(spin->isEnabled());
    }
    EXPECT_EQ(d.LastWidth, 0);
    EXPECT_FALSE(d.btnSetSize->isEnabled());
    EXPECT_FALSE(d.chkProp->isEnabled());
    EXPECT_TRUE(d.chkProp->isChecked()) << "the tick stays";
    EXPECT_EQ(d.imgPic->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(d.imgPic, QPoint(6, 6));
    d.imgPicMouseMove(); // the offscreen platform moves no real pointer
    EXPECT_EQ(d.imgPic->cursor().shape(), Qt::PointingHandCursor);

    // Clicking the unmarked picture brings the marks back and refills the fields and LastWidth and
    // LastHeight from its geometry.
    QTest::mouseClick(d.imgPic, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(d.Marks(), nullptr);
    EXPECT_EQ(d.spX->value(), 100);
    EXPECT_EQ(d.spY->value(), 120);
    EXPECT_EQ(d.spW->value(), 200);
    EXPECT_EQ(d.spH->value(), 50);
    EXPECT_EQ(d.LastWidth, 200);
    EXPECT_EQ(d.LastHeight, 50);
    EXPECT_TRUE(d.btnSetSize->isEnabled());
    // A second click on the marked picture is the marks' own: they stay.
    QTest::mouseClick(d.imgPic, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(d.Marks(), nullptr);
}

TEST_F(AddDialogTest, AFileOfAnotherExtensionGivesABlackFrame)
{
    const QString path = save("typed.png", patternPicture(50, 50), "PNG");
    TfrmAdd &d = open(path);
    // A PNG is not one of the extensions read, so the source stays null and the capture gives one
    // all-black frame of the target's size.
    EXPECT_TRUE(d.SourceBitmap.isNull());
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->Count(), 1);
    QImage black(TW, TH, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(frames->Items(0), black);
}

/// The index coded in each frame, in order.
std::vector<int> indexesOf(const TImages &frames)
{
    // frameIndexOf reads back the index that the test movie writer draws into each frame.
    std::vector<int> indexes;
    for (int i = 0; i < frames.Count(); ++i)
        indexes.push_back(TestMovies::frameIndexOf(frames.Items(i)));
    return indexes;
}

// Both ends are included: range(10, 40) holds 31 values.
std::vector<int> range(int first, int last)
{
    std::vector<int> values;
    for (int i = first; i <= last; ++i)
        values.push_back(i);
    return values;
}

TEST_F(AddDialogTest, OpenMovieFileAsksForAnAviAndOpensIt)
{
    // With no answer queued, the open dialog is cancelled and no reader is made.
    EXPECT_FALSE(OpenMovieFile(nullptr)); // cancelled
    EXPECT_EQ(SourceMovie, nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].request.filter, "AVI-Movie (*.avi)|*.avi");

    const QString notMovie = TestMovies::makeNotAMovie(dir.path(), "n.avi");
    dialogs.push(notMovie);
    EXPECT_FALSE(OpenMovieFile(nullptr));
    // A file that fails to open still leaves its reader in SourceMovie; TearDown closes and frees
    // it.
    EXPECT_NE(SourceMovie, nullptr) << "the caller closes and frees the reader";
    EXPECT_EQ(SourceFileName, notMovie);
    EXPECT_EQ(messages.shown.size(), 1u) << "the reader tells why";
}

TEST_F(AddDialogTest, MovieBarShowsTheFramesAndTheMarks)
{
    TfrmAdd &d = openMovie(45);
    EXPECT_TRUE(d.pMovie->isVisible());
    EXPECT_TRUE(d.pMovie->isEnabled());
    // The movie bar takes 57 rows from the client area, leaving 476 - 57 = 419, so the target's
    // top drops to (419 - 64) / 2 = 177.
    EXPECT_EQ(d.pMovie->height(), 57);
    EXPECT_EQ(background(d.pMovie), QColor(0xBF, 0xDF, 0xFF));
    EXPECT_EQ(d.pMovie->pMovieControlD->text(), "Movie Control");
    EXPECT_EQ(d.pMovie->pInfosD->text(), "Info");
    EXPECT_EQ(d.pMovie->trMovie->minimum(), 0);
    // The slider spans frame indexes 0 to 44 of the 45-frame movie.
    EXPECT_EQ(d.pMovie->trMovie->maximum(), 44);
    EXPECT_EQ(d.pMovie->trMovie->toolTip(), "Use slider to jump to a movie frame");
    EXPECT_EQ(d.pMovie->btnSetIn->text(), "Set In");
    EXPECT_EQ(d.pMovie->btnSetIn->toolTip(), "Select current frame as start position");
    EXPECT_EQ(d.pMovie->btnSetOut->text(), "Set Out");
    EXPECT_EQ(d.pMovie->btnSetOut->toolTip(), "Select current frame as end position");
    EXPECT_EQ(d.pMovie->lblInD->text(), "In:");
    EXPECT_EQ(d.pMovie->lblOutD->text(), "Out:");
    EXPECT_EQ(d.pMovie->lblIn->toolTip(), "start of selection");
    EXPECT_EQ(d.pMovie->lblOut->toolTip(), "end of selection");
    EXPECT_TRUE(d.pMovie->lblIn->alignment() & Qt::AlignRight);
    EXPECT_EQ(d.pMovie->lblCurrent->text(), "0");
    // pClient lost the movie bar's height: the target window moved up.
    EXPECT_EQ(d.imgPic->geometry(), QRect(198, (419 - TH) / 2, TW, TH));
    EXPECT_EQ(TestMovies::frameIndexOf(d.SourceBitmap), 0);
    EXPECT_EQ(TestMovies::frameIndexOf(d.ScaledBitmap), 0);

    // Moving the slider loads that frame into SourceBitmap and shows its number in lblCurrent,
    // with the same value in its Tag property.
    d.pMovie->trMovie->setValue(17);
    EXPECT_EQ(d.pMovie->lblCurrent->text(), "17");
    EXPECT_EQ(d.pMovie->lblCurrent->property("Tag").toInt(), 17);
    EXPECT_EQ(TestMovies::frameIndexOf(d.SourceBitmap), 17);
    // Set In copies the current frame into the In label, RangeStart and the slider's selection
    // start; Set Out does the same for the end.
    QTest::mouseClick(d.pMovie->btnSetIn, Qt::LeftButton);
    EXPECT_EQ(d.pMovie->lblIn->text(), "17");
    EXPECT_EQ(d.pMovie->RangeStart, 17);
    EXPECT_EQ(d.pMovie->trMovie->SelStart(), 17);
    d.pMovie->trMovie->setValue(30);
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    EXPECT_EQ(d.pMovie->lblOut->text(), "30");
    EXPECT_EQ(d.pMovie->RangeEnd, 30);
    EXPECT_EQ(d.pMovie->trMovie->SelEnd(), 30);
    EXPECT_FALSE(d.pMovie->trMovie->grab().isNull());
}

TEST_F(AddDialogTest, ReversedMarksCaptureTheRangeInMovieOrder)
{
    TfrmAdd &d = openMovie(45);
    d.pMovie->trMovie->setValue(40);
    QTest::mouseClick(d.pMovie->btnSetIn, Qt::LeftButton);
    d.pMovie->trMovie->setValue(10);
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    // In 40 and Out 10 are swapped at Apply: frames 10 to 40 come out in movie order, and the
    // labels and fields show the swapped values.
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), range(10, 40));
    EXPECT_EQ(d.pMovie->lblIn->text(), "10");
    EXPECT_EQ(d.pMovie->lblOut->text(), "40");
    EXPECT_EQ(d.pMovie->RangeStart, 10);
    EXPECT_EQ(d.pMovie->RangeEnd, 40);
    for (int i = 0; i < frames->Count(); ++i)
        EXPECT_EQ(frames->Items(i).size(), QSize(TW, TH));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AddDialogTest, MovieRangesWithoutOneOfTheMarks)
{
    struct Case {
        const char *name;
        int in;  // -1: not set
        int out; // -1: not set
        std::vector<int> expected;
    };
    // With neither mark set, only frame 0 is captured, even though the slider shows frame 12; an
    // In mark alone is swapped into the end of a range from 0.
    const Case cases[] = {{"no marks: frame 0 only, whatever is shown", -1, -1, {0}},
                          {"In 25 alone is exchanged to 0..25", 25, -1, range(0, 25)}};
    for (const Case &c : cases) {
        TfrmAdd &d = openMovie(30);
        if (c.in >= 0) {
            d.pMovie->trMovie->setValue(c.in);
            QTest::mouseClick(d.pMovie->btnSetIn, Qt::LeftButton);
        }
        if (c.out >= 0) {
            d.pMovie->trMovie->setValue(c.out);
            QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
        }
        d.pMovie->trMovie->setValue(12);
        const auto frames = apply();
        ASSERT_TRUE(frames) << c.name;
        EXPECT_EQ(indexesOf(*frames), c.expected) << c.name;
        // The same order as TearDown: each case frees its dialog and reader itself, because the
        // next openMovie replaces both.
        dialog.reset();
        SourceMovie->Close();
        delete SourceMovie;
        SourceMovie = nullptr;
    }
}

TEST_F(AddDialogTest, LongRangesAskFirst)
{
    TfrmAdd &d = openMovie(202);
    d.pMovie->trMovie->setValue(200);
    // In is never set, so the range is 0 to 200: 201 frames, one under the count that asks first.
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    // 201 frames: no question.
    {
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        EXPECT_TRUE(messages.shown.empty());
        const auto frames = d.takeFrames();
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->Count(), 201);
        EXPECT_EQ(TestMovies::frameIndexOf(frames->Items(200)), 200);
    }
    // The first Apply closed the dialog, so it is shown again before the next click.
    d.show();
    d.pMovie->trMovie->setValue(201);
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    // 202 frames: the question; No keeps the dialog open with nothing captured.
    d.setResult(QDialog::Rejected);
    // The queued false answers the question with No.
    messages.answers.push_back(false);
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].text, "Do you really want to add that many frames?");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.takeFrames(), nullptr);
    // Yes captures them all.
    messages.answers.push_back(true);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->Count(), 202);
    EXPECT_EQ(TestMovies::frameIndexOf(frames->Items(0)), 0);
    EXPECT_EQ(TestMovies::frameIndexOf(frames->Items(201)), 201);
}

TEST_F(AddDialogTest, AMovieOfOneFrame)
{
    TfrmAdd &d = openMovie(1);
    EXPECT_EQ(d.pMovie->trMovie->maximum(), 0);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(indexesOf(*frames), std::vector<int>{0});
}

TEST_F(AddDialogTest, ThePlacementAtApplyCropsEveryMovieFrame)
{
    TfrmAdd &d = openMovie(12);
    d.pMovie->trMovie->setValue(3);
    QTest::mouseClick(d.pMovie->btnSetIn, Qt::LeftButton);
    d.pMovie->trMovie->setValue(5);
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    // The picture moved after the marks were set: 64 x 48 frames at their own size,
    // upper left corner on the target window's.
    d.Marks()->OriginalSizeItem()->trigger();
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage &frame = frames->Items(i);
        ASSERT_TRUE(SourceMovie);
        const QImage source = SourceMovie->GetFrame(3 + i);
        // The reader's frame is converted to RGB32 so the comparison is of pixels, not of formats.
        EXPECT_EQ(frame.copy(0, 0, 64, 48), source.convertToFormat(QImage::Format_RGB32))
            << "frame " << 3 + i;
        EXPECT_EQ(frame.pixel(100, 10), qRgb(0, 0, 0));
    }
}

TEST_F(AddDialogTest, APlacedMovieRangeGivesTheFramesOfTheCommandLinePlacement)
{
    // The same placement typed into the fields and given to `make --place X,Y,W,H`
    // (whose X and Y count from the target window's corner) cuts the same pixels.
    TfrmAdd &d = openMovie(14);
    d.pMovie->trMovie->setValue(10);
    QTest::mouseClick(d.pMovie->btnSetIn, Qt::LeftButton);
    d.pMovie->trMovie->setValue(13);
    QTest::mouseClick(d.pMovie->btnSetOut, Qt::LeftButton);
    const QPoint origin = d.TargetOrigin();
    const QRect placement(-23, 7, 301, 95);
    // The placement counts from the target's corner, so the target origin is added to get the
    // fields' grid coordinates; X = -23 puts the picture 23 pixels left of the target.
    setFields(origin.x() + placement.x(), origin.y() + placement.y(), placement.width(), placement.height());
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(SourceMovie);
        const QImage expected =
            CropGeometry::placeOnFrame(SourceMovie->GetFrame(10 + i), placement, QSize(TW, TH));
        EXPECT_EQ(frames->Items(i), expected) << "frame " << 10 + i;
    }
}

} // namespace
