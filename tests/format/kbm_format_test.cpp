// The bytes of the KBM format: header of a new document, pixel packing, channel rounding.

#include "format/kbmfile.h"
#include "format/kbmtestdata.h"
#include "support/recordingmessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Every byte of the group starts as 0xAA, so a byte the packer leaves unwritten shows as AA in the
// hex result.
QByteArray packed(ColorValue a, ColorValue b)
{
    quint8 group[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_TRUE(KbmFile::packPixelPair(a, b, group));
    return QByteArray(reinterpret_cast<const char *>(group), 3);
}

} // namespace

// Version 5 uses 12 bits a pixel, which is 1.5 bytes, with two pixels in each 3-byte group. A 256
// x 64 frame therefore takes 256 * 64 * 1.5 = 24576 bytes.
TEST(KbmNewDocument, Version5HasTheDeviceDefaults)
{
    KbmFile doc(5);
    const KbmHeader &h = doc.header();
    EXPECT_EQ(h.version, 5);
    EXPECT_EQ(h.tech, 0xDD);
    EXPECT_EQ(h.typ, 0);
    EXPECT_EQ(h.minRead, 3);
    EXPECT_EQ(h.height, 64);
    EXPECT_EQ(h.width, 256);
    EXPECT_EQ(h.interval, 100);
    EXPECT_EQ(h.frameCount, 0);
    EXPECT_EQ(h.dataBlocks, 0);
    EXPECT_EQ(h.reserved, 0);
    EXPECT_EQ(doc.bytesPerPixel(), 1.5);
    EXPECT_EQ(doc.pixelsPerGroup(), 2);
    EXPECT_EQ(doc.frameSize(), 24576);
    EXPECT_EQ(doc.frames().count(), 0);
    EXPECT_EQ(doc.version(), 5);
    EXPECT_EQ(doc.width(), 256);
    EXPECT_EQ(doc.height(), 64);
    EXPECT_EQ(doc.interval(), 100);
}

TEST(KbmNewDocument, OtherVersionsStayZero)
{
    // A version other than 5 gets no defaults: all 16 header bytes stay zero, and the derived
    // sizes are zero too.
    for (int version : {0, 4, 6, 255}) {
        KbmFile doc{quint8(version)};
        const QByteArray raw(reinterpret_cast<const char *>(&doc.header()), KBMHeaderSize);
        EXPECT_EQ(raw, QByteArray(16, '\0')) << version;
        EXPECT_EQ(doc.frameSize(), 0);
        EXPECT_EQ(doc.pixelsPerGroup(), 0);
        EXPECT_EQ(doc.bytesPerPixel(), 0.0);
    }
}

