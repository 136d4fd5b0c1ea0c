#pragma once

#include "document/kbmdocument.h"
#include "format/kbmfile.h"
#include "support/recordingmessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vistrel::test {

/** Real documents, loaded from real KBM files written to a temporary folder. */
class DocumentTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    RecordingMessages messages;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    /// A 256 x 64 frame whose colour codes @p id (multiples of 17 survive the 12-bit format unchanged).
    static QImage frame(int id)
    {
        QImage image(256, 64, QImage::Format_RGB32);
        image.fill(colourOf(id));
        return image;
    }
    /// The colour of the frame made by frame(@p id).
    static QRgb colourOf(int id) { return qRgb(17 * (id % 15), 17 * (id / 15 % 15), 51); }
    /// The id coded in @p image, or -1.
    static int idOf(const QImage &image)
    {
        if (image.isNull())
            return -1;
        const QRgb rgb = image.pixel(image.width() / 2, image.height() / 2);
        return qRed(rgb) / 17 + 15 * (qGreen(rgb) / 17);
    }

    /// Writes a KBM file of @p count frames with ids 0..count-1 and the interval @p interval.
    QString writeKbm(const QString &name, int count, int interval = 100)
    {
        KbmFile file(5);
        for (int i = 0; i < count; ++i)
            file.frames().append(frame(i));
        file.setInterval(quint16(interval));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(file.save(path));
        return path;
    }
    /// A document loaded from a new file of @p count frames.
    std::unique_ptr<KbmDocument> loaded(int count)
    {
        auto document = std::make_unique<KbmDocument>(5);
        EXPECT_TRUE(document->load(writeKbm(QStringLiteral("doc%1.kbm").arg(count), count)));
        return document;
    }

    static std::vector<int> ids(const KbmDocument &document)
    {
        std::vector<int> result;
        for (int i = 0; i < document.frameCount(); ++i)
            result.push_back(idOf(document.frame(i)));
        return result;
    }
    static QStringList captions(const KbmDocument &document)
    {
        QStringList result;
        for (int i = 0; i < document.frameCount(); ++i)
            result << document.caption(i);
        return result;
    }
};

} // namespace vistrel::test
