// Recovery copies of real documents in a temporary recovery folder.
#pragma once

#include "document/addframescommand.h"
#include "document/documentfixture.h"
#include "document/kbmdocument.h"
#include "recovery/documentrecovery.h"
#include "recovery/recoverysession.h"
#include "recovery/recoverywriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUndoStack>

#include <memory>

namespace vistrel::test {

/**
 * Leaves in @p folder the copy of an unsaved document of @p frames frames (ids @p firstId..) with
 * type 1 and interval 250, of the file @p path (empty: never saved), as an editor killed after
 * writing it would; its stem.
 */
inline QString leaveRecoveryCopy(const QString &folder, int frames, const QString &path, int firstId = 0)
{
    auto document = std::make_unique<KbmDocument>(5);
    QString stem;
    {
        RecoverySession session(folder);
        EXPECT_TRUE(session.start());
        DocumentRecovery *recovery = session.watch(document.get());
        const QString name = path.isEmpty() ? QStringLiteral("Untitled7") : QFileInfo(path).fileName();
        recovery->identify = [name, path] { return DocumentRecovery::Identity{name, path}; };
        QList<QImage> images;
        for (int id = firstId; id < firstId + frames; ++id)
            images << DocumentTest::frame(id);
        document->undoStack()->push(new AddFramesCommand(document.get(), images, {}, QStringLiteral("Add")));
        document->setProperties(1, 250);
        recovery->writeNow();
        session.writer()->waitForIdle();
        stem = recovery->stem();
    }
    // The session went first: the document's copy stays as after a crash.
    return stem;
}

class RecoveryTest : public DocumentTest {
public:
    /// The recovery folder of the test.
    QString folder() const { return dir.filePath(QStringLiteral("recovery")); }

    /// The names of the files in the recovery folder but lock files, sorted.
    QStringList copyFiles() const
    {
        QStringList names = QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        names.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
        return names;
    }

    /// Appends frames with ids @p first.. to @p document as one undoable step.
    static void addFrames(KbmDocument &document, int first, int count)
    {
        QList<QImage> images;
        for (int id = first; id < first + count; ++id)
            images << frame(id);
        document.undoStack()->push(new AddFramesCommand(&document, images, {}, QStringLiteral("Add")));
    }

    /// Leaves a copy of @p frames frames in the test's folder (see leaveRecoveryCopy); its stem.
    QString leaveCopy(int frames)
    {
        return leaveRecoveryCopy(folder(), frames, QStringLiteral("/tmp/left.kbm"));
    }
};

} // namespace vistrel::test
