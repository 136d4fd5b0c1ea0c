// Recovery copies of documents: when they are written, what they hold, and when they go.

#include "document/recoveryfixture.h"
#include "recovery/recoveryinfo.h"
#include "recovery/recoverystore.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace vistrel::test {
namespace {

/// The bytes of the file @p path.
QByteArray bytesOf(const QString &path)
{
    // An empty array when the file cannot be opened, so a missing part compares unequal to any
    // saved file that has content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// What saving frames @p first.. (@p count) with type 1 and interval 250 writes, made here without the copy
/// code.
QByteArray savedBytes(const QString &path, int first, int count)
{
    // Builds the expected part with KbmFile directly, with the same ids, type 1 and interval 250
    // the test gives the document, so the copy is checked against an independent save.
    KbmFile file(5);
    for (int id = first; id < first + count; ++id)
        file.frames().append(DocumentTest::frame(id));
    file.setTyp(1);
    file.setInterval(250);
    EXPECT_TRUE(file.save(path));
    return bytesOf(path);
}

// Three cases cover one small part, exactly 42 frames as the edge of one part, and 50 frames split
// as 42 + 8.
TEST_F(RecoveryTest, CopyHoldsWhatSaveWritesInPartsOfAtMost42Frames)
{
    const struct {
        int frames;
        QStringList parts;
    } cases[] = {
        {3, {QStringLiteral("1.1.kbm")}},
        {42, {QStringLiteral("1.1.kbm")}},
        {50, {QStringLiteral("1.1.kbm"), QStringLiteral("1.2.kbm")}},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty folder, so the file list holds only this case's copy.
        QDir(folder()).removeRecursively();
        KbmDocument document(5);
        RecoverySession session(folder());
        ASSERT_TRUE(session.start());
        // A 10 ms pause is enough to start a write, so the wait below ends quickly.
        session.setIdleDelay(10);
        DocumentRecovery *recovery = session.watch(&document);
        QSignalSpy written(session.writer(), &RecoveryWriter::written);
        // Adding frames and then setting type and interval are two edits; the copy must hold both.
        addFrames(document, 0, c.frames);
        document.setProperties(1, 250);
        ASSERT_TRUE(written.wait(5000)) << c.frames;
        // The written signal can come before every file is in place; waiting for the writer to go
        // idle lets the listing see them all.
        session.writer()->waitForIdle();

        // One side file plus one file per part, named stem.1.n.kbm, for example stem.1.1.kbm and
        // stem.1.2.kbm for 50 frames; sorted as copyFiles sorts.
        QStringList expected{recovery->stem() + QStringLiteral(".recovery")};
        for (const QString &part : c.parts)
            expected << recovery->stem() + QLatin1Char('.') + part;
        expected.sort();
        EXPECT_EQ(copyFiles(), expected) << c.frames;
        for (int part = 0; part < int(c.parts.size()); ++part) {
            // For 50 frames part 0 holds min(42, 50) = 42 frames from id 0, and part 1 holds
            // min(42, 8) = 8 frames from id 42.
            const int count = std::min(42, c.frames - 42 * part);
            EXPECT_EQ(
                bytesOf(QDir(folder()).filePath(recovery->stem() + QLatin1Char('.') + c.parts.at(part))),
                savedBytes(dir.filePath(QStringLiteral("expected.kbm")), 42 * part, count))
                << c.frames << " frames, part " << part + 1;
        }
        // Only a copy of one part can match a whole saved file; the copy is read before saving
        // because saving removes it.
        if (c.frames <= 42) {
            // What the document's own Save writes, byte for byte (saving then removes the copy).
            const QByteArray copy =
                bytesOf(QDir(folder()).filePath(recovery->stem() + QStringLiteral(".1.1.kbm")));
            ASSERT_TRUE(document.save(dir.filePath(QStringLiteral("saved.kbm"))));
            EXPECT_EQ(copy, bytesOf(dir.filePath(QStringLiteral("saved.kbm"))));
        }
    }
}

TEST_F(RecoveryTest, CopyWaitsForAPauseButNotLongerThanTheLongestDelay)
{
    KbmDocument document(5);
    RecoverySession session(folder());
    ASSERT_TRUE(session.start());
    // A 250 ms pause starts a write, and no write waits more than 600 ms.
    session.setIdleDelay(250);
    session.setMaxDelay(600);
    DocumentRecovery *recovery = session.watch(&document);
    QSignalSpy written(session.writer(), &RecoveryWriter::written);

    // Changes every 50 ms never leave a pause of 250 ms; the longest delay writes anyway.
    QElapsedTimer clock;
    clock.start();
    int id = 0;
    // A frame every 50 ms never leaves the 250 ms pause; ids cycle through 0..39. The 5 s limit
    // ends the loop if no copy is ever written.
    while (written.isEmpty() && clock.elapsed() < 5000) {
        addFrames(document, id++ % 40, 1);
        QTest::qWait(50);
    }
    ASSERT_EQ(written.size(), 1);
    // At least 550 ms is well past the 250 ms pause, so this write came from the longest delay,
    // not from a pause in the edits.
    EXPECT_GE(clock.elapsed(), 550);
    session.writer()->waitForIdle();
    EXPECT_TRUE(copyFiles().contains(recovery->stem() + QStringLiteral(".recovery")));

    // One change, then quiet: nothing before the pause is over, then the copy.
    QTest::qWait(400); // the last changes of the loop above have their copy
    session.writer()->waitForIdle();
    // Delivers pending signals now, so a late written signal from the loop does not arrive after
    // the clear.
    QCoreApplication::processEvents();
    written.clear();
    document.setProperties(1, 300);
    // 100 ms is less than the 250 ms pause, so no copy may exist yet.
    QTest::qWait(100);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(written.wait(5000));
}

TEST_F(RecoveryTest, CopyWaitsUntilTheOperationUnderWayHasEnded)
{
    KbmDocument document(5);
    RecoverySession session(folder());
    ASSERT_TRUE(session.start());
    session.setIdleDelay(20);
    session.setMaxDelay(40);
    DocumentRecovery *recovery = session.watch(&document);
    QSignalSpy written(session.writer(), &RecoveryWriter::written);

    // While busy nothing is written, even after the 40 ms longest delay.
    recovery->setBusy(true);
    addFrames(document, 0, 2);
    // 200 ms is five times the longest delay, so only the busy flag can explain an empty folder.
    QTest::qWait(200);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(copyFiles().isEmpty());
    // Clearing the flag lets the held copy be written.
    recovery->setBusy(false);
    EXPECT_TRUE(written.wait(5000));
}

TEST_F(RecoveryTest, SavedEmptiedOrClosedDocumentsKeepNoCopy)
{
    const struct {
        const char *what;
        std::function<void(std::unique_ptr<KbmDocument> &, const QString &)> end;
    } cases[] = {
        {"saved", [](auto &document, const QString &path) { ASSERT_TRUE(document->save(path)); }},
        {"emptied", [](auto &document, const QString &) { document->undoStack()->undo(); }},
        {"closed", [](auto &document, const QString &) { document.reset(); }},
    };
    for (const auto &c : cases) {
        QDir(folder()).removeRecursively();
        auto document = std::make_unique<KbmDocument>(5);
        RecoverySession session(folder());
        ASSERT_TRUE(session.start());
        session.setIdleDelay(10);
        session.watch(document.get());
        QSignalSpy written(session.writer(), &RecoveryWriter::written);
        addFrames(*document, 0, 2);
        ASSERT_TRUE(written.wait(5000)) << c.what;
        session.writer()->waitForIdle();
        // One side file and one part for two frames.
        ASSERT_EQ(copyFiles().size(), 2) << c.what;

        // Each way of ending must remove both files, not only stop further writes.
        c.end(document, dir.filePath(QStringLiteral("saved.kbm")));
        QTest::qWait(50);
        session.writer()->waitForIdle();
        EXPECT_EQ(copyFiles(), QStringList()) << c.what;
    }

    // A document loaded and left as it was has none at all.
    std::unique_ptr<KbmDocument> unchanged = loaded(3);
    RecoverySession session(folder());
    ASSERT_TRUE(session.start());
    session.setIdleDelay(10);
    session.watch(unchanged.get())->writeNow();
    QTest::qWait(50);
    session.writer()->waitForIdle();
    EXPECT_EQ(copyFiles(), QStringList());
}

TEST_F(RecoveryTest, AFailedWriteKeepsTheEarlierCopyAndSaysWhy)
{
    KbmDocument document(5);
    RecoverySession session(folder());
    ASSERT_TRUE(session.start());
    DocumentRecovery *recovery = session.watch(&document);
    QSignalSpy failed(session.writer(), &RecoveryWriter::failed);
    addFrames(document, 0, 2);
    recovery->writeNow();
    session.writer()->waitForIdle();
    const QStringList earlier = copyFiles();
    // Kept to show that a failed generation leaves the earlier side file untouched.
    const QByteArray earlierSide =
        bytesOf(QDir(folder()).filePath(recovery->stem() + QStringLiteral(".recovery")));

    // The next generation's part cannot be made: a folder stands where it would go.
    ASSERT_TRUE(QDir(folder()).mkdir(recovery->stem() + QStringLiteral(".2.1.kbm")));
    addFrames(document, 2, 1);
    recovery->writeNow();
    session.writer()->waitForIdle();
    // Delivers the failed signal before it is counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(failed.size(), 1);
    // The third argument of failed carries the reason, which must not be empty.
    EXPECT_FALSE(failed.at(0).at(2).toString().isEmpty());
    EXPECT_EQ(bytesOf(QDir(folder()).filePath(recovery->stem() + QStringLiteral(".recovery"))), earlierSide);
    // Once the blocking folder is gone, the file list must equal the earlier one, so the failed
    // generation left no part behind.
    QDir(folder()).rmdir(recovery->stem() + QStringLiteral(".2.1.kbm"));
    EXPECT_EQ(copyFiles(), earlier);
}

} // namespace
} // namespace vistrel::test
