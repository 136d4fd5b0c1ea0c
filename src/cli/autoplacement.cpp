/*
 * Computes where a picture or a run of movie frames sits over a frame of a given size, through
 * SubjectFinder. For a picture, a decode sized for the frame is replaced by a finer decode when
 * the cover size needs more detail. For a movie, the sampled frames feed one finder, and frames
 * that fail to decode are skipped.
 */
#include "cli/autoplacement.h"

#include "imaging/picturefile.h"
#include "imaging/subjectfinder.h"
#include "movie/moviereader.h"

#include <optional>

namespace vistrel::cli {

AutoPlacedPicture autoPlacePicture(const QString &path, QSize frameSize)
{
    DecodedPicture decoded = decodePictureFile(path, frameSize);
    if (decoded.picture.isNull())
        return AutoPlacedPicture();
    const QSize cover = SubjectFinder::coverSize(decoded.fullSize, frameSize);
    if (cover.isValid() && !decodeSuffices(decoded.fullSize, decoded.picture.size(), cover)) {
        DecodedPicture finer = decodePictureFile(path, cover);
        // The finer decode is kept only if its full size matches, since the finder is built from
        // decoded.fullSize.
        if (!finer.picture.isNull() && finer.fullSize == decoded.fullSize)
            decoded.picture = std::move(finer.picture);
    }
    SubjectFinder finder(decoded.fullSize, frameSize);
    finder.addPicture(decoded.picture);
    return AutoPlacedPicture{decoded.picture, finder.placement()};
}

QRect autoPlaceMovie(MovieReader &movie, int first, int last, QSize frameSize)
{
    std::optional<SubjectFinder> finder;
    for (int index : SubjectFinder::sampleFrames(first, last)) {
        const QImage frame = movie.frame(index);
        if (frame.isNull())
            continue;
        // The finder takes its picture size from the first frame that decodes.
        if (!finder)
            finder.emplace(frame.size(), frameSize);
        finder->addPicture(frame);
    }
    return finder ? finder->placement() : QRect();
}

} // namespace vistrel::cli
