#pragma once

#include <QImage>
#include <QSize>

namespace vistrel {

/// The box every frame thumbnail of the frame list is drawn into.
inline constexpr QSize FrameThumbnailSize(64, 16);

/**
 * A small picture of @p frame for its list item: the frame scaled to fit
 * @p box with its proportions kept, centred on a see-through background so
 * that every item of the list lines up. A null frame gives a see-through box.
 */
QImage frameThumbnail(const QImage &frame, QSize box = FrameThumbnailSize);

} // namespace vistrel
