#pragma once

#include <QColor>
#include <QString>
#include <Qt>

#include <optional>

namespace vistrel {

/**
 * How a text is drawn over the frame and how it moves. Colours are drawn
 * opaque (their alpha is not used).
 */
struct TextStyle {
    /// How the text moves from frame to frame.
    enum class Motion {
        /// One frame.
        Still,
        /// The text moves left and comes round again, seamlessly when the display loops.
        ScrollLeft,
        /// The same upwards.
        ScrollUp,
        /// One frame per grapheme cluster, each adding the next one in its place.
        TypeOn,
    };

    /// The smallest and largest font size in pixels.
    static constexpr int MinPixelSize = 4;
    static constexpr int MaxPixelSize = 512;

    /// A font family the system has (see TextFrames::fontExists).
    QString family = QStringLiteral("DejaVu Sans");
    /// The font size in pixels, MinPixelSize to MaxPixelSize (others are taken as the nearest).
    int pixelSize = 32;
    bool bold = false;
    bool italic = false;
    /// Off: the text has exactly its colour (and the outline's), no blends.
    bool antialiasing = false;
    QColor colour = Qt::white;
    /// Invalid: no outline. Else a 1-pixel outline of this colour around every glyph.
    QColor outline;
    /// The colour behind the text when no backdrop picture is given.
    QColor background = Qt::black;
    /// Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight; vertically the text is always centred.
    Qt::Alignment alignment = Qt::AlignHCenter;
    Motion motion = Motion::Still;
    /// The frames of a scroll (1..42; less than 1 is taken as 1); ignored for Still and TypeOn.
    int scrollFrames = 24;

    /// "still", "left", "up" or "type".
    static QString motionKeyword(Motion motion);
    /// The motion @p word names (as motionKeyword gives it); nothing for any other word.
    static std::optional<Motion> motionFromKeyword(const QString &word);
};

} // namespace vistrel
