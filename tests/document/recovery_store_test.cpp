// The recovery folder read back at start: only copies of editors that ended, damaged ones as
// damaged, whatever lies in the folder.

#include "document/recoveryfixture.h"
#include "recovery/recoverystore.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

#include <sys/stat.h>

namespace vistrel::test {
namespace {

/// Writes @p bytes to @p path, replacing what was there.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Removing first replaces a pipe or link at the path with a regular file instead of writing
    // through it.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks that a store lists a copy only once the session that wrote it has ended.
TEST_F(RecoveryTest, OnlyCopiesOfEditorsThatEndedAreListed)
{
    // A running editor's copy: another store never lists it.
    auto document = std::make_unique<KbmDocument>(5);
    // Held in a unique_ptr so the session can end while the document and the other store stay.
    auto running = std::make_unique<RecoverySession>(folder());
    ASSERT_TRUE(running->start());
    DocumentRecovery *recovery = running->watch(document.get());
    addFrames(*document, 3, 2);
    recovery->writeNow();
    running->writer()->waitForIdle();
    RecoveryStore other(folder());
    ASSERT_TRUE(other.startSession());
    // The running session holds its lock, so the other store treats its copy as in use.
    EXPECT_TRUE(other.entries().isEmpty());
    EXPECT_TRUE(running->store().entries().isEmpty()) << "an editor's own copies are not offered to it";

    // The editor ends without removing it: now it is listed, whole.
    running.reset();
    const QList<RecoveryEntry> entries = other.entries();
    ASSERT_EQ(entries.size(), 1);
    const RecoveryEntry &entry = entries.first();
    EXPECT_FALSE(entry.isDamaged()) << entry.damage.toStdString();
    EXPECT_EQ(entry.info.frames, 2);
    EXPECT_EQ(entry.parts.size(), 1);
    // addFrames(…, 3, 2) added ids 3 and 4, so the first frame is id 3.
    EXPECT_EQ(idOf(entry.firstFrame), 3);
    EXPECT_LE(entry.info.time, QDateTime::currentDateTimeUtc());

    // A lock file left with a process id now in use by a program of the same name, but not
    // locked, is a session that ended: the id alone proves nothing.
    const QString reused = QStringLiteral("00112233445566778899aabbccddeeff");
    // Pid, program path and host name of this very process: everything but the lock itself says
    // running.
    writeFile(QDir(folder()).filePath(reused + QStringLiteral(".lock")),
              QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                  QCoreApplication::applicationFilePath().toUtf8() + '\n' +
                  QSysInfo::machineHostName().toUtf8() + '\n');
    QTest::qWait(10);
    EXPECT_FALSE(other.isSessionRunning(reused));
    EXPECT_TRUE(other.isSessionRunning(other.session()));
}

// 50 frames give two parts, 42 + 8.
TEST_F(RecoveryTest, ACopyOfMoreThan42FramesComesBackWhole)
{
    leaveCopy(50);
    RecoveryStore store(folder());
    ASSERT_TRUE(store.startSession());
    const QList<RecoveryEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 1);
    ASSERT_FALSE(entries.first().isDamaged()) << entries.first().damage.toStdString();
    EXPECT_EQ(entries.first().parts.size(), 2);
    EXPECT_EQ(entries.first().info.frames, 50);

    KbmDocument document(5);
    EXPECT_FALSE(document.loadUnsaved(entries.first().parts));
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ids(document), expected);
    // Captions count from 1, so the 50th frame, id 49, is Image50.
    EXPECT_EQ(captions(document).last(), QStringLiteral("Image50"));
    EXPECT_EQ(document.type(), 1);
    EXPECT_EQ(document.interval(), 250);
    // A restored document still needs saving; the copy is no saved file.
    EXPECT_FALSE(document.isSaved());
}

