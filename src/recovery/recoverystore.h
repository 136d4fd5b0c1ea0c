#pragma once

#include "recovery/recoveryentry.h"

#include <QList>
#include <QString>

#include <memory>

class QLockFile;

namespace vistrel {

/**
 * The recovery folder: where running editors keep copies of their unsaved
 * documents, and where the next start finds those of an editor that died.
 *
 * Each running editor is a session that holds a QLockFile "SESSION.lock" in
 * the folder for its whole run. A copy of document N of a session is a side
 * file "SESSION-N.recovery" (see RecoveryInfo) and its frames as KBM parts
 * "SESSION-N.GENERATION.PART.kbm"; a new generation replaces the old one only
 * once its side file is written. A session whose lock is free (its editor
 * ended, however, even when its process id is in use again) has left its
 * copies behind; copies of a locked session belong to a running editor and
 * are never listed, read or removed here.
 *
 * Everything read back is outside input: entries() lists a copy that is not
 * exactly what this program writes as damaged, and never follows a link,
 * opens something that is not a regular file or reads more than is bounded.
 */
class RecoveryStore {
public:
    /// The folder QStandardPaths::AppDataLocation + "/recovery".
    static QString defaultFolder();

    /// The store in @p folder (created by startSession when missing).
    explicit RecoveryStore(const QString &folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    /// The folder.
    QString folder() const { return folderPath; }
    /// Creates the folder and locks a new session in it; false with errorString() when that fails.
    bool startSession();
    /// This editor's session (empty before startSession).
    QString session() const { return sessionId; }
    /// Why startSession failed.
    QString errorString() const { return lastError; }

    /// The stem of document @p number of this session.
    QString stemFor(int number) const;
    /// The side file of @p stem.
    QString sideFileFor(const QString &stem) const;
    /// Part @p part (1-based) of generation @p generation of @p stem.
    QString partFileFor(const QString &stem, qint64 generation, int part) const;

    /// True when the editor of @p session is running (its lock is held); this session counts as running.
    bool isSessionRunning(const QString &session) const;
    /// The copies left by editors no longer running, oldest first; damaged ones with the reason.
    QList<RecoveryEntry> entries() const;
    /// Deletes every file of @p entry; false when one could not be deleted.
    bool discard(const RecoveryEntry &entry) const;

private:
    /// The entry of @p stem, read and checked.
    RecoveryEntry readEntry(const QString &stem, const QStringList &files) const;

    QString folderPath;
    QString sessionId;
    QString lastError;
    std::unique_ptr<QLockFile> lock;
};

} // namespace vistrel
