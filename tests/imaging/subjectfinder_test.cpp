// Automatic placement: the frame holds a lone object wherever it lies, in a still picture and
// in a movie range whose object moves, and the subject of real photos; the picture always
// covers the frame.
#include "imaging/picturefile.h"
#include "imaging/subjectfinder.h"
#include "movie/moviereader.h"
#include "support/sharedcorpus.h"
#include "support/testmovies.h"

#include <QPainter>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vistrel::SubjectFinder;

namespace {

const QSize SubjectFrame(256, 64);

/// A plain grey picture of @p size with one object in @p box: red and white squares of 4 pixels.
QImage loneObjectPicture(QSize size, QRect box)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(90, 100, 110));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = box.left(); x <= box.right(); ++x)
            line[x] =
                ((x - box.left()) / 4 + (y - box.top()) / 4) % 2 ? qRgb(230, 30, 20) : qRgb(250, 250, 250);
    }
    return picture;
}

/// Where @p box of a picture of @p pictureSize lies in the frame when the picture is at @p placement.
QRectF boxInFrame(QRect box, QSize pictureSize, QRect placement)
{
    const double sx = double(placement.width()) / pictureSize.width();
    const double sy = double(placement.height()) / pictureSize.height();
    return QRectF(placement.x() + box.x() * sx, placement.y() + box.y() * sy, box.width() * sx,
                  box.height() * sy);
}

/// True when @p placement leaves no pixel of the frame uncovered.
bool coversFrame(QRect placement)
{
    return placement.contains(QRect(QPoint(0, 0), SubjectFrame));
}

/**
 * True when the frame holds as much of a subject seen at @p seen as it can: along each side,
 * the whole subject when it fits, else subject only.
 */
bool holdsSubject(QRectF seen)
{
    const auto holds = [](double start, double length, double frame) {
        return length <= frame ? start >= 0 && start + length <= frame
                               : start <= 0 && start + length >= frame;
    };
    return holds(seen.x(), seen.width(), SubjectFrame.width()) &&
           holds(seen.y(), seen.height(), SubjectFrame.height());
}

