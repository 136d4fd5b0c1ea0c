#pragma once

#include "editor/documentwindow.h"
#include "editor/frameview.h"
#include "format/kbmfile.h"
#include "support/dialogwatch.h"
#include "support/qtprinters.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vistrel::test {

/**
 * Real document windows on real KBM files in a temporary folder; message
 * boxes and file dialogs are answered by the test.
 */
class EditorTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    RecordingMessages messages;
    QueuedFileDialogs dialogs;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    /// A frame whose colour codes @p id (multiples of 17 survive the 12-bit format unchanged).
    static QImage frame(int id, int width = 256, int height = 64)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(17 * (id % 15), 17 * (id / 15 % 15), 51));
        return image;
    }
    /// The id coded in a frame made by frame().
    static int idOf(const QImage &image)
    {
        if (image.isNull())
            return -1;
        const QRgb rgb = image.pixel(0, 0);
        return qRed(rgb) / 17 + 15 * (qGreen(rgb) / 17);
    }

    /// Writes a KBM file of @p count frames with ids 0..count-1.
    QString writeKbm(const QString &name, int count, int interval = 100)
    {
        KbmFile document(5);
        for (int i = 0; i < count; ++i)
            document.Frames().Add(frame(i));
        document.setInterval(quint16(interval));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document.save(path)) << document.error().message().toStdString();
        return path;
    }

    /// A window as the main window opens an existing file.
    std::unique_ptr<DocumentWindow> openWindow(const QString &path)
    {
        auto window = std::make_unique<DocumentWindow>(false, false);
        window->setWindowTitle(QFileInfo(path).fileName());
        window->setFileName(path);
        window->loadKBM();
        if (window->isDiscarded())
            ADD_FAILURE() << "could not load " << path.toStdString() << ": "
                          << messages.texts().join(';').toStdString();
        return window;
    }
    /// A window on a new document, without the device chooser.
    std::unique_ptr<DocumentWindow> newWindow()
    {
        auto window = std::make_unique<DocumentWindow>(true, false);
        window->setWindowTitle(QStringLiteral("Untitled1"));
        return window;
    }

    static QStringList captions(const DocumentWindow &window)
    {
        QStringList result;
        for (int i = 0; i < window.frameList->count(); ++i)
            result << window.frameList->item(i)->text();
        return result;
    }
    static std::vector<int> frameIds(DocumentWindow &window)
    {
        std::vector<int> ids;
        for (int i = 0; i < window.file()->Frames().Count(); ++i)
            ids.push_back(idOf(window.file()->Frames().Items(i)));
        return ids;
    }
    static std::vector<int> selectedRows(const DocumentWindow &window)
    {
        std::vector<int> rows;
        for (int i = 0; i < window.frameList->count(); ++i)
            if (window.frameList->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
    /// Selects exactly the rows @p rows, as a user would with Ctrl-clicks.
    static void select(DocumentWindow &window, const std::vector<int> &rows)
    {
        window.frameList->clearSelection();
        for (int row : rows)
            window.frameList->item(row)->setSelected(true);
    }
    static QString counter(const DocumentWindow &window)
    {
        return window.counterLabel->text() + '/' + window.counterTotalLabel->text();
    }
    /// The id of the frame shown in the preview.
    static int previewId(const DocumentWindow &window) { return idOf(window.frameView->image()); }
    /// Frames of @p path as read back by a fresh document.
    std::vector<int> fileIds(const QString &path)
    {
        KbmFile document(5);
        std::vector<int> ids;
        if (!document.load(path))
            return ids;
        for (int i = 0; i < document.Frames().Count(); ++i)
            ids.push_back(idOf(document.Frames().Items(i)));
        return ids;
    }
};

} // namespace vistrel::test
