// Auto in the Add Picture dialog: the picture covers the target window with its lone object
// inside, for a picture and for a movie range whose object moves; the crop marks stay for
// dragging, and make --place auto cuts the same frames.
#include "addfixture.h"

#include "format/kbmfile.h"
#include "imaging/subjectfinder.h"
#include "support/clirun.h"
#include "support/twelvebit.h"

namespace vistrel::test {

namespace {

/// A plain picture of @p size with one object in @p box: blue and yellow squares of 3 pixels.
QImage autoTestPicture(QSize size, QRect box)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 60));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = box.left(); x <= box.right(); ++x)
            line[x] =
                ((x - box.left()) / 3 + (y - box.top()) / 3) % 2 ? qRgb(20, 40, 230) : qRgb(250, 240, 30);
    }
    return picture;
}

/// True when @p box of a picture of @p pictureSize lies inside the frame for @p placement.
bool autoBoxInside(QRect box, QSize pictureSize, QRect placement)
{
    const double sx = double(placement.width()) / pictureSize.width();
    const double sy = double(placement.height()) / pictureSize.height();
    const QRectF seen(placement.x() + box.x() * sx, placement.y() + box.y() * sy, box.width() * sx,
                      box.height() * sy);
    return QRectF(0, 0, TW, TH).contains(seen);
}

} // namespace

class AddAuto : public AddDialogTest {
protected:
    /// The frames of make --place auto on @p source, as written into a KBM file.
    std::vector<QImage> madeFrames(const QString &source)
    {
        const QString out = dir.filePath(QStringLiteral("auto.kbm"));
        const CliRun run = runCli({"make", "-o", out, "--place", "auto", source});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        EXPECT_TRUE(document.load(out));
        std::vector<QImage> frames;
        for (int i = 0; i < document.frames().count(); ++i)
            frames.push_back(document.frames().at(i));
        return frames;
    }

    /// Checks that the placement is the cover size, covers the window and holds @p box.
    void expectHeld(QRect box, QSize pictureSize)
    {
        const QRect placed = dialog->placement();
        EXPECT_EQ(placed.size(), SubjectFinder::coverSize(pictureSize, QSize(TW, TH)));
        EXPECT_TRUE(placed.contains(QRect(0, 0, TW, TH))) << placed.x() << "," << placed.y();
        EXPECT_TRUE(autoBoxInside(box, pictureSize, placed)) << placed.x() << "," << placed.y();
    }
};

TEST_F(AddAuto, PlacesTheObjectOfAPictureInsideTheWindowAsMakeDoes)
{
    const QSize size(200, 150);
    const QRect boxes[] = {{8, 112, 30, 30}, {162, 6, 30, 30}};
    for (const QRect &box : boxes) {
        const QString path = save(QStringLiteral("object.bmp"), autoTestPicture(size, box));
        AddPictureDialog &d = open(path);
        EXPECT_EQ(d.autoButton->text(), "Auto");
        QTest::mouseClick(d.autoButton, Qt::LeftButton);
        expectHeld(box, size);
        // The picture can still be dragged: the marks are on it and the fields show the placement.
        ASSERT_NE(d.marks(), nullptr);
        EXPECT_EQ(d.yField->value(), d.placement().y());
        EXPECT_EQ(d.heightField->value(), d.placement().height());
        const std::unique_ptr<FrameList> frames = apply();
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->count(), 1);
        const std::vector<QImage> made = madeFrames(path);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0], twelveBit(frames->at(0)));
    }
}

TEST_F(AddAuto, HoldsTheMovingObjectOfEveryFrameOfTheRangeAsMakeDoes)
{
    // 160 x 120 frames show 40 rows in the window: the object's path over frames 1 to 8 fits them.
    const QSize size(160, 120);
    MovieOptions options;
    QList<QRect> boxes;
    for (int i = 0; i < 10; ++i) {
        boxes << QRect(4 + i * 15, 20 + i * 3, 16, 16);
        options.pictures << autoTestPicture(size, boxes.last());
    }
    moviePath = TestMovies::makeMovie(dir.path(), QStringLiteral("moving.avi"), options);
    ASSERT_FALSE(moviePath.isEmpty()) << TestMovies::lastMovieError().toStdString();
    dialogs.push(moviePath);
    ChosenMovie chosen = chooseMovie(nullptr);
    ASSERT_NE(chosen.reader, nullptr);
    movie = std::make_unique<MovieFrames>(std::move(chosen.reader));
    dialog = std::make_unique<AddPictureDialog>(*movie);
    dialog->setFrameHeight(TH);
    dialog->setFrameWidth(TW);
    dialog->applyFrameSize();
    dialog->show();
    ASSERT_TRUE(waitForFrame(0));
    dialog->movieBar->slider->setValue(1);
    QTest::mouseClick(dialog->movieBar->setInButton, Qt::LeftButton);
    dialog->movieBar->slider->setValue(8);
    QTest::mouseClick(dialog->movieBar->setOutButton, Qt::LeftButton);
    ASSERT_TRUE(waitForFrame(8));

    QTest::mouseClick(dialog->autoButton, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        expectHeld(boxes[i], size);
    }
    const std::unique_ptr<FrameList> frames = apply();
    ASSERT_TRUE(frames);
    const std::vector<QImage> made = madeFrames(moviePath + QStringLiteral("@1-8"));
    ASSERT_EQ(made.size(), size_t(frames->count()));
    for (int i = 0; i < frames->count(); ++i)
        EXPECT_EQ(made[size_t(i)], twelveBit(frames->at(i))) << "frame " << i + 1;
}

} // namespace vistrel::test
