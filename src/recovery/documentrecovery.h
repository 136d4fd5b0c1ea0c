#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace vistrel {

class KbmDocument;
class RecoveryWriter;

/**
 * Keeps a recovery copy of one document while it holds unsaved work.
 *
 * idleDelay after the last change, and at most maxDelay after the first
 * change not yet written while changes keep coming, the document's state is
 * handed to the writer; never while an operation on the document is under
 * way (setBusy), but as soon as it has ended. A document that is saved, or
 * has no frames, has no copy: its copy is removed, as it is when the document
 * goes away. The object lives as a child of its document.
 */
class DocumentRecovery : public QObject {
    Q_OBJECT
    Q_PROPERTY(int idleDelay READ idleDelay WRITE setIdleDelay)
    Q_PROPERTY(int maxDelay READ maxDelay WRITE setMaxDelay)
public:
    /// The name and file a copy is described with.
    struct Identity {
        QString name;
        QString path;
    };

    /// Watches @p document (its child), writing as copy @p stem through @p writer.
    DocumentRecovery(KbmDocument *document, RecoveryWriter *writer, const QString &stem);
    ~DocumentRecovery() override;

    /// Milliseconds after the last change (3000 by default).
    int idleDelay() const { return idleTimer.interval(); }
    void setIdleDelay(int milliseconds) { idleTimer.setInterval(milliseconds); }
    /// Milliseconds after the first unwritten change (30000 by default).
    int maxDelay() const { return maxTimer.interval(); }
    void setMaxDelay(int milliseconds) { maxTimer.setInterval(milliseconds); }
    /// The copy's stem.
    QString stem() const { return copyStem; }

    /// Tells the name and file of the document when a copy is taken.
    std::function<Identity()> identify;

    /// An operation on the document begins (true) or has ended (false).
    void setBusy(bool busy);
    /// Removes the files @p files of an earlier copy once this one is written (a recovered copy).
    void replaceAfterWriting(const QStringList &files);
    /// Writes the copy now (or removes it when there is nothing to keep), unless an operation is under way.
    void writeNow();

private:
    void documentChanged();
    void savedChanged(bool saved);
    void timeUp();
    /// Removes the copy, when one was given to the writer.
    void removeCopy();

    QPointer<KbmDocument> document;
    QPointer<RecoveryWriter> writer;
    QString copyStem;
    QTimer idleTimer;
    QTimer maxTimer;
    bool busy = false;
    /// A write fell due while an operation was under way.
    bool due = false;
    /// A copy was given to the writer and not removed since.
    bool hasCopy = false;
    qint64 generation = 0;
    QStringList replaced;
};

} // namespace vistrel