TEST(KbmFormat, OneWhiteFrameGivesTheKnownFile)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    KbmFile doc;
    doc.frames().append(filledFrame(qRgb(255, 255, 255)));
    const QString path = dir.filePath("white.kbm");
    ASSERT_TRUE(doc.save(path));
    const QByteArray bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 24592);
    // Words are stored high byte first. 0040 is height 64, 0100 is width 256, 0064 is interval
    // 100, 0001 is one frame, and 0600 is DataBlocks 1536, the 24576 frame bytes in 16-byte
    // blocks. White packs to all-one nibbles, so every data byte is FF.
    EXPECT_EQ(bytes.left(16), hex("05DD0003004001000064000106000000"));
    EXPECT_EQ(bytes.mid(16), QByteArray(24576, char(0xFF)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(KbmFormat, FortyTwoFramesFillTheDataBlocksWord)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    KbmFile doc;
    for (int i = 0; i < 42; ++i)
        doc.frames().append(filledFrame(qRgb(i * 6, 0, 255 - i)));
    // 42 frames take 42 * 1536 = 64512 blocks, 0xFC00; a 43rd frame would need 66048, more than a
    // 16-bit word holds.
    EXPECT_EQ(doc.header().dataBlocks, 64512);
    const QString path = dir.filePath("full.kbm");
    ASSERT_TRUE(doc.save(path));
    const QByteArray bytes = readBytes(path);
    // The size is the 16 header bytes plus 42 * 24576 frame bytes.
    EXPECT_EQ(bytes.size(), 1032208);
    EXPECT_EQ(bytes.mid(10, 4), hex("002AFC00"));
}

TEST(KbmFormat, PixelPairsPackIntoGroups)
{
    struct Case {
        ColorValue a, b;
        const char *group;
    };
    // Pixel A puts red in the low nibble and green in the high nibble of byte 0, then blue in the
    // low nibble of byte 1. Pixel B puts red in the high nibble of byte 1, then green low and blue
    // high in byte 2. For (100, 150, 200) the channels round to 102, 153 and 204, nibbles 6, 9 and
    // 12, which gives 96 0C 00.
    const Case cases[] = {
        {makeColor(255, 0, 0), makeColor(0, 0, 255), "0F00F0"},     // red, blue
        {makeColor(0, 255, 0), makeColor(255, 255, 255), "F0F0FF"}, // green, white
        {makeColor(8, 8, 8), makeColor(8, 8, 8), "000000"},         // rounds down
        {makeColor(9, 9, 9), makeColor(9, 9, 9), "111111"},         // rounds up
        {makeColor(100, 150, 200), makeColor(0, 0, 0), "960C00"},   // nibbles 6, 9, 12
        {makeColor(17, 34, 51), makeColor(68, 85, 102), "214365"},  // every nibble in place
    };
    for (const Case &c : cases)
        EXPECT_EQ(packed(c.a, c.b).toHex().toUpper(), QByteArray(c.group)) << c.group;
}

TEST(KbmFormat, RoundChannelMovesToTheNearestMultipleOf17)
{
    const std::pair<int, int> named[] = {{0, 0},     {8, 0},     {9, 17},   {17, 17},
                                         {246, 238}, {247, 255}, {255, 255}};
    for (auto [value, expected] : named)
        EXPECT_EQ(KbmFile::roundChannel(quint8(value)), expected) << value;
    // (v + 8) / 17 * 17 rounds to the nearest multiple of 17. Because 17 is odd, no value lies
    // exactly halfway: 8 goes down to 0 and 9 goes up to 17.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(KbmFile::roundChannel(quint8(v)), (v + 8) / 17 * 17) << v;
}

TEST(KbmFormat, SwapHeaderSwapsOnlyTheWords)
{
    KbmHeader h;
    h.version = 0x12;
    h.tech = 0x34;
    h.typ = 0x56;
    h.minRead = 0x78;
    h.height = 0x0040;
    h.width = 0x0100;
    h.interval = 0xABCD;
    h.frameCount = 0x0001;
    h.dataBlocks = 0x0600;
    h.reserved = 0x1234;
    KbmHeader swapped = h;
    // Single-byte fields stay as they are, and each 16-bit word has its two bytes exchanged.
    // Swapping twice gives back the original bytes.
    KbmFile::swapHeader(swapped);
    EXPECT_EQ(swapped.version, 0x12);
    EXPECT_EQ(swapped.tech, 0x34);
    EXPECT_EQ(swapped.typ, 0x56);
    EXPECT_EQ(swapped.minRead, 0x78);
    EXPECT_EQ(swapped.height, 0x4000);
    EXPECT_EQ(swapped.width, 0x0001);
    EXPECT_EQ(swapped.interval, 0xCDAB);
    EXPECT_EQ(swapped.frameCount, 0x0100);
    EXPECT_EQ(swapped.dataBlocks, 0x0006);
    EXPECT_EQ(swapped.reserved, 0x3412);
    KbmFile::swapHeader(swapped);
    EXPECT_EQ(std::memcmp(&swapped, &h, sizeof h), 0);
}

TEST(KbmFormat, ColourIsReducedToTwelveBitsAndReadBack)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString path = dir.filePath("colour.kbm");
    {
        KbmFile doc;
        QImage frame = filledFrame(qRgb(100, 150, 200));
        // One pixel pair of its own to see A and B apart.
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(5));
        line[10] = qRgb(8, 9, 246);
        line[11] = qRgb(247, 255, 0);
        doc.frames().append(frame);
        ASSERT_TRUE(doc.save(path));
    }
    const QByteArray bytes = readBytes(path);
    // The first group holds two pixels of (100, 150, 200), each with nibbles 6, 9 and C, which
    // packs to 96 6C C9.
    EXPECT_EQ(bytes.mid(16, 3).toHex().toUpper(), QByteArray("966CC9"));
    // A row is 256 / 2 * 3 = 384 bytes, and pixels 10 and 11 form group 5 of row 5. A rounds to
    // nibbles 0, 1, 14 and B to 15, 15, 0, which gives 10 FE 0F.
    EXPECT_EQ(bytes.mid(16 + 5 * 384 + 5 * 3, 3).toHex().toUpper(), QByteArray("10FE0F"));

    KbmFile loaded;
    ASSERT_TRUE(loaded.load(path));
    const QImage &frame = loaded.frames().at(0);
    EXPECT_EQ(frame.format(), QImage::Format_RGB32);
    // Reading multiplies each nibble by 17, so the stored 6, 9 and 12 come back as 102, 153 and
    // 204.
    EXPECT_EQ(frame.pixel(0, 0), qRgb(102, 153, 204));
    EXPECT_EQ(frame.pixel(255, 63), qRgb(102, 153, 204));
    EXPECT_EQ(frame.pixel(10, 5), qRgb(0, 17, 238));
    EXPECT_EQ(frame.pixel(11, 5), qRgb(255, 255, 0));
}

TEST(KbmFormat, ColourHelpersKeepRedInTheLowByte)
{
    // ColorValue keeps red in the low byte and blue in the third byte, whereas QRgb keeps blue
    // lowest and alpha in the top byte.
    EXPECT_EQ(makeColor(1, 2, 3), 0x030201u);
    EXPECT_EQ(rgbToColor(qRgb(1, 2, 3)), 0x030201u);
    EXPECT_EQ(colorToRgb(0x030201u), qRgb(1, 2, 3));
}
