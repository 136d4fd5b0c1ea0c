/*
 * Writes the recovery side file and reads it back strictly: a fixed first line, then one key=value
 * line per key in Keys order. toBytes percent-encodes the name and path, so every byte is
 * printable ASCII. parse checks the size, the final line break, every byte, the line count and
 * each key prefix, then validates each value. Each value must round-trip, so a time must print
 * back to exactly the text read and a name must re-encode to the same bytes. Any mismatch gives
 * nullopt with a reason.
 */
#include "recovery/recoveryinfo.h"

#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vistrel {

namespace {

const QByteArray FirstLine = QByteArrayLiteral("Vistrel recovery 1");
/// The keys, each on one line, in this order.
const char *const Keys[] = {"session", "name", "path", "time", "frames", "parts", "generation"};
constexpr int MaxNameLength = 255;
constexpr int MaxPathLength = 4096;

/// @p text as written in a side file: UTF-8, percent-encoded but for letters, digits, "-._~" and "/".
QByteArray encoded(const QString &text)
{
    return text.toUtf8().toPercentEncoding("/");
}

/// The text @p value encodes, when it is exactly how encoded() writes it.
std::optional<QString> decoded(const QString &value)
{
    // Decoding alone would accept spellings such as an escaped letter. Comparing the re-encoding
    // with the input refuses anything encoded() would not write, and the stateless decoder flags
    // invalid UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.toLatin1());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || encoded(text) != value.toLatin1())
        return std::nullopt;
    return text;
}

/// A decimal number from @p min to @p max without sign or leading zeros; nothing otherwise.
std::optional<qint64> number(const QString &text, qint64 min, qint64 max)
{
    // The pattern refuses 0, signs and leading zeros. Eighteen digits at most stay below the
    // qint64 limit, so toLongLong cannot overflow before the range check.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray RecoveryInfo::toBytes() const
{
    const QString values[] = {session,
                              QString::fromLatin1(encoded(name)),
                              QString::fromLatin1(encoded(originalPath)),
                              time.toUTC().toString(Qt::ISODateWithMs),
                              QString::number(frames),
                              QString::number(parts),
                              QString::number(generation)};
    QByteArray bytes = FirstLine + '\n';
    for (int i = 0; i < int(std::size(Keys)); ++i)
        bytes += QByteArray(Keys[i]) + '=' + values[i].toUtf8() + '\n';
    return bytes;
}

std::optional<RecoveryInfo> RecoveryInfo::parse(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error](const QString &reason) -> std::optional<RecoveryInfo> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // The size is checked first. readEntry reads MaxSize + 1 bytes, so an oversized file still
    // arrives here and is refused.
    if (bytes.size() > MaxSize)
        return refuse(QStringLiteral("the description is too long"));
    if (!bytes.endsWith('\n'))
        return refuse(QStringLiteral("the description is cut short"));
    // Every line is printable ASCII: names and paths are percent-encoded.
    for (const char c : bytes)
        if ((c < 0x20 || c > 0x7e) && c != '\n')
            return refuse(QStringLiteral("the description holds a byte that is not printable ASCII"));
    const QString text = QString::fromLatin1(bytes);

    // Because the text ends in a line break, split leaves an empty last item, which is dropped. An
    // empty line in the middle stays and fails the count or key check.
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast(); // after the final line break
    // Eight lines are needed: the first line plus one per key.
    if (lines.size() != 1 + int(std::size(Keys)) || lines.first() != QString::fromLatin1(FirstLine))
        return refuse(QStringLiteral("the description is not one of this program's"));
    QStringList values;
    for (int i = 0; i < int(std::size(Keys)); ++i) {
        const QString &line = lines.at(i + 1);
        const QString key = QString::fromLatin1(Keys[i]) + QLatin1Char('=');
        if (!line.startsWith(key))
            return refuse(QStringLiteral("line %1 of the description is not \"%2...\"").arg(i + 2).arg(key));
        values << line.mid(key.size());
    }

    RecoveryInfo info;
    static const QRegularExpression sessionPattern(QStringLiteral("^[0-9a-f]{32}$"));
    info.session = values.at(0);
    if (!sessionPattern.match(info.session).hasMatch())
        return refuse(QStringLiteral("the session is not named as this program names it"));
    const std::optional<QString> name = decoded(values.at(1));
    // An empty name is refused; DocumentRecovery writes Untitled when it has none.
    if (!name || name->isEmpty() || name->size() > MaxNameLength)
        return refuse(QStringLiteral("the document's name is not a name"));
    info.name = *name;
    const std::optional<QString> path = decoded(values.at(2));
    if (!path)
        return refuse(QStringLiteral("the original path is not a path"));
    info.originalPath = *path;
    // An empty path stands for a document never saved; any other path must start with '/'.
    if (info.originalPath.size() > MaxPathLength ||
        (!info.originalPath.isEmpty() && !info.originalPath.startsWith(QLatin1Char('/'))))
        return refuse(QStringLiteral("the original path is not an absolute path"));
    info.time = QDateTime::fromString(values.at(3), Qt::ISODateWithMs);
    // A time without milliseconds, or with an offset instead of UTC, parses but prints back
    // differently, so the round trip refuses it.
    if (!info.time.isValid() || info.time.timeSpec() != Qt::UTC ||
        info.time.toString(Qt::ISODateWithMs) != values.at(3))
        return refuse(QStringLiteral("the time is not a UTC time with milliseconds"));
    // Frames may run from 1 to 4200 (100 parts of 42), parts from 1 to 100 and generation from 1
    // to 2^53.
    const std::optional<qint64> frames = number(values.at(4), 1, qint64(MaxParts) * FramesPerPart);
    const std::optional<qint64> parts = number(values.at(5), 1, MaxParts);
    const std::optional<qint64> generation = number(values.at(6), 1, Q_INT64_C(1) << 53);
    if (!frames || !parts || !generation)
        return refuse(QStringLiteral("a number of the description is out of range"));
    info.frames = int(*frames);
    info.parts = int(*parts);
    info.generation = *generation;
    // The count must fit exactly: 43 frames take 2 parts, so a file giving 43 frames and 1 part is
    // refused.
    if (info.parts != partsFor(info.frames))
        return refuse(QStringLiteral("the number of parts does not fit the number of frames"));
    return info;
}

} // namespace vistrel
