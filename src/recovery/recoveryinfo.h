#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vistrel {

/**
 * The side file of a recovery copy: which editor session wrote it, the
 * document's name and original path, when its state was taken, and how its
 * frames are stored (a number of KBM parts of one generation).
 *
 * The side file is read back after a crash, so it is outside input: parse()
 * takes only exactly what toBytes() writes (known lines in a fixed order,
 * bounded values, valid UTF-8, no control characters) and refuses anything
 * else with a reason, never more than MaxSize bytes.
 */
struct RecoveryInfo {
    /// Most bytes a side file may have.
    static constexpr int MaxSize = 16 * 1024;
    /// Most parts one copy may have.
    static constexpr int MaxParts = 100;
    /// Most frames one part holds (what a KBM file can hold).
    static constexpr int FramesPerPart = 42;

    /// The writing session: 32 lowercase hexadecimal digits.
    QString session;
    /// The document's caption, e.g. "clip.kbm" or "Untitled2".
    QString name;
    /// The document's file; empty for a document never saved.
    QString originalPath;
    /// When the copy's state was taken (UTC, milliseconds).
    QDateTime time;
    /// Number of frames of all parts together (at least 1).
    int frames = 0;
    /// Number of KBM parts: frames / FramesPerPart rounded up.
    int parts = 0;
    /// Which generation of part files this side file names.
    qint64 generation = 0;

    /// The side file's bytes.
    QByteArray toBytes() const;
    /// The side file @p bytes; nothing when they are not exactly a side file, with the reason in @p error.
    static std::optional<RecoveryInfo> parse(const QByteArray &bytes, QString *error = nullptr);
    /// The number of parts @p frames frames take.
    static int partsFor(int frames) { return (frames + FramesPerPart - 1) / FramesPerPart; }
};

} // namespace vistrel
