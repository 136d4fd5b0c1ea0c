#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace vistrel {

/**
 * How a cut frame is made to suit the display before it is dithered: its
 * levels stretched (auto levels), then brightness, contrast, saturation and
 * gamma, in this order, on 8-bit values v of 0..255, each step rounded
 * (halves away from zero) and clamped to 0..255:
 *
 * - brightness B (-100..100): v + 2.55 B
 * - contrast C (-100..100): 128 + (v - 128) tan(pi/4 (1 + C/100)), with 99.9
 *   for 100 (-100 gives flat grey, 100 nearly a threshold at 128)
 * - saturation S (-100..100): Y + (v - Y)(1 + S/100), Y the Rec. 709 luma
 *   0.2126 R + 0.7152 G + 0.0722 B of the pixel
 * - gamma G (0.2..5.0): 255 (v/255)^(1/G)
 *
 * Auto levels maps the luma range a LevelRange names to 0..255 with the same
 * gain and offset on all three channels, so colours keep their hue. A neutral
 * setting (0, 0, 0, 1.0, no auto levels) changes no pixel.
 */
struct PictureAdjustment {
    /// Smallest and largest brightness, contrast and saturation.
    static constexpr int MinSetting = -100;
    static constexpr int MaxSetting = 100;
    /// Smallest and largest gamma.
    static constexpr double MinGamma = 0.2;
    static constexpr double MaxGamma = 5.0;

    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    double gamma = 1.0;
    /// The levels are stretched first (LumaHistogram measures them).
    bool autoLevels = false;

    /// True when no step changes a pixel.
    bool isNeutral() const;
    bool operator==(const PictureAdjustment &) const = default;

    /**
     * The settings of @p text, "brightness=B,contrast=C,saturation=S,gamma=G"
     * or any subset in any order (the others neutral, auto levels off): B, C
     * and S integers of -100..100, G a number of 0.2..5.0. Nothing, with
     * @p problem said (when not null), for anything else.
     */
    static std::optional<PictureAdjustment> fromText(const QString &text, QString *problem);
};

/// A luma range that auto levels maps to 0..255; low < high, or 0..255 (no change).
struct LevelRange {
    int low = 0;
    int high = 255;
    bool operator==(const LevelRange &) const = default;
};

/**
 * The Rec. 709 luma of pixels counted, for auto levels: of one frame's cut,
 * or of every frame of a movie range together so that its frames get the
 * same stretch and do not flicker.
 */
class LumaHistogram {
public:
    /// Counts the pixels of @p area of @p frame (frame format; the area is clipped to the frame).
    void add(const QImage &frame, QRect area);
    /**
     * The range from the 0.5 % darkest to the 0.5 % brightest pixels counted:
     * low the darkest luma with more than 0.5 % of the pixels at or below it,
     * high the brightest with more than 0.5 % at or above it. 0..255 when no
     * pixel was counted or every pixel has about the same luma (high <= low).
     */
    LevelRange levels() const;

private:
    std::array<qint64, 256> counts{};
    qint64 total = 0;
};

/**
 * Adjusts @p frame (frame format) in place with @p adjustment, stretching
 * @p levels when auto levels is on. False when @p frame is null or not in the
 * frame format.
 */
bool adjustFrame(QImage &frame, const PictureAdjustment &adjustment, LevelRange levels);

/// Adjusts @p frame as adjustFrame does, with auto levels measured on @p area of the frame itself.
bool adjustFrame(QImage &frame, const PictureAdjustment &adjustment, QRect area);

} // namespace vistrel
