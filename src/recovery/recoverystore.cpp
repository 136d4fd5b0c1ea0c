/*
 * Manages the recovery folder. startSession makes the folder for its owner only and holds a lock
 * file named after a fresh session id, and the stem, side file and part file paths are all built
 * under that folder. entries groups every file whose name starts with a stem, skips copies whose
 * session still holds its lock, and reads each other copy with readEntry. readEntry checks the
 * side file and every part before calling a copy recoverable. discard removes a copy's files but
 * refuses this session's own copies.
 */
#include "recovery/recoverystore.h"

#include "format/kbmfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace vistrel {

namespace {

/// The start of every file name of a copy: "SESSION-N." (the stem and a dot).
const QRegularExpression StemPattern(QStringLiteral("^([0-9a-f]{32})-([1-9][0-9]{0,8})\\."));
/// A lock file holds a process id, names and ids: a few hundred bytes.
constexpr qint64 MaxLockSize = 4096;

/// True when @p info is a regular file and not a link (anything else is never opened).
bool isPlainFile(const QFileInfo &info)
{
    // QFileInfo::isFile follows links, so links are refused separately, even one that points at a
    // regular file.
    return !info.isSymLink() && info.isFile();
}

/// The header values two parts of one copy share.
bool sameLayout(const KbmFile &a, const KbmFile &b)
{
    // Frame counts are not compared, because the last part holds only the remainder.
    return a.version() == b.version() && a.tech() == b.tech() && a.typ() == b.typ() &&
           a.minRead() == b.minRead() && a.width() == b.width() && a.height() == b.height() &&
           a.interval() == b.interval() && a.frameSize() == b.frameSize();
}

} // namespace

QString RecoveryStore::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty location gives an empty folder, which startSession refuses.
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

RecoveryStore::RecoveryStore(const QString &folder) : folderPath(QDir::cleanPath(folder)) {}

RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::startSession()
{
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath)) {
        lastError = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folderPath));
        return false;
    }
    // The copies are the user's unsaved work: for the user's eyes only.
    QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Id128 writes the UUID as 32 hex digits without braces or dashes, the form StemPattern and
    // parse expect.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    auto sessionLock =
        std::make_unique<QLockFile>(folderPath + QLatin1Char('/') + id + QStringLiteral(".lock"));
    if (!sessionLock->tryLock(0)) {
        lastError = QStringLiteral("The recovery folder %1 cannot be locked.")
                        .arg(QDir::toNativeSeparators(folderPath));
        return false;
    }
    // The id is set only after the lock is held, so isStarted stays false after a failure.
    lock = std::move(sessionLock);
    sessionId = id;
    return true;
}

QString RecoveryStore::stemFor(int number) const
{
    return sessionId + QLatin1Char('-') + QString::number(number);
}

QString RecoveryStore::sideFileFor(const QString &stem) const
{
    return folderPath + QLatin1Char('/') + stem + QStringLiteral(".recovery");
}

QString RecoveryStore::partFileFor(const QString &stem, qint64 generation, int part) const
{
    return folderPath + QLatin1Char('/') + stem + QLatin1Char('.') + QString::number(generation) +
           QLatin1Char('.') + QString::number(part) + QStringLiteral(".kbm");
}

bool RecoveryStore::isSessionRunning(const QString &session) const
{
    // This session's own copies count as running without touching its lock file.
    if (!sessionId.isEmpty() && session == sessionId)
        return true;
    const QString path = folderPath + QLatin1Char('/') + session + QStringLiteral(".lock");
    const QFileInfo info(path);
    // Only a lock file as QLockFile writes it is read: never a link, a pipe or a large file.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!isPlainFile(info) || info.size() > MaxLockSize)
        return false;
    // The running editor keeps its lock file locked (flock): an old lock file is taken over only
    // when that lock is free, so a process id in use again does not keep a dead session alive.
    QLockFile probe(path);
    probe.setStaleLockTime(1);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    // Only LockFailedError, a lock held elsewhere, counts as running; any other failure counts as
    // not running.
    return probe.error() == QLockFile::LockFailedError;
}

