// vistrel-cli make --text: text sources, the options that style them, and
// their frames over a colour or a placed picture.

#include "cli/maketext.h"
#include "cli/command.h"
#include "core/limits.h"
#include "core/messages.h"
#include "imaging/autoplacement.h"
#include "imaging/framecapture.h"
#include "imaging/picturefile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <new>

namespace vistrel::cli {

namespace {

/// The options that style the text before them and take a value.
const QStringList StyleValueOptions = {
    QStringLiteral("--font"),    QStringLiteral("--size"),       QStringLiteral("--colour"),
    QStringLiteral("--outline"), QStringLiteral("--background"), QStringLiteral("--align"),
    QStringLiteral("--motion"),  QStringLiteral("--frames"),
};
/// The options that style the text before them and take none.
const QStringList StyleSwitches = {QStringLiteral("--bold"), QStringLiteral("--italic"),
                                   QStringLiteral("--antialias")};

const QString CorruptPicture = QStringLiteral("Could not load selected image. It probably is corrupt.");
const QString CaptureError = QStringLiteral("Error while capturing the frames!");

/// The colour "RRGGBB" or "#RRGGBB" (hex digits of either case) names; nothing for any other text.
std::optional<QColor> parseColour(const QString &value)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = hex.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    return QColor::fromRgb(QRgb(match.captured(1).toUInt(nullptr, 16)));
}

/// The alignment "left", "centre" (or "center") or "right" names.
std::optional<Qt::Alignment> parseAlignment(const QString &value)
{
    if (value == QLatin1String("left"))
        return Qt::AlignLeft;
    if (value == QLatin1String("centre") || value == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (value == QLatin1String("right"))
        return Qt::AlignRight;
    return std::nullopt;
}

/// Reads a whole number from @p low to @p high into @p target; the exit code with @p problem when refused.
std::optional<int> readNumber(const QString &value, int low, int high, int &target, const QString &problem)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < low || number > high)
        return usageError(problem);
    target = number;
    return std::nullopt;
}

/// Reads a colour into @p target; the exit code naming @p value when it is none.
std::optional<int> readColour(const QString &value, QColor &target)
{
    const std::optional<QColor> colour = parseColour(value);
    if (!colour)
        return usageError(QStringLiteral("'%1' is not a colour (RRGGBB in hex, '#' optional)").arg(value));
    target = *colour;
    return std::nullopt;
}

/**
 * Reads the value of --background: an existing file is a picture placed at
 * @p placement, anything else a colour.
 */
std::optional<int> readBackground(const QString &value, TextSource &text, QRect placement)
{
    if (QFileInfo(value).isFile()) {
        text.backdrop = value;
        text.backdropPlacement = placement;
        return std::nullopt;
    }
    if (!parseColour(value))
        return usageError(
            QStringLiteral("'%1' is neither a picture file nor a colour (RRGGBB in hex, '#' optional)")
                .arg(value));
    text.backdrop.clear();
    return readColour(value, text.style.background);
}

/// Applies the style option @p name with @p value to @p text; the exit code when it is refused.
std::optional<int> applyStyleOption(const QString &name, const QString &value, TextSource &text,
                                    QRect placement)
{
    TextStyle &style = text.style;
    if (name == QLatin1String("--bold")) {
        style.bold = true;
    } else if (name == QLatin1String("--italic")) {
        style.italic = true;
    } else if (name == QLatin1String("--antialias")) {
        style.antialiasing = true;
    } else if (name == QLatin1String("--font")) {
        style.family = value;
    } else if (name == QLatin1String("--size")) {
        return readNumber(value, TextStyle::MinPixelSize, TextStyle::MaxPixelSize, style.pixelSize,
                          QStringLiteral("--size takes a font size from %1 to %2 pixels")
                              .arg(TextStyle::MinPixelSize)
                              .arg(TextStyle::MaxPixelSize));
    } else if (name == QLatin1String("--colour")) {
        return readColour(value, style.colour);
    } else if (name == QLatin1String("--outline")) {
        return readColour(value, style.outline);
    } else if (name == QLatin1String("--background")) {
        return readBackground(value, text, placement);
    } else if (name == QLatin1String("--align")) {
        const std::optional<Qt::Alignment> alignment = parseAlignment(value);
        if (!alignment)
            return usageError(QStringLiteral("unknown alignment '%1' (left, centre or right)").arg(value));
        style.alignment = *alignment;
    } else if (name == QLatin1String("--motion")) {
        const std::optional<TextStyle::Motion> motion = TextStyle::motionFromKeyword(value);
        if (!motion)
            return usageError(QStringLiteral("unknown motion '%1' (still, left, up or type)").arg(value));
        style.motion = *motion;
    } else if (name == QLatin1String("--frames")) {
        return readNumber(
            value, 1, Limits::MaxFrames, style.scrollFrames,
            QStringLiteral("--frames takes a number of frames from 1 to %1").arg(Limits::MaxFrames));
    }
    return std::nullopt;
}

