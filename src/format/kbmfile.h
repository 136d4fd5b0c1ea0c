#pragma once

#include "format/framelist.h"
#include "format/kbmerror.h"
#include "format/kbmheader.h"
#include "format/raster.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vistrel {

/// The packed frame data: one block of FrameSize bytes per frame, as in the file.
struct KbmBody {
    std::vector<QByteArray> blocks;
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

    /**
     * A new document with the header and geometry of @p source and its frames @p first to
     * @p first + @p count - 1, shared with it (not copied), and no callbacks: saving it writes
     * what saving those frames of @p source would. It can be saved on another thread.
     */
    static std::unique_ptr<KbmFile> excerpt(const KbmFile &source, int first, int count);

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

    quint8 version() const;
    quint8 tech() const;
    quint8 typ() const;
    quint8 minRead() const;
    quint16 height() const;
    quint16 width() const;
    quint16 interval() const;
    /// Sets the type; raises onChange when the value changes. False when onChange failed (see error()).
    bool setTyp(quint8 value);
    /// Sets the interval in milliseconds; raises onChange when the value changes. False when onChange failed.
    bool setInterval(quint16 value);

    const KbmHeader &header() const { return fileHeader; }
    const KbmBody &body() const { return packedFrames; }
    int frameSize() const { return blockSize; }
    double bytesPerPixel() const { return pixelBytes; }
    int pixelsPerGroup() const { return groupPixels; }
    /// The frame bitmaps in frame order; each change raises onChange.
    FrameList &frames() { return frameBitmaps; }
    const FrameList &frames() const { return frameBitmaps; }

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

    KbmHeader fileHeader;
    KbmBody packedFrames;
    int blockSize = 0;
    double pixelBytes = 0;
    int groupPixels = 0;
    FrameList frameBitmaps;
    KbmError lastError{QString()};
};

} // namespace vistrel
