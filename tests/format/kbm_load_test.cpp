// Loading KBM files: the checks in their order with the errors they give, decoding, events.

#include "format/kbmfile.h"
#include "format/kbmtestdata.h"
#include "support/recordingmessages.h"
#include "support/sharedcorpus.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// These texts are compared exactly with doc.error().message(), so each must match the loader's
// wording character for character.
const QString FileInUse = QStringLiteral("The file could not be accessed!");
const QString HeaderError = QStringLiteral("Error retrieving header!");
const QString Corrupt = QStringLiteral("Could not load file, it probably is corrupt!");
const QString Version = QStringLiteral("This KBM File format is not supported! (Version)");
const QString Tech = QStringLiteral("This KBM File format is not supported! (Technology)");
const QString EightBit = QStringLiteral("This KBM File format (8-Bit Color) is not supported! (Technology)");

// Starts from the default fields, which the tests treat as a loadable file, and applies one
// change. Each refusal case therefore differs from a valid file only where its lambda says.
KbmFields with(const std::function<void(KbmFields &)> &change)
{
    KbmFields f;
    change(f);
    return f;
}

// One malformed file: a name for the trace, the bytes written to disk, and the message the loader
// must report.
struct Refusal {
    const char *name;
    QByteArray bytes;
    QString message;
};

} // namespace

TEST(KbmLoad, RefusesMalformedFilesInTheCheckOrder)
{
    const QByteArray valid = kbmFileBytes(KbmFields{});
    // The pairs fix the check order. Length and zero dimensions are checked before the version, so
    // they give Corrupt even with version 6. Version, technology and MinRead follow in that order.
    // The group size is checked after the version, so 64 x 64 with version 6 gives Version. The
    // length must equal DataBlocks exactly: 16 extra bytes form one more block yet still fail.
    // FrameCount must agree with DataBlocks: 1536 blocks hold only one frame.
    const Refusal cases[] = {
        {"ten bytes", QByteArray(10, '\x05'), Corrupt},
        {"header only, counts zero", kbmHeaderBytes(with([](KbmFields &f) { f.frameCount = 0; })), Corrupt},
        {"one byte appended", valid + QByteArray(1, '\0'), Corrupt},
        {"sixteen bytes appended, DataBlocks kept", valid + QByteArray(16, '\0'), Corrupt},
        {"FrameCount one too high",
         kbmFileBytes(with([](KbmFields &f) { f.frameCount = 2, f.dataBlocks = 1536; }), 1), Corrupt},
        {"wrong length before version", valid.left(16) + QByteArray(100, '\0'), Corrupt},
        {"wrong length with version 6",
         kbmFileBytes(with([](KbmFields &f) { f.version = 6, f.frameCount = 2; }), 1), Corrupt},
        {"version 6", kbmFileBytes(with([](KbmFields &f) { f.version = 6; })), Version},
        {"version 4", kbmFileBytes(with([](KbmFields &f) { f.version = 4; })), Version},
        {"version before technology",
         kbmFileBytes(with([](KbmFields &f) { f.version = 4, f.tech = 0xDC, f.minRead = 1; })), Version},
        {"technology 0xDC", kbmFileBytes(with([](KbmFields &f) { f.tech = 0xDC; })), Tech},
        {"technology before colour depth",
         kbmFileBytes(with([](KbmFields &f) { f.tech = 0, f.minRead = 2; })), Tech},
        {"MinRead 1", kbmFileBytes(with([](KbmFields &f) { f.minRead = 1; })), EightBit},
        {"MinRead 2", kbmFileBytes(with([](KbmFields &f) { f.minRead = 2; })), EightBit},
        {"MinRead 0", kbmFileBytes(with([](KbmFields &f) { f.minRead = 0; })), EightBit},
        // Zero dimensions cannot describe a frame; refused before the version is looked at.
        {"height 0", kbmFileBytes(with([](KbmFields &f) { f.height = 0; })), Corrupt},
        {"width 0", kbmFileBytes(with([](KbmFields &f) { f.width = 0; })), Corrupt},
        {"width 0 with version 6", kbmFileBytes(with([](KbmFields &f) { f.width = 0, f.version = 6; })),
         Corrupt},
        // 64 x 64 pixels make groups of no pixel.
        {"no pixel in a group", kbmFileBytes(with([](KbmFields &f) { f.width = 64; })), Corrupt},
        {"no pixel in a group, version 6",
         kbmFileBytes(with([](KbmFields &f) { f.width = 64, f.version = 6; })), Version},
        {"frames too large to hold",
         kbmFileBytes(with([](KbmFields &f) { f.width = 65535, f.height = 65535; })), Corrupt},
        {"42 frames too large to hold",
         kbmFileBytes(with([](KbmFields &f) { f.width = 1024, f.height = 1024, f.frameCount = 42; })),
         Corrupt},
    };
    QTemporaryDir dir;
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("case.kbm");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        RecordingMessages messages;
        // Each case uses a fresh document, so the frame count below shows that a refused load
        // leaves no frames behind.
        KbmFile doc;
        EXPECT_FALSE(doc.load(path));
        // The error is the caller's to show; the loader shows nothing.
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(doc.error().message(), c.message);
        EXPECT_EQ(doc.error().path(), path);
        EXPECT_EQ(doc.frames().count(), 0);
        QFile::remove(path);
    }
}