QList<RecoveryEntry> RecoveryStore::entries() const
{
    QHash<QString, QStringList> filesByStem;
    QStringList stems;
    const QDir dir(folderPath);
    // Hidden and system entries are listed too, so every file of a copy is grouped; sorting by
    // name keeps the order of stems stable.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = StemPattern.match(name);
        if (!match.hasMatch())
            continue;
        // capturedLength(0) includes the trailing dot, which is dropped here.
        const QString stem = name.left(match.capturedLength(0) - 1);
        if (!filesByStem.contains(stem))
            stems << stem;
        filesByStem[stem] << dir.filePath(name);
    }

    QHash<QString, bool> running;
    QList<RecoveryEntry> result;
    for (const QString &stem : std::as_const(stems)) {
        const QString session = stem.left(32);
        // Each session's lock is probed once, however many copies it has.
        if (!running.contains(session))
            running.insert(session, isSessionRunning(session));
        if (!running.value(session))
            result << readEntry(stem, filesByStem.value(stem));
    }
    // Copies with a valid time come first, oldest first. Copies with no time stay at the end in
    // name order, because the sort is stable.
    std::stable_sort(result.begin(), result.end(), [](const RecoveryEntry &a, const RecoveryEntry &b) {
        if (a.info.time.isValid() != b.info.time.isValid())
            return a.info.time.isValid();
        return a.info.time < b.info.time;
    });
    return result;
}

RecoveryEntry RecoveryStore::readEntry(const QString &stem, const QStringList &files) const
{
    RecoveryEntry entry;
    entry.stem = stem;
    entry.sideFile = sideFileFor(stem);
    entry.files = files;
    // Every failure clears the parts and the thumbnail, but keeps whatever description was already
    // read.
    const auto damaged = [&entry](const QString &reason) {
        entry.damage = reason;
        entry.parts.clear();
        entry.firstFrame = QImage();
        return entry;
    };

    const QFileInfo side(entry.sideFile);
    if (!side.exists() && !side.isSymLink())
        return damaged(QStringLiteral("its description is missing"));
    if (!isPlainFile(side))
        return damaged(QStringLiteral("its description is not a file"));
    QFile file(entry.sideFile);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("its description cannot be read: %1").arg(file.errorString()));
    QString reason;
    const std::optional<RecoveryInfo> info =
        RecoveryInfo::parse(file.read(RecoveryInfo::MaxSize + 1), &reason);
    if (!info)
        return damaged(reason);
    entry.info = *info;
    if (info->session != stem.left(32))
        return damaged(QStringLiteral("its description names another session"));

    std::unique_ptr<KbmFile> first;
    int remaining = info->frames;
    for (int part = 1; part <= info->parts; ++part) {
        const QString path = partFileFor(stem, info->generation, part);
        if (!isPlainFile(QFileInfo(path)))
            return damaged(QStringLiteral("part %1 of its frames is missing").arg(part));
        auto kbm = std::make_unique<KbmFile>();
        if (!kbm->load(path))
            return damaged(QStringLiteral("part %1 of its frames: %2").arg(part).arg(kbm->error().message()));
        // Every part but the last holds FramesPerPart frames. With 50 frames, part 1 must hold 42
        // and part 2 must hold 8.
        const int expected = std::min(remaining, RecoveryInfo::FramesPerPart);
        if (kbm->frames().count() != expected)
            return damaged(QStringLiteral("part %1 holds %2 frames instead of %3")
                               .arg(part)
                               .arg(kbm->frames().count())
                               .arg(expected));
        if (first && !sameLayout(*first, *kbm))
            return damaged(QStringLiteral("part %1 does not match the first part").arg(part));
        remaining -= expected;
        entry.parts << path;
        if (!first) {
            // This frame exists: frames is at least 1, so expected is at least 1 and the count was
            // checked against it.
            entry.firstFrame = kbm->frames().at(0);
            first = std::move(kbm);
        }
    }
    return entry;
}

bool RecoveryStore::discard(const RecoveryEntry &entry) const
{
    // A copy of the running session is refused.
    if (entry.stem.startsWith(sessionId + QLatin1Char('-')) && !sessionId.isEmpty())
        return false;
    // The description goes first: a copy left half removed is listed as damaged, never as whole.
    bool removed = !QFileInfo::exists(entry.sideFile) || QFile::remove(entry.sideFile);
    for (const QString &path : entry.files) {
        // Dangling links are removed as well. Every file is tried, but removed stays true only
        // when every removal succeeds.
        if (path != entry.sideFile && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
            removed = QFile::remove(path) && removed;
    }
    return removed;
}

} // namespace vistrel
