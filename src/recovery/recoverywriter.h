#pragma once

#include "recovery/recoveryinfo.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace vistrel {

class KbmFile;
class RecoveryStore;

/**
 * Writes and removes recovery copies on a thread of its own, so that an edit
 * never waits for the disk.
 *
 * A copy is written as its KBM parts through the KBM writer (each atomically,
 * QSaveFile), then its side file (atomically); only then are the parts of its
 * earlier generation, and the files of a copy it replaces, removed. A copy
 * that cannot be written leaves the earlier one as it was and is reported
 * through failed(). Both signals are emitted on the thread the writer lives in, after
 * the job. Jobs run in the order given; a job still waiting is
 * replaced by a newer one for the same copy, so a busy disk never makes the
 * queue grow. The destructor finishes every job given before it.
 */
class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    /// The state of one document to write: its frames as KBM files of at most 42 frames each.
    struct Snapshot {
        /// The copy's stem (see RecoveryStore).
        QString stem;
        /// The description; its session is filled in by write().
        RecoveryInfo info;
        /// The parts, sharing their frames with the document (see KbmFile::excerpt).
        std::vector<std::unique_ptr<KbmFile>> parts;
        /// Files of another copy that this one replaces, removed once it is written.
        QStringList replaces;
    };

    /// A writer into @p store, which must outlive it.
    explicit RecoveryWriter(const RecoveryStore &store, QObject *parent = nullptr);
    ~RecoveryWriter() override;

    /// Queues writing @p snapshot.
    void write(Snapshot snapshot);
    /// Queues removing the copy @p stem and then the files @p replaces.
    void remove(const QString &stem, const QStringList &replaces = QStringList());
    /// Waits until every job given so far has run.
    void waitForIdle();
    /// The store written into.
    const RecoveryStore &store() const { return recoveryStore; }

signals:
    /// The copy @p stem was written.
    void written(const QString &stem);
    /// The copy @p stem of the document named @p name could not be written; @p reason says why.
    void failed(const QString &stem, const QString &name, const QString &reason);

private:
    struct Job {
        bool remove = false;
        QString stem;
        std::shared_ptr<Snapshot> snapshot;
        QStringList replaces;
    };

    void enqueue(Job job);
    void run();
    void writeCopy(Snapshot &snapshot);
    void removeCopy(const QString &stem, const QStringList &replaces, qint64 keepGeneration);
    /// Runs @p emitter, which emits a signal, on the writer's own thread.
    void report(const std::function<void()> &emitter);

    const RecoveryStore &recoveryStore;
    QThread *thread = nullptr;
    QMutex mutex;
    QWaitCondition wake;
    QWaitCondition idle;
    std::deque<Job> jobs;
    bool running = false;
    bool stopping = false;
};

} // namespace vistrel
