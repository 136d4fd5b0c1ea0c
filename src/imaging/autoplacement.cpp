/*
 * Reads a picture file and finds where it covers a frame. Automatic placement decodes for the
 * frame size, decodes again at the cover size when the first decode is too coarse, then lets
 * SubjectFinder choose the placement. A given placement only loads the picture at its size.
 */
#include "imaging/autoplacement.h"

#include "imaging/picturefile.h"
#include "imaging/subjectfinder.h"

namespace vistrel {

AutoPlacedPicture autoPlacePicture(const QString &path, QSize frameSize)
{
    DecodedPicture decoded = decodePictureFile(path, frameSize);
    if (decoded.picture.isNull())
        return AutoPlacedPicture();
    const QSize cover = SubjectFinder::coverSize(decoded.fullSize, frameSize);
    if (cover.isValid() && !decodeSuffices(decoded.fullSize, decoded.picture.size(), cover)) {
        DecodedPicture finer = decodePictureFile(path, cover);
        // The finer decode is used only when it reports the same full size, so picture and
        // fullSize stay consistent.
        if (!finer.picture.isNull() && finer.fullSize == decoded.fullSize)
            decoded.picture = std::move(finer.picture);
    }
    SubjectFinder finder(decoded.fullSize, frameSize);
    finder.addPicture(decoded.picture);
    return AutoPlacedPicture{decoded.picture, decoded.fullSize, finder.placement()};
}

AutoPlacedPicture placePictureFile(const QString &path, QRect placement, QSize frameSize)
{
    if (placement.isNull())
        return autoPlacePicture(path, frameSize);
    AutoPlacedPicture placed;
    placed.picture = loadPictureFile(path, placement.size());
    placed.placement = placement;
    return placed;
}

} // namespace vistrel
