#pragma once

#include "format/framelist.h"
#include "format/kbmerror.h"
#include "format/kbmheader.h"
#include "format/raster.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace vistrel {

/// The packed frame data: one block of FrameSize bytes per frame, as in the file.
struct KbmBody {
    std::vector<QByteArray> Data;
};

/// Progress of a long operation: 1-based position, maximum and the text to show.
using ProgressCallback = std::function<void(int position, int maximum, const QString &text)>;

/**
 * The document: one KBM file in memory with its header, its frames as bitmaps
 * and its frames as packed 12-bit data.
 *
 * An operation that fails returns false and leaves what went wrong in
 * error(), for the caller to show; no exception leaves the object and nothing
 * is shown from here.
 */
class KbmFile {
public:
    /// A document of @p version; version 5 gets the 256 x 64 defaults, any other a zero header.
    explicit KbmFile(quint8 version = 5);
    KbmFile(const KbmFile &) = delete;
    KbmFile &operator=(const KbmFile &) = delete;

    /// Reads and decodes @p fileName into this new document; false on failure, error() says why.
    bool load(const QString &fileName);
    /// Rebuilds Body from Frames; false if anything failed (error() is left as it was).
    bool convertFrames();
    /// Converts and writes @p fileName atomically; false on failure, error() says why.
    bool save(const QString &fileName);
    /// The failure of the last load(), save(), setTyp() or setInterval() that failed.
    const KbmError &error() const { return lastError; }

    /// Packs two colours into one 3-byte pixel group.
    static bool packPixelPair(ColorValue a, ColorValue b, quint8 *group);
    /// The channel value moved to the nearest multiple of 17.
    static quint8 roundChannel(quint8 value);
    /// Swaps the six words of @p header between host order and big-endian.
    static void swapHeader(KbmHeader &header);

    quint8 Version() const;
    quint8 Tech() const;
    quint8 Typ() const;
    quint8 MinRead() const;
    quint16 Height() const;
    quint16 Width() const;
    quint16 Interval() const;
    /// Sets the type; raises onChange when the value changes. False when onChange failed (see error()).
    bool setTyp(quint8 value);
    /// Sets the interval in milliseconds; raises onChange when the value changes. False when onChange failed.
    bool setInterval(quint16 value);

    const KbmHeader &Header() const { return header; }
    const KbmBody &Body() const { return body; }
    int FrameSize() const { return frameSize; }
    double BytesPerPixel() const { return bytesPerPixel; }
    int PixelsPerGroup() const { return pixelsPerGroup; }
    /// The frame bitmaps in frame order; each change raises onChange.
    FrameList &Frames() { return frames; }
    const FrameList &Frames() const { return frames; }

    /// Raised after every change of the frame list and after Typ or Interval changed.
    std::function<void(KbmFile *sender)> onChange;
    /// Raised after each frame decoded while loading ("Loading file...").
    ProgressCallback onLoadProgress;
    /// Raised after each frame converted before saving ("Converting data...").
    ProgressCallback onConvertProgress;
    /// Raised after each frame block written ("Saving file...").
    ProgressCallback onSaveProgress;

private:
    void imagesChange(FrameList *sender);
    template <typename T> bool setField(T &field, T value);
    void readFile(const QString &fileName);
    void writeFile(const QString &fileName);

    KbmHeader header;
    KbmBody body;
    int frameSize = 0;
    double bytesPerPixel = 0;
    int pixelsPerGroup = 0;
    FrameList frames;
    KbmError lastError{QString()};
};

} // namespace vistrel
