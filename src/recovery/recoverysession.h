#pragma once

#include "recovery/recoverystore.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vistrel {

class DocumentRecovery;
class KbmDocument;
class RecoveryWriter;

/**
 * This editor's part in the recovery folder: its locked session, the writer
 * of its copies, and the delays its documents are copied after.
 *
 * Nothing is written before start() has locked the session. On destruction
 * the writer finishes what it was given, then the lock is released.
 */
class RecoverySession : public QObject {
    Q_OBJECT
    Q_PROPERTY(int idleDelay READ idleDelay WRITE setIdleDelay)
    Q_PROPERTY(int maxDelay READ maxDelay WRITE setMaxDelay)
public:
    /// A session in @p folder, not started.
    explicit RecoverySession(const QString &folder, QObject *parent = nullptr);
    ~RecoverySession() override;

    /// Makes the folder and locks the session; false with errorString() when that fails.
    bool start();
    /// Why start() failed.
    QString errorString() const { return recoveryStore.errorString(); }
    /// True once start() succeeded.
    bool isStarted() const { return !recoveryStore.session().isEmpty(); }

    RecoveryStore &store() { return recoveryStore; }
    /// The writer of this session's copies (null before start()).
    RecoveryWriter *writer() const { return copyWriter.get(); }

    /// Keeps copies of @p document from now on, with this session's delays; null before start().
    DocumentRecovery *watch(KbmDocument *document);

    /// Milliseconds after a document's last change before it is copied (3000 by default).
    int idleDelay() const { return idle; }
    void setIdleDelay(int milliseconds) { idle = milliseconds; }
    /// Most milliseconds a change waits while changes keep coming (30000 by default).
    int maxDelay() const { return longest; }
    void setMaxDelay(int milliseconds) { longest = milliseconds; }

private:
    RecoveryStore recoveryStore;
    std::unique_ptr<RecoveryWriter> copyWriter;
    int idle = 3000;
    int longest = 30000;
    int documents = 0;
};

} // namespace vistrel