TEST(KbmLoad, FilesThatCannotBeOpenedOrRead)
{
    QTemporaryDir dir;
    // A missing file and a directory both fail at opening and give FileInUse. /proc/self/mem
    // exists only on Linux.
    const std::pair<QString, QString> cases[] = {
        {dir.filePath("missing.kbm"), FileInUse},
        {dir.path(), FileInUse},
        // Opens, but every read fails.
        {QStringLiteral("/proc/self/mem"), HeaderError},
    };
    for (const auto &[path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        RecordingMessages messages;
        KbmFile doc;
        EXPECT_FALSE(doc.load(path));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(doc.error().message(), message);
        EXPECT_EQ(doc.error().path(), path);
        // What the system said comes with it.
        EXPECT_FALSE(doc.error().reason().isEmpty());
    }
}

TEST(KbmLoad, ValidFileGivesFramesEventsAndHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("three.kbm");
    KbmFields fields;
    fields.frameCount = 3;
    fields.typ = 1;
    fields.interval = 0;
    fields.reserved = 0xBEEF;
    // Three 256 x 64 frames give DataBlocks 3 * 1536 = 4608. The loader must keep that value as
    // written, along with typ 1, a zero interval and the reserved word.
    const QByteArray bytes = kbmFileBytes(fields);
    ASSERT_TRUE(writeBytes(path, bytes));

    RecordingMessages messages;
    KbmFile doc;
    std::vector<std::tuple<int, int, QString>> progress;
    std::vector<int> changes; // frame count seen by each change event
    // One progress call arrives per frame, carrying the frame number, the frame count and a fixed
    // text, in the order 1, 2, 3.
    doc.onLoadProgress = [&](int position, int maximum, const QString &text) {
        progress.emplace_back(position, maximum, text);
    };
    // The change callback runs once per frame with the document as sender, after that frame has
    // been appended, so the counts it records are 1, 2, 3.
    doc.onChange = [&](KbmFile *sender) {
        EXPECT_EQ(sender, &doc);
        changes.push_back(sender->frames().count());
    };
    ASSERT_TRUE(doc.load(path));
    EXPECT_TRUE(messages.shown.empty());

    const QString text = QStringLiteral("Loading file...");
    EXPECT_EQ(progress,
              (std::vector<std::tuple<int, int, QString>>{{1, 3, text}, {2, 3, text}, {3, 3, text}}));
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3}));

    KbmHeader expected;
    // The words on disk are stored high byte first. Copying the raw header and swapping it gives
    // the values the loader must hold, and these are compared byte for byte.
    std::memcpy(&expected, bytes.constData(), 16);
    KbmFile::swapHeader(expected);
    EXPECT_EQ(std::memcmp(&doc.header(), &expected, 16), 0);
    EXPECT_EQ(doc.header().frameCount, 3);
    EXPECT_EQ(doc.header().dataBlocks, 4608);
    EXPECT_EQ(doc.typ(), 1);
    EXPECT_EQ(doc.interval(), 0);
    EXPECT_EQ(doc.header().reserved, 0xBEEF);
    EXPECT_EQ(doc.frameSize(), 24576);
    EXPECT_EQ(doc.pixelsPerGroup(), 2);

    ASSERT_EQ(doc.frames().count(), 3);
    // Besides the decoded images, the document keeps each frame's raw bytes in body().blocks, and
    // these must equal what was written.
    ASSERT_EQ(doc.body().blocks.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        const QImage &frame = doc.frames().at(f);
        EXPECT_EQ(frame.size(), QSize(256, 64));
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        const QByteArray block = patternBlock(quint32(f));
        EXPECT_EQ(doc.body().blocks[size_t(f)], block);
        // Spot checks of the group layout: row y starts at byte 384 y.
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {254, 31}, {255, 63}, {77, 40}}) {
            // Pixel x of row y lies in group x / 2 of that row. For example, (77, 40) starts at 40
            // * 384 + 38 * 3 = 15474, and because x is odd it takes the B nibbles from bytes 1 and
            // 2.
            const int at = y * 384 + (x / 2) * 3;
            const auto b = [&](int i) { return int(quint8(block[at + i])); };
            const QRgb want = x % 2 == 0 ? qRgb((b(0) & 15) * 17, (b(0) >> 4) * 17, (b(1) & 15) * 17)
                                         : qRgb((b(1) >> 4) * 17, (b(2) & 15) * 17, (b(2) >> 4) * 17);
            EXPECT_EQ(frame.pixel(x, y), want) << f << " " << x << "," << y;
        }
    }
}

