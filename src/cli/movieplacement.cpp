/*
 * Finds where a movie's frames sit over a frame of the given size. It feeds the decodable sampled
 * frames to one SubjectFinder and returns that finder's placement.
 */
#include "cli/movieplacement.h"

#include "imaging/subjectfinder.h"
#include "movie/moviereader.h"

#include <optional>

namespace vistrel::cli {

QRect autoPlaceMovie(MovieReader &movie, int first, int last, QSize frameSize)
{
    std::optional<SubjectFinder> finder;
    for (int index : SubjectFinder::sampleFrames(first, last)) {
        const QImage frame = movie.frame(index);
        if (frame.isNull())
            continue;
        // The finder is created from the first frame that decodes. Frames that fail to decode
        // never size it.
        if (!finder)
            finder.emplace(frame.size(), frameSize);
        finder->addPicture(frame);
    }
    return finder ? finder->placement() : QRect();
}

} // namespace vistrel::cli