// Each case damages one thing in a fresh copy of 3 frames, which has one side file and one part,
// stem.1.1.kbm.
TEST_F(RecoveryTest, DamagedCopiesAreListedAsDamagedAndDiscarded)
{
    const auto path = [this](const QString &stem, const char *suffix) {
        return QDir(folder()).filePath(stem + QLatin1String(suffix));
    };
    const struct {
        const char *what;
        std::function<void(const QString &stem)> damage;
    } cases[] = {
        {"side file cut short",
         [&](const QString &stem) {
             const QByteArray bytes = readFile(path(stem, ".recovery"));
             writeFile(path(stem, ".recovery"), bytes.left(bytes.size() / 2));
         }},
        {"side file of noise",
         [&](const QString &stem) { writeFile(path(stem, ".recovery"), QByteArray(300, '\xA5')); }},
        {"side file missing", [&](const QString &stem) { QFile::remove(path(stem, ".recovery")); }},
        {"side file a pipe",
         [&](const QString &stem) {
             QFile::remove(path(stem, ".recovery"));
             // Opening a pipe to read blocks until something writes to it, so the store must find
             // it damaged without reading it.
             ASSERT_EQ(mkfifo(QFile::encodeName(path(stem, ".recovery")).constData(), 0600), 0);
         }},
        {"side file a link",
         [&](const QString &stem) {
             const QByteArray bytes = readFile(path(stem, ".recovery"));
             writeFile(dir.filePath(QStringLiteral("elsewhere")), bytes);
             QFile::remove(path(stem, ".recovery"));
             // A link is refused even when its target holds a valid side file.
             ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path(stem, ".recovery")));
         }},
        {"side file of another session",
         [&](const QString &stem) {
             QByteArray bytes = readFile(path(stem, ".recovery"));
             // The first 32 characters of the stem name the session, as the lock file below shows;
             // 32 'f's make the side file claim another session than its name.
             writeFile(path(stem, ".recovery"), bytes.replace(stem.left(32).toLatin1(), QByteArray(32, 'f')));
         }},
        {"part missing", [&](const QString &stem) { QFile::remove(path(stem, ".1.1.kbm")); }},
        {"part cut short",
         [&](const QString &stem) {
             const QByteArray bytes = readFile(path(stem, ".1.1.kbm"));
             writeFile(path(stem, ".1.1.kbm"), bytes.left(bytes.size() - 100));
         }},
        {"part a pipe",
         [&](const QString &stem) {
             QFile::remove(path(stem, ".1.1.kbm"));
             ASSERT_EQ(mkfifo(QFile::encodeName(path(stem, ".1.1.kbm")).constData(), 0600), 0);
         }},
        {"part of fewer frames than described",
         [&](const QString &stem) {
             // A valid part of one frame, where the side file promises 3.
             KbmFile fewer(5);
             fewer.frames().append(frame(1));
             ASSERT_TRUE(fewer.save(path(stem, ".1.1.kbm")));
         }},
        {"part with a header of zeros",
         [&](const QString &stem) {
             QByteArray bytes = readFile(path(stem, ".1.1.kbm"));
             writeFile(path(stem, ".1.1.kbm"), bytes.replace(0, 16, QByteArray(16, '\0')));
         }},
    };
    // A damaged copy is still listed so it can be discarded, but it gives no parts to load.
    for (const auto &c : cases) {
        QDir(folder()).removeRecursively();
        const QString stem = leaveCopy(3);
        c.damage(stem);
        RecoveryStore store(folder());
        ASSERT_TRUE(store.startSession());
        const QList<RecoveryEntry> entries = store.entries();
        ASSERT_EQ(entries.size(), 1) << c.what;
        EXPECT_TRUE(entries.first().isDamaged()) << c.what;
        EXPECT_TRUE(entries.first().parts.isEmpty()) << c.what;
        // Discarding removes every file of the copy, damaged or not.
        EXPECT_TRUE(store.discard(entries.first())) << c.what;
        EXPECT_EQ(copyFiles(), QStringList()) << c.what;
    }

    // A pipe in place of a dead session's lock file holds nothing up either.
    QDir(folder()).removeRecursively();
    const QString stem = leaveCopy(2);
    // A pipe at the lock file's path of the dead session must not make the session look alive or
    // block the store.
    ASSERT_EQ(
        mkfifo(
            QFile::encodeName(QDir(folder()).filePath(stem.left(32) + QStringLiteral(".lock"))).constData(),
            0600),
        0);
    RecoveryStore store(folder());
    ASSERT_TRUE(store.startSession());
    ASSERT_EQ(store.entries().size(), 1);
    EXPECT_FALSE(store.entries().first().isDamaged());
}

} // namespace
} // namespace vistrel::test