QString text(QRectF r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

TEST(SubjectFinder, HoldsALoneObjectWhereverItLies)
{
    struct Picture {
        QSize size;
        int side; // of the object, which fits the frame once scaled
    };
    // Landscape and portrait (the frame moves down) and a panorama (it moves across).
    const Picture pictures[] = {{{200, 150}, 30}, {{120, 160}, 24}, {{800, 100}, 60}};
    struct Place {
        const char *name;
        double fx, fy; // of the room left around the object
    };
    const Place places[] = {{"top left", 0, 0},
                            {"top right", 1, 0},
                            {"bottom left", 0, 1},
                            {"bottom right", 1, 1},
                            {"middle", 0.5, 0.5}};
    for (const Picture &p : pictures) {
        for (const Place &place : places) {
            const int inset = 4;
            const QRect box(inset + int((p.size.width() - p.side - 2 * inset) * place.fx),
                            inset + int((p.size.height() - p.side - 2 * inset) * place.fy), p.side, p.side);
            SubjectFinder finder(p.size, SubjectFrame);
            finder.addPicture(loneObjectPicture(p.size, box));
            const QRect placement = finder.placement();
            const QRectF seen = boxInFrame(box, p.size, placement);
            const QString where = QStringLiteral("%1x%2, %3: object at %4 in the frame")
                                      .arg(p.size.width())
                                      .arg(p.size.height())
                                      .arg(place.name, text(seen));
            EXPECT_EQ(placement.size(), SubjectFinder::coverSize(p.size, SubjectFrame))
                << where.toStdString();
            EXPECT_TRUE(coversFrame(placement)) << where.toStdString();
            EXPECT_TRUE(QRectF(QPointF(0, 0), SubjectFrame).contains(seen)) << where.toStdString();
        }
    }
}

TEST(SubjectFinder, CoverSizeAndSampledFrames)
{
    EXPECT_EQ(SubjectFinder::coverSize({4000, 3000}, SubjectFrame), QSize(256, 192));
    EXPECT_EQ(SubjectFinder::coverSize({100, 10}, SubjectFrame), QSize(640, 64));
    EXPECT_FALSE(SubjectFinder::coverSize({0, 10}, SubjectFrame).isValid());
    EXPECT_EQ(SubjectFinder::sampleFrames(3, 3), QList<int>({3}));
    EXPECT_EQ(SubjectFinder::sampleFrames(10, 12), QList<int>({10, 11, 12}));
    EXPECT_EQ(SubjectFinder::sampleFrames(0, 41), QList<int>({0, 10, 21, 31, 41}));
    // Nothing to look at: no placement.
    EXPECT_TRUE(SubjectFinder({200, 150}, SubjectFrame).placement().isNull());
}

TEST(SubjectFinder, HoldsTheObjectOfEveryFrameOfAMovieRange)
{
    // 160 x 120 frames covering the frame show 40 rows: the object's path (rows 72 to 105) fits
    // them, the object in any one frame does not tell where.
    constexpr int Frames = 9;
    const QSize size(160, 120);
    QList<QImage> pictures;
    QList<QRect> boxes;
    for (int i = 0; i < Frames; ++i) {
        boxes << QRect(8 + i * 16, 72 + i * 2, 16, 16);
        pictures << loneObjectPicture(size, boxes.last());
    }
    QTemporaryDir dir;
    vistrel::test::MovieOptions options;
    options.pictures = pictures;
    const QString path =
        vistrel::test::TestMovies::makeMovie(dir.path(), QStringLiteral("moving.avi"), options);
    ASSERT_FALSE(path.isEmpty()) << vistrel::test::TestMovies::lastMovieError().toStdString();
    vistrel::MovieReader movie;
    ASSERT_TRUE(movie.open(path));
    SubjectFinder finder(movie.frameSize(), SubjectFrame);
    for (int index : SubjectFinder::sampleFrames(0, Frames - 1))
        finder.addPicture(movie.frame(index));
    const QRect placement = finder.placement();
    EXPECT_TRUE(coversFrame(placement));
    for (int i = 0; i < Frames; ++i) {
        const QRectF seen = boxInFrame(boxes[i], size, placement);
        EXPECT_TRUE(QRectF(QPointF(0, 0), SubjectFrame).contains(seen))
            << "frame " << i << ": " << text(seen).toStdString();
    }
}

TEST(SubjectFinder, HoldsTheSubjectOfRealPhotos)
{
    const QString corpus = vistrel::test::SharedCorpus::path();
    if (corpus.isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString()
                     << "); the photos are not checked";
    struct Photo {
        const char *path;
        QRect subject; // in the photo's pixels, judged by eye
    };
    const Photo photos[] = {
        // A child in a pushchair, a man and a dog on a park path: the child in pink and red.
        {"jpeg-decoder/tests/reftest/images/rgb.jpg", QRect(300, 160, 78, 92)},
        // A red rose before a dim background, taller than the frame shows.
        {"libjpeg-turbo/testimages/testorig.jpg", QRect(43, 22, 150, 120)},
    };
    for (const Photo &photo : photos) {
        const QImage picture =
            vistrel::loadPictureFile(corpus + QLatin1Char('/') + QLatin1String(photo.path));
        ASSERT_FALSE(picture.isNull()) << photo.path;
        SubjectFinder finder(picture.size(), SubjectFrame);
        finder.addPicture(picture);
        const QRect placement = finder.placement();
        const QRectF seen = boxInFrame(photo.subject, picture.size(), placement);
        EXPECT_TRUE(coversFrame(placement)) << photo.path;
        EXPECT_TRUE(holdsSubject(seen)) << photo.path << ": " << text(seen).toStdString();
    }
}
