#pragma once

#include "format/dither.h"
#include "text/textframes.h"
#include "text/textstyle.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel::cli {

/// A `--text` source of make, styled by the options after it.
struct TextSource {
    QString text;
    TextStyle style;
    /// A picture behind the text; empty: the style's background colour.
    QString backdrop;
    /// Where the backdrop picture goes over the frame: the --place in force; null for auto.
    QRect backdropPlacement;
    /// The text laid out over the frame, by prepareTexts().
    std::shared_ptr<const TextFrames> frames;
};

/// True when running @p arguments (the program's, after its name) draws text, which needs a QGuiApplication.
bool drawsText(const QStringList &arguments);

/// True when @p arg is `--text` or one of the options that style the text before them.
bool isTextOption(const QString &arg);

/**
 * Reads the text option @p args[@p index] and its value, moving @p index past
 * them: `--text` starts a new text in @p texts, a style option styles the last
 * one. @p placement is the --place in force, for a backdrop picture. Returns
 * the exit code when the option is refused.
 */
std::optional<int> readTextOption(const QStringList &args, int &index, std::vector<TextSource> &texts,
                                  QRect placement);

/**
 * Lays out every text of @p texts over a frame of @p frameSize; the exit code
 * after a message when a font is not installed or a text cannot be drawn.
 */
std::optional<int> prepareTexts(std::vector<TextSource> &texts, QSize frameSize);

/// True when the text of @p source moves (a scroll or typing on).
bool movingText(const TextSource &source);

/**
 * The frames of @p source (prepared) over its backdrop, dithered with
 * @p dithering; empty after a message when the backdrop picture cannot be had.
 */
std::vector<QImage> renderTextFrames(const TextSource &source, QSize frameSize, Dithering dithering);

} // namespace vistrel::cli
