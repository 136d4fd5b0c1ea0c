/*
 * Owns the store and, once start() has locked a session, the writer that every watched document
 * shares. watch gives each document a DocumentRecovery with the next stem, numbered from 1, and
 * this session's delays.
 */
#include "recovery/recoverysession.h"

#include "recovery/documentrecovery.h"
#include "recovery/recoverywriter.h"

namespace vistrel {

RecoverySession::RecoverySession(const QString &folder, QObject *parent)
    : QObject(parent), recoveryStore(folder)
{
}

RecoverySession::~RecoverySession()
{
    // Every copy given to the writer is written or removed before the lock goes.
    copyWriter.reset();
}

bool RecoverySession::start()
{
    if (isStarted())
        return true;
    if (!recoveryStore.startSession())
        return false;
    copyWriter = std::make_unique<RecoveryWriter>(recoveryStore);
    return true;
}

DocumentRecovery *RecoverySession::watch(KbmDocument *document)
{
    if (!copyWriter || !document)
        return nullptr;
    // Pre-increment numbers stems from 1; StemPattern refuses a leading zero.
    auto *recovery = new DocumentRecovery(document, copyWriter.get(), recoveryStore.stemFor(++documents));
    recovery->setIdleDelay(idle);
    recovery->setMaxDelay(longest);
    return recovery;
}

} // namespace vistrel
