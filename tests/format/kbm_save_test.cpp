// Converting and saving KBM documents, header properties, the frame list.

#include "format/kbmfile.h"
#include "format/kbmtestdata.h"
#include "support/recordingmessages.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// Exact texts that doc.error().message() must hold after a failed save, a failed conversion or a
// failed property notification; the tests compare them whole, so any change of wording in KbmFile
// has to be made here as well.
const QString SaveFailed = QStringLiteral("Could not save file!");
const QString ConvertFailed = QStringLiteral("Error while applying the changes you made!");
const QString SetInfoFailed = QStringLiteral("Error setting information! Please reload the KBM file!");

using Events = std::vector<std::tuple<int, int, QString>>;

// Sends both progress callbacks of the document into one list of (position, maximum, text)
// triples, so the list shows conversion steps and save steps in the order they arrive. The lambda
// holds events by reference, so events must outlive every save made while these handlers are set.
void recordProgress(KbmFile &doc, Events &events)
{
    const auto record = [&events](int position, int maximum, const QString &text) {
        events.emplace_back(position, maximum, text);
    };
    doc.onConvertProgress = record;
    doc.onSaveProgress = record;
}

} // namespace

// Each header variant is written as raw bytes, loaded, saved twice and reloaded. The output must
// equal the input byte for byte, and the reloaded frames must equal those decoded from the input.
TEST(KbmSave, LoadedFileSavesByteIdentical)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    // The variants cover the default header, a zero interval with 42 frames, the top of the 16-bit
    // range in interval and reserved, and two other frame geometries.
    for (KbmFields fields :
         {KbmFields{}, KbmFields{.typ = 1, .interval = 0, .frameCount = 42, .reserved = 0x1234},
          KbmFields{.typ = 7, .interval = 65535, .frameCount = 5, .reserved = 0xFFFF},
          KbmFields{.height = 128, .width = 256} /* four pixels a group, two stored */,
          KbmFields{.height = 128, .width = 128}}) {
        SCOPED_TRACE(fields.frameCount);
        // The file is the 16-byte header followed by frameCount pattern blocks, seeded 0 up to
        // frameCount - 1.
        const QByteArray original = kbmFileBytes(fields);
        const QString in = dir.filePath("in.kbm");
        const QString out = dir.filePath("out.kbm");
        ASSERT_TRUE(writeBytes(in, original));
        KbmFile doc;
        ASSERT_TRUE(doc.load(in));
        ASSERT_TRUE(doc.save(out));
        EXPECT_EQ(readBytes(out), original);
        // A second save gives the same bytes again.
        ASSERT_TRUE(doc.save(out));
        EXPECT_EQ(readBytes(out), original);
        // A fresh document read from the saved file shows that the header words and every frame
        // survive the round trip, not just the raw bytes.
        KbmFile reloaded;
        ASSERT_TRUE(reloaded.load(out));
        EXPECT_EQ(reloaded.typ(), fields.typ);
        EXPECT_EQ(reloaded.interval(), fields.interval);
        EXPECT_EQ(reloaded.header().reserved, fields.reserved);
        ASSERT_EQ(reloaded.frames().count(), fields.frameCount);
        for (int i = 0; i < fields.frameCount; ++i)
            EXPECT_EQ(reloaded.frames().at(i), doc.frames().at(i)) << i;
    }
    // The recorded texts are joined into the failure output, so a stray message from any variant
    // is visible.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
}

// Each of the three frames is reported once while converting and once while saving, with positions
// counting from 1 to the frame count. All saving reports come after the last conversion report.
TEST(KbmSave, ProgressEventsOfConvertingThenSaving)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    KbmFile doc;
    for (int i = 0; i < 3; ++i)
        doc.frames().append(filledFrame(qRgb(i, i, i)));
    Events events;
    recordProgress(doc, events);
    ASSERT_TRUE(doc.save(dir.filePath("three.kbm")));
    const QString c = QStringLiteral("Converting data...");
    const QString s = QStringLiteral("Saving file...");
    EXPECT_EQ(events, (Events{{1, 3, c}, {2, 3, c}, {3, 3, c}, {1, 3, s}, {2, 3, s}, {3, 3, s}}));
}

