/*
 * Schedules recovery copies of one document with two single-shot timers. Each change restarts the
 * idle timer but starts the max timer only when it is idle, so a write follows a quiet spell or,
 * at the latest, maxDelay after the first unwritten change. Either timeout reaches writeNow
 * through timeUp. While an operation is under way, writeNow only sets due, and setBusy(false) then
 * writes. writeNow hands the writer a snapshot, or asks it to remove the copy when the document is
 * saved or has no frames; saving and destruction remove the copy too.
 */
#include "recovery/documentrecovery.h"

#include "document/kbmdocument.h"
#include "format/kbmfile.h"
#include "recovery/recoveryinfo.h"
#include "recovery/recoverywriter.h"

#include <QDateTime>
#include <QFileInfo>

namespace vistrel {

namespace {

constexpr int DefaultIdleDelay = 3000;
constexpr int DefaultMaxDelay = 30000;
// Longer names are cut to this many characters, the most RecoveryInfo::parse accepts.
constexpr int MaxNameLength = 255;

} // namespace

DocumentRecovery::DocumentRecovery(KbmDocument *document, RecoveryWriter *writer, const QString &stem)
    : QObject(document), document(document), writer(writer), copyStem(stem)
{
    idleTimer.setSingleShot(true);
    idleTimer.setInterval(DefaultIdleDelay);
    maxTimer.setSingleShot(true);
    maxTimer.setInterval(DefaultMaxDelay);
    connect(&idleTimer, &QTimer::timeout, this, &DocumentRecovery::timeUp);
    connect(&maxTimer, &QTimer::timeout, this, &DocumentRecovery::timeUp);
    connect(document, &KbmDocument::changed, this, &DocumentRecovery::documentChanged);
    connect(document, &KbmDocument::savedChanged, this, &DocumentRecovery::savedChanged);
}

DocumentRecovery::~DocumentRecovery()
{
    // A closed document keeps no copy, whatever its state.
    removeCopy();
}

void DocumentRecovery::setBusy(bool value)
{
    busy = value;
    if (!busy && due)
        writeNow();
}

void DocumentRecovery::replaceAfterWriting(const QStringList &files)
{
    replaced << files;
}

void DocumentRecovery::documentChanged()
{
    // Each change pushes the idle write back, while the running max timer is left alone so a
    // stream of changes cannot postpone the write past maxDelay.
    idleTimer.start();
    if (!maxTimer.isActive())
        maxTimer.start();
}

void DocumentRecovery::savedChanged(bool saved)
{
    if (!saved)
        return;
    idleTimer.stop();
    maxTimer.stop();
    due = false;
    removeCopy();
}

void DocumentRecovery::timeUp()
{
    idleTimer.stop();
    maxTimer.stop();
    if (busy)
        due = true;
    else
        writeNow();
}

void DocumentRecovery::writeNow()
{
    if (busy) {
        due = true;
        return;
    }
    due = false;
    idleTimer.stop();
    maxTimer.stop();
    if (!document || !writer)
        return;
    const KbmFile &file = document->file();
    const int frames = file.frames().count();
    if (document->isSaved() || frames == 0) {
        removeCopy();
        return;
    }
    // Without an identify callback the copy is named Untitled and has no original path.
    const Identity identity = identify ? identify() : Identity();
    RecoveryWriter::Snapshot snapshot;
    snapshot.stem = copyStem;
    RecoveryInfo &info = snapshot.info;
    info.name = identity.name.isEmpty() ? QStringLiteral("Untitled") : identity.name.left(MaxNameLength);
    info.originalPath = identity.path.isEmpty() ? QString() : QFileInfo(identity.path).absoluteFilePath();
    info.time = QDateTime::currentDateTimeUtc();
    info.frames = frames;
    info.parts = RecoveryInfo::partsFor(frames);
    // Pre-increment makes the first generation 1, the least RecoveryInfo::parse accepts.
    info.generation = ++generation;
    // The parts share the frames with the document: nothing is copied here.
    for (int part = 0; part < info.parts; ++part)
        snapshot.parts.push_back(
            KbmFile::excerpt(file, part * RecoveryInfo::FramesPerPart, RecoveryInfo::FramesPerPart));
    // The files of a recovered copy go with every write until removeCopy clears the list.
    snapshot.replaces = replaced;
    writer->write(std::move(snapshot));
    hasCopy = true;
}

void DocumentRecovery::removeCopy()
{
    if ((!hasCopy && replaced.isEmpty()) || !writer)
        return;
    writer->remove(copyStem, replaced);
    replaced.clear();
    hasCopy = false;
}

} // namespace vistrel
