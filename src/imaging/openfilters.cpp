/*
 * Builds open-dialog filter strings, in which descriptions and their pattern lists alternate and
 * are joined by '|', and reads extensions back out of them. pictureOpenFilter() and
 * movieOpenFilter() each gather a list of entries and hand it to filterOf(), which puts a combined
 * first entry before them. The picture list grows at run time with what Qt's image plugins,
 * FFmpeg's decoders and libheif report. filterExtensions() relies on that layout, because it reads
 * only the pattern part of the combined entry.
 */
#include "imaging/openfilters.h"

#include "imaging/ffmpegpicture.h"

#include <QImageReader>
#include <QStringList>

#include <libheif/heif.h>

namespace vistrel {

namespace {

/// One entry of a filter: its description and its patterns ("*.tif", "*.tiff").
struct Entry {
    QString description;
    QStringList patterns;
};

/// "All pictures (*.a,*.b)|*.a;*.b|" followed by every entry.
QString filterOf(const QString &allName, const QList<Entry> &entries)
{
    // Each pattern is added once, in first-seen order, so a pattern that two sources list appears
    // once in the combined entry, while the entries themselves are kept as given. Example: entries
    // A (*.a) and B (*.b,*.a) give "All (*.a,*.b)|*.a;*.b|A (*.a)|*.a|B (*.b,*.a)|*.b;*.a".
    QStringList all;
    for (const Entry &entry : entries)
        for (const QString &pattern : entry.patterns)
            if (!all.contains(pattern))
                all << pattern;
    QStringList parts{QStringLiteral("%1 (%2)").arg(allName, all.join(QLatin1Char(','))),
                      all.join(QLatin1Char(';'))};
    for (const Entry &entry : entries) {
        parts << QStringLiteral("%1 (%2)").arg(entry.description, entry.patterns.join(QLatin1Char(',')));
        parts << entry.patterns.join(QLatin1Char(';'));
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace

QString pictureOpenFilter()
{
    // The entries the program always had, in their order.
    QList<Entry> entries = {
        {QStringLiteral("PCX Image"), {QStringLiteral("*.pcx")}},
        {QStringLiteral("Bitmaps"), {QStringLiteral("*.bmp")}},
        {QStringLiteral("JPEG-Graphic"), {QStringLiteral("*.jpg")}},
        {QStringLiteral("JPEG-Graphic"), {QStringLiteral("*.jpeg")}},
    };
    // Further formats, each where a reader for it is installed.
    const QList<QByteArray> qtFormats = QImageReader::supportedImageFormats();
    // The format fields are keys as QImageReader::supportedImageFormats() names them, and the loop
    // below adds an entry only when its key is in that list.
    const struct {
        const char *format;
        const char *description;
        QStringList patterns;
    } further[] = {
        {"png", "PNG Image", {QStringLiteral("*.png")}},
        {"gif", "GIF Image", {QStringLiteral("*.gif")}},
        {"webp", "WebP Image", {QStringLiteral("*.webp")}},
        {"tiff", "TIFF Image", {QStringLiteral("*.tif"), QStringLiteral("*.tiff")}},
        {"ico", "Icon", {QStringLiteral("*.ico")}},
        {"ppm",
         "Portable Pixmap",
         {QStringLiteral("*.ppm"), QStringLiteral("*.pgm"), QStringLiteral("*.pbm")}},
    };
    for (const auto &format : further)
        if (qtFormats.contains(QByteArray(format.format)))
            entries.append({QString::fromLatin1(format.description), format.patterns});
    // The formats FFmpeg's image decoders read (PCX, TGA, SGI, ...), the old PCX entry not repeated.
    for (const auto &[description, patterns] : ffmpegPictureFormats())
        if (patterns != QStringList{QStringLiteral("*.pcx")})
            entries.append({description, patterns});
    // Each libheif family is offered only when libheif has a decoder for its compression: HEVC for
    // HEIF/HEIC, AV1 for AVIF.
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        entries.append({QStringLiteral("HEIF Image"), {QStringLiteral("*.heic"), QStringLiteral("*.heif")}});
    if (heif_have_decoder_for_format(heif_compression_AV1))
        entries.append({QStringLiteral("AVIF Image"), {QStringLiteral("*.avif")}});
    return filterOf(QStringLiteral("All pictures"), entries);
}

QString movieOpenFilter()
{
    const QList<Entry> entries = {
        {QStringLiteral("AVI-Movie"), {QStringLiteral("*.avi")}},
        {QStringLiteral("MPEG-4 Movie"), {QStringLiteral("*.mp4"), QStringLiteral("*.m4v")}},
        {QStringLiteral("QuickTime Movie"), {QStringLiteral("*.mov")}},
        {QStringLiteral("Matroska Movie"), {QStringLiteral("*.mkv")}},
        {QStringLiteral("WebM Movie"), {QStringLiteral("*.webm")}},
        {QStringLiteral("MPEG Transport Stream"),
         {QStringLiteral("*.ts"), QStringLiteral("*.mts"), QStringLiteral("*.m2ts")}},
        {QStringLiteral("Animated GIF"), {QStringLiteral("*.gif")}},
        {QStringLiteral("Animated WebP"), {QStringLiteral("*.webp")}},
    };
    return filterOf(QStringLiteral("All movies"), entries);
}

QStringList filterExtensions(const QString &filter)
{
    // "All pictures (*.a,*.b)|*.a;*.b|...": the second part holds the first entry's patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList extensions;
    // A filter without a '|' has no pattern part, so it gives an empty list.
    if (parts.size() < 2)
        return extensions;
    // Only the combined entry's patterns are read. A pattern not of the form "*.ext" is skipped,
    // "*.TIF" gives "tif", and "*." gives an empty extension that is dropped.
    for (const QString &pattern : parts[1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!pattern.startsWith(QLatin1String("*.")))
            continue;
        const QString extension = pattern.mid(2).toLower();
        // Duplicates are dropped after lowercasing, so "*.jpg" and "*.JPG" give one "jpg".
        if (!extension.isEmpty() && !extensions.contains(extension))
            extensions << extension;
    }
    return extensions;
}

} // namespace vistrel