// Frames of any QImage format or size are brought to the frame format when saved. Smaller frames
// sit at the top left with black around them, larger ones are cut to their top-left 256x64 part,
// and a null image becomes an all-black frame.
TEST(KbmSave, FramesOfOtherFormatsAndSizesAreConverted)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    KbmFile doc;

    // Pure primaries are used because 0 and 255 are the ends of the 4-bit levels times 17 scale
    // that the last test decodes with, so they reload exactly.
    QImage argb(256, 64, QImage::Format_ARGB32);
    argb.fill(qRgba(255, 0, 0, 255));
    QImage rgb888(256, 64, QImage::Format_RGB888);
    rgb888.fill(qRgb(0, 255, 0));
    QImage indexed(256, 64, QImage::Format_Indexed8);
    // The colour table has one entry, and fill(0) selects it for every pixel.
    indexed.setColorTable({qRgb(0, 0, 255)});
    indexed.fill(0);
    // Smaller: the rest is black; larger: only the frame's part is used.
    QImage small = filledFrame(qRgb(255, 255, 255), 100, 10);
    QImage large = filledFrame(qRgb(255, 255, 255), 300, 80);
    // The black pixel at column 255 of row 0 lies inside the kept part. Reloaded at the same
    // place, it shows that the large frame is cut rather than scaled.
    reinterpret_cast<QRgb *>(large.scanLine(0))[255] = qRgb(0, 0, 0);
    for (const QImage &image : {argb, rgb888, indexed, small, large, QImage()})
        doc.frames().append(image);

    const QString path = dir.filePath("mixed.kbm");
    ASSERT_TRUE(doc.save(path));
    KbmFile loaded;
    ASSERT_TRUE(loaded.load(path));
    ASSERT_EQ(loaded.frames().count(), 6);
    EXPECT_EQ(loaded.frames().at(0), filledFrame(qRgb(255, 0, 0)));
    EXPECT_EQ(loaded.frames().at(1), filledFrame(qRgb(0, 255, 0)));
    EXPECT_EQ(loaded.frames().at(2), filledFrame(qRgb(0, 0, 255)));
    const QImage &fromSmall = loaded.frames().at(3);
    // The small frame is 100x10, so (99, 9) is its last pixel, while (100, 9) and (99, 10) are the
    // first pixels outside it.
    EXPECT_EQ(fromSmall.pixel(99, 9), qRgb(255, 255, 255));
    EXPECT_EQ(fromSmall.pixel(100, 9), qRgb(0, 0, 0));
    EXPECT_EQ(fromSmall.pixel(99, 10), qRgb(0, 0, 0));
    EXPECT_EQ(fromSmall.pixel(255, 63), qRgb(0, 0, 0));
    const QImage &fromLarge = loaded.frames().at(4);
    EXPECT_EQ(fromLarge.pixel(254, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromLarge.pixel(255, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fromLarge.pixel(255, 63), qRgb(255, 255, 255));
    EXPECT_EQ(loaded.frames().at(5), filledFrame(qRgb(0, 0, 0)));
}

// Three saves are refused by the file system, and in one the save progress handler throws after
// the first block. Each must show no message and set an error naming the path. The earlier file,
// the other file, the folder and the document header must all stay as they were.
TEST(KbmSave, FailedSaveLeavesTheEarlierFileAndTheDocument)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString target = dir.filePath("keep.kbm");
    // The file holds two frames and the document then drops one, so any write to the target, even
    // a partial one, would change its bytes.
    const QByteArray earlier = kbmFileBytes(KbmFields{.frameCount = 2});
    ASSERT_TRUE(writeBytes(target, earlier));
    const QString plainFile = dir.filePath("plain");
    ASSERT_TRUE(writeBytes(plainFile, "x"));

    KbmFile doc;
    ASSERT_TRUE(doc.load(target));
    doc.frames().remove(0);
    // Taken after the removal, so the snapshot already holds the updated frame count. The check
    // later compares the whole header with memcmp.
    const KbmHeader before = doc.header();

    struct Case {
        const char *name;
        QString path;
        bool failWhileWriting;
    };
    // In order: a path whose parent is a regular file, the temporary folder itself, a path below
    // folders that do not exist, and the real target with a handler that throws.
    const Case cases[] = {
        {"parent is a regular file", plainFile + "/out.kbm", false},
        {"target is a folder", dir.path(), false},
        {"missing folder", dir.filePath("no/such/out.kbm"), false},
        {"failure after the first block", target, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Events events;
        // Fresh handlers and a fresh event list for each case. The last case then replaces the
        // save handler with one that records and throws.
        recordProgress(doc, events);
        if (c.failWhileWriting) {
            doc.onSaveProgress = [&events](int position, int maximum, const QString &text) {
                events.emplace_back(position, maximum, text);
                throw std::runtime_error("stopped");
            };
        }
        EXPECT_FALSE(doc.save(c.path));
        // The error is the caller's to show; saving shows nothing.
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(doc.error().message(), SaveFailed);
        EXPECT_EQ(doc.error().path(), c.path);
        // Where the system refused the file, its reason comes with the error.
        if (!c.failWhileWriting) {
            EXPECT_FALSE(doc.error().reason().isEmpty());
        }
        // The conversion ran before the file was tried.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(std::get<2>(events[0]), QStringLiteral("Converting data..."));
        EXPECT_EQ(std::memcmp(&doc.header(), &before, sizeof before), 0);
        EXPECT_EQ(readBytes(target), earlier);
        EXPECT_TRUE(QFileInfo(dir.path()).isDir());
        EXPECT_EQ(readBytes(plainFile), QByteArray("x"));
    }
    // Nothing but the two files of the test is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"keep.kbm", "plain"}));

    // The handlers are cleared because the one left from the last case would throw again.
    doc.onConvertProgress = nullptr;
    doc.onSaveProgress = nullptr;
    messages.clear();
    ASSERT_TRUE(doc.save(target));
    EXPECT_TRUE(messages.shown.empty());
    const QByteArray saved = readBytes(target);
    // The size is the 16-byte header plus one 24576-byte block. The block is pattern 1, so the
    // frame loaded from the file's second block is written back unchanged.
    EXPECT_EQ(saved.size(), 16 + 24576);
    // The expected header is for one frame, with DataBlocks derived as 24576 / 16 = 1536.
    EXPECT_EQ(saved.left(16), kbmHeaderBytes(KbmFields{.frameCount = 1}));
    EXPECT_EQ(saved.mid(16), patternBlock(1));
}

TEST(KbmSave, FailedConversionTouchesNoFile)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString target = dir.filePath("keep.kbm");
    ASSERT_TRUE(writeBytes(target, "earlier"));

    // A document without geometry cannot be packed.
    KbmFile zero(0);
    zero.frames().append(filledFrame(qRgb(1, 2, 3)));
    // convertFrames fails on its own. save then fails with the conversion error, so a save
    // converts the frames first.
    EXPECT_FALSE(zero.convertFrames());
    EXPECT_FALSE(zero.save(target));
    EXPECT_EQ(zero.error().message(), ConvertFailed);

    // A progress handler that fails ends the conversion.
    messages.clear();
    KbmFile doc;
    doc.frames().append(filledFrame(qRgb(1, 2, 3)));
    // The handler throws on the first conversion step, so no conversion step completes.
    doc.onConvertProgress = [](int, int, const QString &) { throw std::runtime_error("stopped"); };
    EXPECT_FALSE(doc.save(target));
    EXPECT_EQ(doc.error().message(), ConvertFailed);
    // Neither failing save opened the target, so it still holds the bytes written at the start.
    EXPECT_EQ(readBytes(target), QByteArray("earlier"));
    EXPECT_TRUE(messages.shown.empty());
}

