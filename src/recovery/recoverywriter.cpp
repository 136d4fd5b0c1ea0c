/*
 * Runs the writing and removal of recovery copies on one low-priority worker thread, fed by a
 * queue that a mutex guards. write() and remove() build jobs and pass them to enqueue(), which
 * folds any waiting job for the same stem into the new one. run() takes one job at a time and
 * releases the mutex while it works on the disk. writeCopy() saves the parts, then commits the
 * side file, and only after that calls removeCopy(). Results return as queued signals through
 * report(); waitForIdle() and the destructor rely on the running flag and the queue being empty
 * together.
 */
#include "recovery/recoverywriter.h"

#include "format/kbmfile.h"
#include "recovery/recoverystore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace vistrel {

RecoveryWriter::RecoveryWriter(const RecoveryStore &store, QObject *parent)
    : QObject(parent), recoveryStore(store)
{
    // The lambda captures this and uses the mutex, queue and conditions, which are all initialised
    // before the constructor body starts the thread.
    thread = QThread::create([this] { run(); });
    thread->start(QThread::LowPriority);
}

RecoveryWriter::~RecoveryWriter()
{
    {
        QMutexLocker locker(&mutex);
        // run() only returns once the queue is empty, so wait() below blocks until every job
        // already given has run.
        stopping = true;
        wake.wakeAll();
    }
    thread->wait();
    delete thread;
}

void RecoveryWriter::write(Snapshot snapshot)
{
    Job job;
    job.stem = snapshot.stem;
    job.replaces = snapshot.replaces;
    // Stamped on the caller's thread with the session whose lock this store holds.
    snapshot.info.session = recoveryStore.session();
    job.snapshot = std::make_shared<Snapshot>(std::move(snapshot));
    enqueue(std::move(job));
}

void RecoveryWriter::remove(const QString &stem, const QStringList &replaces)
{
    Job job;
    job.remove = true;
    job.stem = stem;
    job.replaces = replaces;
    enqueue(std::move(job));
}

void RecoveryWriter::enqueue(Job job)
{
    QMutexLocker locker(&mutex);
    // A job still waiting for the same copy is out of date; what it was to replace still is.
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->stem != job.stem) {
            ++it;
            continue;
        }
        for (const QString &path : std::as_const(it->replaces))
            if (!job.replaces.contains(path))
                job.replaces << path;
        it = jobs.erase(it);
    }
    // writeCopy() passes the snapshot's own list to removeCopy(), so it must hold the merged list.
    if (job.snapshot)
        job.snapshot->replaces = job.replaces;
    jobs.push_back(std::move(job));
    wake.wakeAll();
}

void RecoveryWriter::waitForIdle()
{
    QMutexLocker locker(&mutex);
    // Both conditions are needed: the queue is already empty while run() is still working on the
    // last job it took.
    while (running || !jobs.empty())
        idle.wait(&mutex);
}

void RecoveryWriter::run()
{
    QMutexLocker locker(&mutex);
    for (;;) {
        while (jobs.empty() && !stopping)
            wake.wait(&mutex);
        if (jobs.empty()) // stopping, and every job given has run
            return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        running = true;
        // While the disk work runs, write() and remove() can queue and merge jobs.
        locker.unlock();
        if (job.remove)
            removeCopy(job.stem, job.replaces, 0);
        else
            writeCopy(*job.snapshot);
        job = Job(); // the frames are let go of on this thread, before the next job
        locker.relock();
        running = false;
        // Waiters are woken only when waitForIdle()'s condition can hold: running is now false and
        // nothing is queued.
        if (jobs.empty())
            idle.wakeAll();
    }
}

void RecoveryWriter::writeCopy(Snapshot &snapshot)
{
    const RecoveryInfo &info = snapshot.info;
    const auto fail = [&](const QString &reason) {
        // Every part of this generation is removed, including ones never reached. The side file
        // still names the earlier generation, so that copy stays whole.
        for (int part = 1; part <= int(snapshot.parts.size()); ++part)
            QFile::remove(recoveryStore.partFileFor(snapshot.stem, info.generation, part));
        report([this, stem = snapshot.stem, name = info.name, reason] { emit failed(stem, name, reason); });
    };
    // Checked before any file is written, so a snapshot with too many parts, or a count that
    // disagrees with its parts, leaves no files behind.
    if (info.parts > RecoveryInfo::MaxParts || info.parts != int(snapshot.parts.size())) {
        fail(QStringLiteral("a recovery copy keeps at most %1 frames")
                 .arg(RecoveryInfo::MaxParts * RecoveryInfo::FramesPerPart));
        return;
    }
    for (int part = 1; part <= info.parts; ++part) {
        KbmFile &kbm = *snapshot.parts[size_t(part - 1)];
        if (!kbm.save(recoveryStore.partFileFor(snapshot.stem, info.generation, part))) {
            const KbmError &error = kbm.error();
            fail(error.reason().isEmpty() ? error.message() : error.reason());
            return;
        }
    }
    QSaveFile side(recoveryStore.sideFileFor(snapshot.stem));
    const QByteArray bytes = info.toBytes();
    // QSaveFile replaces the side file only on commit, so a failed or short write leaves the
    // previous side file in place.
    if (!side.open(QIODevice::WriteOnly) || side.write(bytes) != bytes.size() || !side.commit()) {
        fail(side.errorString());
        return;
    }
    // The side file now names this generation: the earlier one and a replaced copy can go.
    removeCopy(snapshot.stem, snapshot.replaces, info.generation);
    report([this, stem = snapshot.stem] { emit written(stem); });
}

void RecoveryWriter::report(const std::function<void()> &emitter)
{
    // Told on the thread the writer lives in, as any of its signals.
    QMetaObject::invokeMethod(this, emitter, Qt::QueuedConnection);
}

void RecoveryWriter::removeCopy(const QString &stem, const QStringList &replaces, qint64 keepGeneration)
{
    // Generation 0 means the whole copy goes: the side file first, then all of its parts.
    if (keepGeneration == 0)
        QFile::remove(recoveryStore.sideFileFor(stem));
    const QDir dir(recoveryStore.folder());
    // The trailing dot matters. With keep 3 and stem S-1, the prefix is "S-1.3.", so "S-1.3.1.kbm"
    // is kept while "S-1.2.1.kbm" and "S-1.30.1.kbm" are removed.
    const QString kept = keepGeneration > 0
                             ? stem + QLatin1Char('.') + QString::number(keepGeneration) + QLatin1Char('.')
                             : QString();
    // The dot after the stem in the pattern stops stem S-1 from matching the parts of S-10.
    for (const QString &name : dir.entryList({stem + QStringLiteral(".*.kbm")}, QDir::Files | QDir::Hidden)) {
        if (kept.isEmpty() || !name.startsWith(kept))
            QFile::remove(dir.filePath(name));
    }
    // The replaced files go last, once the new copy is complete on disk.
    for (const QString &path : replaces)
        QFile::remove(path);
}

} // namespace vistrel
