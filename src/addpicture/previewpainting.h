#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace vistrel {

/// The grid under the picture of the Add Picture dialog at @p size: white, the dash-dot @p guides and the
/// "Cropping" title; null when @p size is empty or the image cannot be made.
QImage gridPicture(QSize size, const std::array<QLine, 4> &guides);
/// Halves the brightness of every pixel of @p image outside @p keep.
void dimOutside(QImage &image, QRect keep);
/// Copies the part of @p frame that lies inside @p target onto @p image, frame pixel (0, 0) at target's
/// corner.
void drawFrameInto(QImage &image, const QImage &frame, QPoint target);
/// Draws @p guides, moved by @p shift, over @p image by inverting its pixels along a dash-dot pattern.
void drawGuides(QImage &image, const std::array<QLine, 4> &guides, QPoint shift);

} // namespace vistrel