// convertFrames rebuilds body().blocks from the current frame list each time. After a frame is
// removed there is one block, not three.
TEST(KbmSave, ConvertFramesRebuildsTheBody)
{
    KbmFile doc;
    doc.frames().append(filledFrame(qRgb(8, 8, 8)));
    doc.frames().append(filledFrame(qRgb(9, 9, 9)));
    ASSERT_TRUE(doc.convertFrames());
    ASSERT_EQ(doc.body().blocks.size(), 2u);
    // The expectations mean that grey 8 packs to level 0 and grey 9 to level 1 in every 4-bit
    // field. Each byte holds two fields, giving 0x00 and 0x11 bytes.
    EXPECT_EQ(doc.body().blocks[0], QByteArray(24576, '\0'));
    EXPECT_EQ(doc.body().blocks[1], QByteArray(24576, '\x11'));
    doc.frames().remove(0);
    ASSERT_TRUE(doc.convertFrames());
    ASSERT_EQ(doc.body().blocks.size(), 1u);
    EXPECT_EQ(doc.body().blocks[0], QByteArray(24576, '\x11'));
}

// The setters call onChange only when the value differs. The first two calls cause no
// notification, which means a new document starts with interval 100 and typ 0.
TEST(KbmProperties, TypAndIntervalNotifyOnlyOnChange)
{
    RecordingMessages messages;
    KbmFile doc;
    int changes = 0;
    doc.onChange = [&](KbmFile *sender) {
        EXPECT_EQ(sender, &doc);
        ++changes;
    };
    EXPECT_TRUE(doc.setInterval(100));
    EXPECT_TRUE(doc.setTyp(0));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(doc.setInterval(40));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc.interval(), 40);
    EXPECT_TRUE(doc.setTyp(1));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(doc.typ(), 1);
    EXPECT_EQ(doc.header().typ, 1);
    EXPECT_TRUE(messages.shown.empty());

    doc.onChange = [](KbmFile *) { throw std::runtime_error("handler failed"); };
    // A failing handler keeps the value set and leaves the error for the caller to show.
    EXPECT_FALSE(doc.setInterval(65535));
    EXPECT_EQ(doc.interval(), 65535);
    EXPECT_EQ(doc.error().message(), SetInfoFailed);
    // 0 differs from the current typ of 1, so the throwing handler runs here as well.
    EXPECT_FALSE(doc.setTyp(0));
    EXPECT_EQ(doc.typ(), 0);
    EXPECT_EQ(doc.error().message(), SetInfoFailed);
    EXPECT_TRUE(messages.shown.empty());
}

