#pragma once

#include "imaging/decodeprogress.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace vistrel {

/**
 * A PNG picture decoded with libpng row by row straight into Format_RGB32
 * scan lines, so that a picture of any bit depth takes 4 bytes a pixel and
 * no more: 16-bit channels are scaled to 8 bits as the PNG standard
 * says (round(v * 255 / 65535)), grey, palette and low bit depths expanded,
 * and transparency (an alpha channel or a tRNS chunk) composed over black
 * in place, as the display shows it.
 *
 * The pixel values are taken as stored: no gamma or colour profile is
 * applied, as Qt's reader does not. Broken or truncated data give a null
 * image, never a crash.
 */
class PngReader {
public:
    /// Reads from @p bytes, which must outlive the reader.
    explicit PngReader(const QByteArray &bytes);
    ~PngReader();
    PngReader(const PngReader &) = delete;
    PngReader &operator=(const PngReader &) = delete;

    /// True when @p bytes start with the PNG signature.
    static bool looksLikePng(const QByteArray &bytes);

    /// Reads the header; false when the data are no PNG.
    bool readHeader();
    /// The picture's size; invalid before readHeader() succeeded.
    QSize size() const;

    /**
     * The pixels, composed over black; call once, after readHeader(). Tells
     * @p progress after every row; a false answer stops the decode. A null
     * image on failure or when stopped.
     */
    QImage read(const DecodeProgress &progress = {});

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace vistrel
