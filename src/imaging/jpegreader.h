#pragma once

#include "imaging/decodeprogress.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace vistrel {

/**
 * A JPEG picture decoded with libjpeg straight into Format_RGB32 scan lines,
 * optionally reduced by 1/2, 1/4 or 1/8 inside the decoder (the DCT scaling
 * that makes large photos cheap to read at a small size).
 *
 * Reads YCbCr, RGB and grey JPEGs; readHeader() refuses CMYK and YCCK ones,
 * which are left to Qt's reader. Broken data give a null image, never a crash;
 * a picture cut short decodes as far as its data go, like Qt's reader. The
 * camera's orientation (the EXIF tag) is read but not applied: see
 * applyOrientation().
 */
class JpegReader {
public:
    /// Reads from @p bytes, which must outlive the reader.
    explicit JpegReader(const QByteArray &bytes);
    ~JpegReader();
    JpegReader(const JpegReader &) = delete;
    JpegReader &operator=(const JpegReader &) = delete;

    /// True when @p bytes start like a JPEG file (the SOI marker and another marker).
    static bool looksLikeJpeg(const QByteArray &bytes);

    /// Reads the header; false when the data are no JPEG this reader decodes.
    bool readHeader();
    /// After readHeader() failed: true when the header is sound but its colours are CMYK or YCCK.
    bool otherColourSpace() const;
    /// The stored size, before the orientation is applied.
    QSize size() const;
    /// The EXIF orientation, 1 (as stored) to 8; 1 when the file has none or a broken one.
    int orientation() const;

    /**
     * The pixels reduced by 1 / @p denominator (1, 2, 4 or 8), each side
     * rounded up; call once, after readHeader(). A side that the reduction
     * does not divide ends in a partial block, which libjpeg decodes as a
     * whole pixel: that side is then spread linearly by less than a pixel so
     * that it covers exactly the stored picture, as a full decode does.
     * Tells @p progress after every row; a false answer stops the decode.
     * A null image on failure or when stopped.
     */
    QImage read(int denominator = 1, const DecodeProgress &progress = {});

private:
    struct State;
    const QByteArray bytes;
    std::unique_ptr<State> state;
    int exifOrientation = 1;
    bool unsupportedColours = false;
};

/// The EXIF orientation tag (1 to 8) in an APP1 "Exif" segment's @p data; 1 when absent or broken.
int exifOrientationOf(const unsigned char *data, qsizetype size);

/**
 * @p image turned upright for EXIF orientation @p orientation: 2 mirrors it,
 * 3 turns it by 180 degrees, 4 flips it, 5 transposes it, 6 turns it 90
 * degrees clockwise, 7 transposes it along the other diagonal, 8 turns it 90
 * degrees counter-clockwise. 1 and unknown values leave it as it is.
 */
QImage applyOrientation(const QImage &image, int orientation);

/// True when EXIF orientation @p orientation exchanges width and height (5 to 8).
bool orientationSwapsSides(int orientation);

} // namespace vistrel