// Every list change calls onChange after FrameCount and DataBlocks are updated, moves included,
// even though a move leaves the counts alone. DataBlocks grows by 1536 per frame.
TEST(KbmFrames, ListChangesKeepTheHeaderCounts)
{
    KbmFile doc;
    std::vector<std::pair<int, int>> seen; // FrameCount, DataBlocks at each change
    doc.onChange = [&](KbmFile *sender) {
        seen.emplace_back(sender->header().frameCount, sender->header().dataBlocks);
    };
    const QImage a = filledFrame(qRgb(255, 0, 0));
    const QImage b = filledFrame(qRgb(0, 255, 0));
    const QImage c = filledFrame(qRgb(0, 0, 255));
    EXPECT_EQ(doc.frames().append(a), 0);
    EXPECT_EQ(doc.frames().append(b), 1);
    EXPECT_EQ(doc.frames().append(c), 2);
    // Moving index 0 to index 2 turns a, b, c into b, c, a. Moving index 2 back to 0 restores a,
    // b, c.
    doc.frames().move(0, 2);
    ASSERT_EQ(doc.frames().count(), 3);
    EXPECT_EQ(doc.frames().at(0), b);
    EXPECT_EQ(doc.frames().at(1), c);
    EXPECT_EQ(doc.frames().at(2), a);
    doc.frames().move(2, 0);
    EXPECT_EQ(doc.frames().at(0), a);
    EXPECT_EQ(doc.frames().at(1), b);
    doc.frames().remove(0);
    EXPECT_EQ(doc.frames().at(0), b);
    // There are six notifications: three appends, two moves and one remove.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                        {1, 1536}, {2, 3072}, {3, 4608}, {3, 4608}, {3, 4608}, {2, 3072}}));

    // Out-of-range indexes change nothing.
    EXPECT_THROW(doc.frames().remove(2), std::out_of_range);
    // With two frames left, index 2 is out of range both as a removal index and as a move
    // destination.
    EXPECT_THROW(doc.frames().move(0, 2), std::out_of_range);
    EXPECT_THROW(doc.frames().move(-1, 0), std::out_of_range);
    EXPECT_EQ(doc.frames().count(), 2);
    // The refused calls sent no notification.
    EXPECT_EQ(seen.size(), 6u);
}

