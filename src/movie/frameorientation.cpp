#include "movie/frameorientation.h"

#include <QTransform>

#include <cstdlib>

namespace vistrel {

FrameOrientation::FrameOrientation(int quarterTurns, bool mirrored)
    : turns(((quarterTurns % 4) + 4) % 4), mirror(mirrored)
{
}

FrameOrientation FrameOrientation::fromDisplayMatrix(const int32_t *matrix)
{
    if (!matrix)
        return {};
    const auto sign = [](int64_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; };
    // The 2 x 2 part: a picture keeps its axes when the diagonal outweighs the rest.
    const int64_t a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    int m11 = 0, m12 = 0, m21 = 0, m22 = 0;
    if (std::llabs(a) + std::llabs(d) >= std::llabs(b) + std::llabs(c)) {
        m11 = sign(a);
        m22 = sign(d);
    } else {
        m12 = sign(b);
        m21 = sign(c);
    }
    const int determinant = m11 * m22 - m12 * m21;
    if (determinant == 0)
        return {};
    // Taking the mirror image off first (negating the first row) leaves a pure turn.
    const bool mirrored = determinant < 0;
    if (mirrored) {
        m11 = -m11;
        m12 = -m12;
    }
    // Pure turns, y pointing down: (1 0; 0 1) none, (0 1; -1 0) a quarter clockwise,
    // (-1 0; 0 -1) half, (0 -1; 1 0) three quarters.
    int quarterTurns = 0;
    if (m12 == 1)
        quarterTurns = 1;
    else if (m11 == -1)
        quarterTurns = 2;
    else if (m12 == -1)
        quarterTurns = 3;
    return FrameOrientation(quarterTurns, mirrored);
}

QSize FrameOrientation::shownSize(const QSize &stored) const
{
    return turns % 2 ? stored.transposed() : stored;
}

QImage FrameOrientation::apply(const QImage &image) const
{
    if (isUpright() || image.isNull())
        return image;
    const QImage mirrored = mirror ? image.mirrored(true, false) : image;
    if (turns == 0)
        return mirrored;
    // Qt turns by exact quarter turns pixel for pixel, without filtering.
    return mirrored.transformed(QTransform().rotate(90.0 * turns));
}

} // namespace vistrel
