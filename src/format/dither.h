#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vistrel {

/**
 * How the colours of a frame reach the display's 16 levels per channel (the
 * multiples of 17) when the frame is cut. Every method gives only such
 * levels, so saving the frame stores exactly the pixels the frame holds.
 */
enum class Dithering {
    /// Every channel moved to its nearest level, halves going down: the device colours.
    None,
    /**
     * A fixed 4 x 4 threshold matrix (Bayer) laid over the frame from its upper
     * left corner. A channel v = 17 q + r (0 <= r < 17) at pixel (x, y) becomes
     * 17 (q + 1) when r / 17 > (t + 1/2) / 16, t the matrix entry at
     * (x mod 4, y mod 4), else 17 q. A pixel depends on its own colour and
     * place only, so the same picture always gives the same pixels.
     */
    Ordered,
    /**
     * Floyd–Steinberg error diffusion, rows top to bottom and each row left to
     * right. Every channel carries an integer sum a of the errors of earlier
     * pixels, each weighted by 7, 3, 5 or 1; the value w = v + floor((a + 8) / 16)
     * is clamped to 0..255 and moved to its nearest level as None does, and the
     * difference e between the clamped value and the level adds 7 e to the pixel
     * on the right, 3 e to the lower left, 5 e below and e to the lower right.
     * Errors that would leave the frame are dropped.
     */
    Diffusion,
};

/// The word that names @p method on the command line: "none", "ordered" or "diffusion".
QString ditheringKeyword(Dithering method);

/// The method named by @p keyword (as ditheringKeyword gives it); nothing for any other word.
std::optional<Dithering> ditheringFromKeyword(const QString &keyword);

/// Dithers @p image (frame format) in place with @p method; false when @p image is null or
/// not in the frame format.
bool applyDithering(QImage &image, Dithering method);

/// A copy of @p image in the frame format dithered with @p method; null when it cannot be held.
QImage toDithered(const QImage &image, Dithering method);

} // namespace vistrel
