#pragma once

#include <QImage>
#include <QRgb>

#include <unordered_map>
#include <vector>

namespace vistrel {

/**
 * The colour table of one GIF frame, which holds at most 256 colours.
 *
 * A frame of at most 256 colours keeps every colour exactly. A frame of more
 * colours (a 12-bit frame may hold 4096) gets 256 of its own colours chosen by
 * median cut over its colour histogram, and every pixel takes the nearest of
 * them (no dithering, so the pixels stay flat).
 */
class FramePalette {
public:
    /// Most colours a GIF frame can hold.
    static constexpr int MaxColours = 256;

    /// The table of @p frame (any format; read as opaque RGB).
    explicit FramePalette(const QImage &frame);

    /// The colours of the table (opaque), at most MaxColours.
    const std::vector<QRgb> &colours() const { return table; }
    /// True when every colour of the frame is in the table.
    bool isExact() const { return exactColours; }
    /// The table index standing for @p rgb, a colour of the frame.
    quint8 indexOf(QRgb rgb) const;
    /// The frame as table indexes, one byte a pixel, rows of width bytes.
    std::vector<quint8> indexes(const QImage &frame) const;

private:
    std::vector<QRgb> table;
    std::unordered_map<QRgb, quint8> index;
    bool exactColours = true;
};

} // namespace vistrel