TEST(KbmLoad, OtherGeometriesFollowTheGroupRule)
{
    struct Case {
        const char *name;
        int width, height, pixelsPerGroup;
    };
    // In every case the group size is width * height / 8192 rounded down: 128 * 96 = 12288 gives
    // 1, and 256 * 128 = 32768 gives 4. 64 * 64 would give 0, which the refusal test rejects.
    const Case cases[] = {{"128 x 128", 128, 128, 2},
                          {"128 x 64", 128, 64, 1},
                          {"128 x 96", 128, 96, 1},
                          {"256 x 128", 256, 128, 4},
                          // 59 pixels a group exactly; a real division would round the quotient to 58.999...
                          {"2048 x 236", 2048, 236, 59}};
    QTemporaryDir dir;
    const QString path = dir.filePath("geometry.kbm");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KbmFields fields;
        fields.width = c.width;
        fields.height = c.height;
        QByteArray bytes = kbmHeaderBytes(fields) + QByteArray(TestFrameSize, char(0xFF));
        // First group of each row: nibbles 1 .. 6.
        const int rowBytes = c.width / c.pixelsPerGroup * 3;
        // Only rows whose bytes lie wholly inside the TestFrameSize data bytes get the pattern;
        // all other data bytes stay FF.
        for (int y = 0; (y + 1) * rowBytes <= TestFrameSize && y < c.height; ++y)
            bytes.replace(16 + y * rowBytes, 3, QByteArray::fromHex("214365"));
        ASSERT_TRUE(writeBytes(path, bytes));

        RecordingMessages messages;
        KbmFile doc;
        ASSERT_TRUE(doc.load(path));
        EXPECT_EQ(doc.pixelsPerGroup(), c.pixelsPerGroup);
        const QImage &frame = doc.frames().at(0);
        ASSERT_EQ(frame.size(), QSize(c.width, c.height));
        const QRgb first = qRgb(17, 34, 51);
        const QRgb second = qRgb(68, 85, 102);
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        for (int y : {0, c.height / 2 - 1, c.height - 1}) {
            // This is the same condition used when writing, so a row judged outside the data had
            // no bytes written for it.
            const bool inBlock = (y + 1) * rowBytes <= TestFrameSize;
            SCOPED_TRACE(y);
            if (!inBlock) {
                // Rows past the end of the block have no bytes: black.
                EXPECT_EQ(frame.pixel(0, y), black);
                EXPECT_EQ(frame.pixel(c.width - 1, y), black);
                continue;
            }
            // Pixel 0 of the first group takes nibbles 1, 2 and 3, which read back as (17, 34,
            // 51).
            EXPECT_EQ(frame.pixel(0, y), first);
            switch (c.pixelsPerGroup) {
            case 1:
                EXPECT_EQ(frame.pixel(1, y), white);
                break;
            case 2:
                EXPECT_EQ(frame.pixel(1, y), second);
                EXPECT_EQ(frame.pixel(2, y), white);
                break;
            default: // pixels 2 and above of a group have no values
                EXPECT_EQ(frame.pixel(1, y), second);
                EXPECT_EQ(frame.pixel(2, y), black);
                EXPECT_EQ(frame.pixel(c.pixelsPerGroup - 1, y), black);
                // Pixel pixelsPerGroup starts the second group, whose bytes are FF, so it and the
                // next pixel are white and the one after is black again.
                EXPECT_EQ(frame.pixel(c.pixelsPerGroup, y), white);
                EXPECT_EQ(frame.pixel(c.pixelsPerGroup + 1, y), white);
                EXPECT_EQ(frame.pixel(c.pixelsPerGroup + 2, y), black);
                break;
            }
        }
    }
}

TEST(KbmLoad, ForeignFilesAreRefusedWithoutHarm)
{
    // Pictures and movies of the shared test corpus are no KBM files: each is refused
    // with one of the loader's errors.
    if (vistrel::test::SharedCorpus::path().isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString()
                     << "); foreign files not checked";
    const QDir corpus(vistrel::test::SharedCorpus::path());
    const QStringList known = {FileInUse, HeaderError, Corrupt, Version, Tech, EightBit};
    QDirIterator it(corpus.path(), QDir::Files, QDirIterator::Subdirectories);
    int tried = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        RecordingMessages messages;
        KbmFile doc;
        EXPECT_FALSE(doc.load(path));
        EXPECT_TRUE(messages.shown.empty());
        // Any of the loader's messages is accepted, because which check fails first depends on
        // each file's bytes.
        EXPECT_TRUE(known.contains(doc.error().message())) << doc.error().message().toStdString();
        ++tried;
    }
    // tried must end above zero, so an empty corpus directory fails the test instead of passing
    // with no file checked.
    EXPECT_GT(tried, 0);
}