/// The backdrop picture of @p source placed over the frame, undithered; null after a message.
QImage backdropFrame(const TextSource &source, QSize frameSize)
{
    try {
        const AutoPlacedPicture read = placePictureFile(source.backdrop, source.backdropPlacement, frameSize);
        const QImage &picture = read.picture;
        const QRect placement = read.placement;
        if (picture.isNull()) {
            Messages::error(CorruptPicture);
            return QImage();
        }
        const FrameCapture capture = FrameCapture::capture(picture, placement, frameSize, Dithering::None);
        if (!capture.ok())
            Messages::error(CaptureError);
        return capture.frame();
    } catch (const std::bad_alloc &) {
        // As for a picture source: a picture that cannot be held cannot be had.
        Messages::error(CorruptPicture);
        return QImage();
    }
}

} // namespace

bool drawsText(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("make") &&
           arguments.contains(QLatin1String("--text"));
}

bool isTextOption(const QString &arg)
{
    return arg == QLatin1String("--text") || StyleValueOptions.contains(arg) || StyleSwitches.contains(arg);
}

std::optional<int> readTextOption(const QStringList &args, int &index, std::vector<TextSource> &texts,
                                  QRect placement)
{
    const QString &name = args[index];
    const bool takesValue = name == QLatin1String("--text") || StyleValueOptions.contains(name);
    if (takesValue && index + 1 >= args.size())
        return usageError(QStringLiteral("%1 needs a value").arg(name));
    const QString value = takesValue ? args[++index] : QString();
    if (name == QLatin1String("--text")) {
        if (value.isEmpty())
            return usageError(QStringLiteral("--text needs at least one character"));
        TextSource text;
        text.text = value;
        texts.push_back(text);
        return std::nullopt;
    }
    if (texts.empty())
        return usageError(QStringLiteral("%1 styles the --text before it, and there is none").arg(name));
    return applyStyleOption(name, value, texts.back(), placement);
}

std::optional<int> prepareTexts(std::vector<TextSource> &texts, QSize frameSize)
{
    for (TextSource &text : texts) {
        if (!TextFrames::fontExists(text.style.family)) {
            Messages::error(QStringLiteral("Unknown font '%1': no font family of that name is installed.")
                                .arg(text.style.family));
            return ExitRefused;
        }
        auto frames = std::make_shared<const TextFrames>(text.text, text.style, frameSize);
        if (frames->frameCount() == 0) {
            if (QString(text.text).remove(QLatin1Char('\n')).isEmpty())
                Messages::error(QStringLiteral("A text of line breaks alone has nothing to type on."));
            else
                Messages::error(QStringLiteral("The text '%1' is too large to draw.").arg(text.text));
            return ExitRefused;
        }
        text.frames = std::move(frames);
    }
    return std::nullopt;
}

bool movingText(const TextSource &source)
{
    return source.style.motion != TextStyle::Motion::Still;
}

std::vector<QImage> renderTextFrames(const TextSource &source, QSize frameSize, Dithering dithering)
{
    QImage backdrop;
    if (!source.backdrop.isEmpty()) {
        backdrop = backdropFrame(source, frameSize);
        if (backdrop.isNull())
            return {};
    }
    std::vector<QImage> frames;
    for (int i = 0; i < source.frames->frameCount(); ++i) {
        QImage frame = source.frames->frame(i, backdrop);
        if (frame.isNull() || !applyDithering(frame, dithering)) {
            Messages::error(CaptureError);
            return {};
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace vistrel::cli
