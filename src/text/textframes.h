#pragma once

#include "text/textstyle.h"

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QTextLayout;

namespace vistrel {

/**
 * The frames of a text drawn with a TextStyle over a frame of a given size,
 * before dithering (Format_RGB32 of the frame size).
 *
 * The text is laid out once (lines split at '\n' and aligned among themselves
 * by the style's alignment) and drawn on a transparent layer. Its ink, every
 * pixel the glyphs or their outline touch, is what is placed, not the
 * advance: for a frame W x H and an ink box w x h, left at
 * floor((W - w) / 2) when centred, 2 pixels from the left edge, or its right
 * 2 pixels from the right edge; top at floor((H - h) / 2).
 *
 * A scroll moves the text by step() pixels a frame along a strip that repeats
 * every P = frameCount() x step() pixels, so the frame after the last is the
 * first again. With E the frame's extent along the motion (W, or H for a
 * scroll up), e the ink's and s the font size, P is the first multiple of the
 * frame count at or above max(E, e + s): at least an em of gap after the text
 * before it comes again, and never less than the frame, so a text shorter
 * than the frame is never seen whole twice in one frame; what leaves at one
 * edge comes in at the other. Frame 0 shows the text where Still puts it; a
 * text longer than the frame starts 2 pixels from the left (upper) edge.
 *
 * Type on: frame i shows the first i + 1 grapheme clusters (line breaks are
 * not counted) in the places they have in the whole text, so its ink is part
 * of the whole text's ink.
 *
 * There are no frames (frameCount() 0, frame() null) for an empty text, a
 * family the system lacks (never a substitute), a text drawn larger than
 * 32767 pixels on a side or 16 megapixels, or without a QGuiApplication.
 * The frame count is not limited here; callers check the room. Copies share
 * their layout: frame() of copies is called on one thread at a time.
 */
class TextFrames {
public:
    /// Lays out and draws @p text once; frame() then places it.
    TextFrames(const QString &text, const TextStyle &style, QSize frameSize);

    /**
     * True when the system has a font family named @p family (case-insensitive,
     * fontconfig through QFontDatabase); never a substitute. False without a
     * QGuiApplication.
     */
    static bool fontExists(const QString &family);

    /**
     * Still: 1; a scroll: style.scrollFrames; type on: the number of grapheme
     * clusters, line breaks not counted. 0 when there is nothing to draw (see
     * the class).
     */
    int frameCount() const { return frames; }
    /// False when a still (or type-on) text's ink does not fit inside the frame, or there are no frames.
    bool fits() const;
    /// Pixels a scroll moves each frame (the same whole number every frame); 0 for Still and TypeOn.
    int step() const { return stepPixels; }
    /// The ink box of the whole text on the first frame, in frame coordinates (empty for a text of spaces).
    QRect inkRect() const { return QRect(firstPosition, inkBox.size()); }

    /**
     * Frame @p index (0-based) over @p backdrop (a frame-sized picture already
     * placed, undithered, converted to Format_RGB32; null: the style's
     * background colour). Null image for an index out of range or a backdrop
     * of another size than the frame.
     */
    QImage frame(int index, const QImage &backdrop = QImage()) const;

private:
    /// Lays out the text and keeps its glyph runs; false when it cannot be drawn.
    bool layOut(const QString &text);
    /// The layer of @p runs with the outline, the size of the scratch.
    QImage drawnLayer(const QList<QGlyphRun> &runs) const;
    /// Where the ink box goes on frame 0.
    QPoint placeInk() const;
    /// Works out step and period of a scroll.
    void planScroll();

    TextStyle style;
    QSize frameSize;
    int frames = 0;
    /// The text laid out, shared by copies (it is not changed after the constructor).
    std::shared_ptr<QTextLayout> layout;
    /// The whole text's glyph runs; for type on, where each frame's text ends.
    QList<QGlyphRun> wholeRuns;
    std::vector<int> typedEnds;
    /// The scratch layer the runs are drawn on, and where their origin lies on it.
    QSize scratchSize;
    QPoint scratchOrigin;
    /// The ink box on the scratch, and the whole text cut to it.
    QRect inkBox;
    QImage wholeText;
    QPoint firstPosition;
    int stepPixels = 0;
    int period = 0;
};

} // namespace vistrel
