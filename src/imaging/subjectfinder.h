#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

namespace vistrel {

/**
 * Finds where a picture, scaled to cover a frame, shows what draws the eye,
 * and places it there: the Add Picture dialog's Auto and `make --place auto`.
 *
 * Each picture added (one still, or a few frames of a movie range) is
 * reduced so that the frame spans at most MapWindowSide cells, and each cell
 * gets a saliency: the luma edges (Sobel), the local contrast of luma and
 * chroma against the mean of the cells around it, how far its chroma lies
 * from the picture's mean chroma, and a fixed weight for skin tones. The maps
 * of all pictures are summed. The placement is the cover size (as Fill gives
 * it) shifted so that the frame holds the largest sum; among shifts that hold
 * nearly as much, the middle one, which centres a lone object.
 *
 * The placement always covers the frame. placement() is null when no picture
 * was added or no cover size exists.
 */
class SubjectFinder {
public:
    /// Largest number of frames of a movie range that are looked at.
    static constexpr int MaxSamples = 5;
    /// Cells the frame spans, along its longer side, in the reduced copies.
    static constexpr int MapWindowSide = 64;

    /// A finder for pictures of @p pictureSize (upright, full scale) placed over a frame of @p frameSize.
    SubjectFinder(QSize pictureSize, QSize frameSize);

    /**
     * The size a picture of @p picture size takes when it covers @p frame
     * with its proportions kept (Fill): each side rounded; invalid when either
     * size is empty.
     */
    static QSize coverSize(QSize picture, QSize frame);
    /// The frames of the range @p first to @p last looked at: at most MaxSamples, first and last included.
    static QList<int> sampleFrames(int first, int last);

    /// Adds the saliency of @p picture (any size; it is reduced to the map). A null picture adds nothing.
    void addPicture(const QImage &picture);
    /// The cover size placed over the frame (x, y in frame coordinates, never above 0); null without a
    /// picture.
    QRect placement() const;
    /// The summed saliency map, one float per cell, row by row (mapSize() wide).
    const std::vector<float> &saliency() const { return map; }
    /// The size of the reduced copies.
    QSize mapSize() const { return cells; }

private:
    /// Best shift of the frame in cells along both axes (fractions where a run of near-best shifts has a
    /// middle).
    QPointF bestShift() const;

    QSize cover;
    QSize frame;
    QSize cells;
    std::vector<float> map;
    int added = 0;
};

} // namespace vistrel