// A FrameList with no owning document still appends, moves and removes, and has no one to notify.
TEST(KbmFrames, ListWithoutOwnerRaisesNothing)
{
    FrameList images;
    images.append(filledFrame(qRgb(1, 1, 1)));
    images.append(filledFrame(qRgb(2, 2, 2)));
    images.move(1, 0);
    EXPECT_EQ(images.at(0).pixel(0, 0), qRgb(2, 2, 2));
    images.remove(1);
    EXPECT_EQ(images.count(), 1);
}

TEST(KbmSave, EveryRowWidthDecodesAndSavesExactly)
{
    // Frames of 16384 pixels in every power-of-two width: rows of 0 to 8192 groups,
    // so the packing loops meet every length of row and of its remainder.
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString in = dir.filePath("in.kbm");
    const QString out = dir.filePath("out.kbm");
    for (int width = 1; width <= 16384; width *= 2) {
        SCOPED_TRACE(width);
        // Every shape holds 16384 pixels, and at two pixels per three-byte group that is 24576
        // bytes, which is TestFrameSize. So each file has exactly one block.
        const int height = 16384 / width;
        KbmFields fields;
        fields.width = width;
        fields.height = height;
        const QByteArray original = kbmFileBytes(fields);
        ASSERT_TRUE(writeBytes(in, original));
        KbmFile doc;
        ASSERT_TRUE(doc.load(in));
        const QImage &frame = doc.frames().at(0);
        ASSERT_EQ(frame.size(), QSize(width, height));
        // The pointer skips the 16-byte header to reach the first block.
        const auto *block = reinterpret_cast<const quint8 *>(original.constData() + 16);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                QRgb want = qRgb(0, 0, 0); // a width of 1 holds no whole group
                if (width > 1) {
                    // Row y starts at group y * (width / 2), pixel x lies in group x / 2, and each
                    // group takes 3 bytes. For example, with width 4 the pixel at y = 1, x = 3 is
                    // in group 3, at bytes 9 to 11.
                    const quint8 *g = block + (y * (width / 2) + x / 2) * 3;
                    // The even pixel takes its red, green and blue from the low nibble of byte 0,
                    // the high nibble of byte 0 and the low nibble of byte 1. The odd pixel takes
                    // them from the high nibble of byte 1 and the low and high nibbles of byte 2.
                    // Multiplying by 17 maps the levels 0 to 15 onto 0 to 255.
                    want = x % 2 == 0 ? qRgb((g[0] & 15) * 17, (g[0] >> 4) * 17, (g[1] & 15) * 17)
                                      : qRgb((g[1] >> 4) * 17, (g[2] & 15) * 17, (g[2] >> 4) * 17);
                }
                // Counting mismatches gives one failure for each width rather than one for each
                // pixel.
                wrong += line[x] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
        ASSERT_TRUE(doc.save(out));
        // A width-1 frame decodes as black, so saving writes a block of zeros instead of the
        // original pattern.
        if (width > 1)
            EXPECT_EQ(readBytes(out), original);
        else
            EXPECT_EQ(readBytes(out), original.left(16) + QByteArray(TestFrameSize, '\0'));
    }
    EXPECT_TRUE(messages.shown.empty());
}
