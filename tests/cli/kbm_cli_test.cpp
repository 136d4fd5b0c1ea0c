// vistrel-cli info and export, run as a separate process.

#include "format/kbmfile.h"
#include "format/kbmtestdata.h"
#include "support/clirun.h"
#include "support/recordingmessages.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

class KbmCli : public testing::Test {
protected:
    // Writes clip.kbm from raw bytes built by kbmFileBytes: three frames, type 1, interval 40,
    // reserved 7, and the other header fields as KbmFields leaves them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        KbmFields fields;
        fields.frameCount = 3;
        fields.typ = 1;
        fields.interval = 40;
        fields.reserved = 7;
        kbm = dir.filePath("clip.kbm");
        ASSERT_TRUE(writeBytes(kbm, kbmFileBytes(fields)));
    }

    /// The frames of the test file as the program loads them.
    std::vector<QImage> loadedFrames()
    {
        RecordingMessages messages;
        KbmFile doc;
        EXPECT_TRUE(doc.load(kbm));
        std::vector<QImage> frames;
        for (int i = 0; i < doc.frames().count(); ++i)
            frames.push_back(doc.frames().at(i));
        return frames;
    }

    QTemporaryDir dir;
    QString kbm;
};

} // namespace

TEST_F(KbmCli, InfoPrintsTheHeader)
{
    const CliRun run = runCli({"info", kbm});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Fields come one per line. Tech 221 is 0xDD, and DataBlocks 4608 counts the three frames in
    // 16-byte blocks: 4608 x 16 = 73728 = 3 x 24576.
    EXPECT_EQ(run.out, QStringLiteral("Version: 5\nTech: 221\nType: 1\nMinRead: 3\nWidth: 256\nHeight: 64\n"
                                      "Interval: 40\nFrames: 3\nDataBlocks: 4608\nReserved: 7\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(KbmCli, InfoJsonHoldsTheHeaderFields)
{
    const CliRun run = runCli({"info", "--json", kbm});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 1); // one object on one line
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_TRUE(json.isObject());
    // The fixture's fields; DataBlocks counts the 16-byte blocks of its three frames.
    const std::pair<const char *, int> expected[] = {
        {"Version", 5},   {"Tech", 0xDD}, {"Type", 1},
        {"MinRead", 3},   {"Width", 256}, {"Height", 64},
        {"Interval", 40}, {"Frames", 3},  {"DataBlocks", 3 * TestFrameSize / 16},
        {"Reserved", 7},
    };
    const QJsonObject object = json.object();
    // Exactly these ten keys: no field is missing and none is added.
    EXPECT_EQ(object.size(), int(std::size(expected)));
    for (const auto &[key, value] : expected) {
        SCOPED_TRACE(key);
        // Each value must be a JSON number, not a string.
        ASSERT_TRUE(object.value(QLatin1String(key)).isDouble());
        EXPECT_EQ(object.value(QLatin1String(key)).toInt(), value);
    }
    // The option may come after the file as well.
    EXPECT_EQ(runCli({"info", kbm, "--json"}).out, run.out);
}

TEST_F(KbmCli, InfoRefusalsAndUsage)
{
    const QString broken = dir.filePath("broken.kbm");
    // Version 4 with every other field left at its default, to be refused as unsupported.
    ASSERT_TRUE(writeBytes(broken, kbmFileBytes(KbmFields{.version = 4})));
    struct Case {
        QStringList args;
        int exitCode;
        QString err;
    };
    // Each row gives arguments, an exit code and a text stderr must hold: 1 for files that cannot
    // be read, and 2 with the usage for no file or more than one.
    const Case cases[] = {
        {{"info", broken}, 1, "This KBM File format is not supported! (Version)"},
        {{"info", dir.filePath("missing.kbm")}, 1, "The file could not be accessed!"},
        {{"info"}, 2, "Usage"},
        {{"info", kbm, kbm}, 2, "Usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // No row may print anything to stdout.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
}

TEST_F(KbmCli, ExportWritesEveryFrameAsBmp)
{
    const QString out = dir.filePath("out");
    const CliRun run = runCli({"export", kbm, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With no --format, the frames go out as BMP, named after the input file with a 1-based frame
    // number.
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"clip_Image1.bmp", "clip_Image2.bmp", "clip_Image3.bmp"}));
    const std::vector<QImage> frames = loadedFrames();
    for (int i = 0; i < 3; ++i) {
        // QImageReader reports the format found in the file's content, so a JPEG named .bmp would
        // fail here.
        QImageReader reader(QDir(out).filePath(QStringLiteral("clip_Image%1.bmp").arg(i + 1)));
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        // Converting to RGB32 makes the comparison about pixels, whatever format the BMP loads in.
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image, frames[size_t(i)]) << i;
    }
}

TEST_F(KbmCli, ExportChosenFramesAsBaselineJpeg)
{
    // A picture with large flat areas survives JPEG closely.
    {
        RecordingMessages messages;
        KbmFile doc;
        // Frames 2 and 4 are white with the top-left 128 x 32 quarter blue; frames 1 and 3 are
        // black.
        QImage frame = filledFrame(qRgb(255, 255, 255));
        for (int y = 0; y < 32; ++y) {
            auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
            std::fill(line, line + 128, qRgb(0, 0, 255));
        }
        doc.frames().append(filledFrame(qRgb(0, 0, 0)));
        doc.frames().append(frame);
        doc.frames().append(filledFrame(qRgb(0, 0, 0)));
        doc.frames().append(frame);
        ASSERT_TRUE(doc.save(kbm));
    }
    const QString out = dir.filePath("jpegs");
    // --frames 2,4-4 mixes a single number and a range whose ends are equal, selecting only frames
    // 2 and 4.
    const CliRun run = runCli({"export", kbm, "-o", out, "--format", "jpg", "--frames", "2,4-4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"clip_Image2.jpg", "clip_Image4.jpg"}));
    for (const char *name : {"clip_Image2.jpg", "clip_Image4.jpg"}) {
        const QString path = QDir(out).filePath(name);
        const QByteArray bytes = readBytes(path);
        // Baseline: a start-of-frame 0 marker and no progressive one.
        EXPECT_TRUE(bytes.contains(QByteArray::fromHex("FFC0")));
        EXPECT_FALSE(bytes.contains(QByteArray::fromHex("FFC2")));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(256, 64));
        // A per-channel tolerance of 8 allows for JPEG loss; (10, 10) lies in the blue quarter and
        // (200, 50) in the white part.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 8;
        };
        EXPECT_TRUE(near(image.pixel(10, 10), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(image.pixel(200, 50), qRgb(255, 255, 255)));
    }
}

TEST_F(KbmCli, ExportRefusals)
{
    const QString out = dir.filePath("out");
    const QString plainFile = dir.filePath("plain");
    ASSERT_TRUE(writeBytes(plainFile, "x"));
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Exit 2 for usage errors: missing input or -o, an option without a value, an unknown format
    // or option, and frame lists that fall outside 1 to 3, are reversed, are empty between commas,
    // are not numbers, are negative or have two dashes. Exit 1 when the input cannot be read or
    // the output folder cannot be made.
    const Case cases[] = {
        {{"export", kbm}, 2},
        {{"export", "-o", out}, 2},
        {{"export", kbm, "-o"}, 2},
        {{"export", kbm, "-o", out, "--format", "png"}, 2},
        {{"export", kbm, "-o", out, "--frames", "0"}, 2},
        {{"export", kbm, "-o", out, "--frames", "4"}, 2},
        {{"export", kbm, "-o", out, "--frames", "1,3-5"}, 2},
        {{"export", kbm, "-o", out, "--frames", "3-1"}, 2},
        {{"export", kbm, "-o", out, "--frames", "1,,2"}, 2},
        {{"export", kbm, "-o", out, "--frames", "a"}, 2},
        {{"export", kbm, "-o", out, "--frames", "-1"}, 2},
        {{"export", kbm, "-o", out, "--frames", "1-2-3"}, 2},
        {{"export", kbm, "-o", out, "--bogus"}, 2},
        {{"export", dir.filePath("missing.kbm"), "-o", out}, 1},
        // The output folder cannot be made: its parent is a regular file.
        {{"export", kbm, "-o", plainFile + "/out"}, 1},
        {{"export", kbm, "-o", plainFile}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_FALSE(run.err.isEmpty());
        // Every row must say something on stderr, but only usage errors must show the usage.
        if (c.exitCode == 2) {
            EXPECT_TRUE(run.err.contains("Usage")) << run.err.toStdString();
        }
    }
    // No row may create the output folder or alter the plain file.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(readBytes(plainFile), QByteArray("x"));
}

TEST_F(KbmCli, ExportOverAFolderNamedLikeAFrameFails)
{
    const QString out = dir.filePath("out");
    // A folder named like frame 2's output file sits in the target, so that frame cannot be
    // written.
    ASSERT_TRUE(QDir().mkpath(out + "/clip_Image2.bmp"));
    const CliRun run = runCli({"export", kbm, "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    // The error must name the file it could not write, and the folder is left in place.
    EXPECT_TRUE(run.err.contains("clip_Image2.bmp")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(out + "/clip_Image2.bmp").isDir());
}
