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
#include <QListView>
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
            document.frames().append(frame(i));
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
        window->load();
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

    /// The frame list of @p window, found as a user's tools find it: by its object name.
    static QListView *frameList(const DocumentWindow &window)
    {
        auto *list = window.findChild<QListView *>(QStringLiteral("frameList"));
        EXPECT_NE(list, nullptr);
        return list;
    }
    /// Number of rows the frame list shows.
    static int listedCount(const DocumentWindow &window)
    {
        QAbstractItemModel *model = frameList(window)->model();
        return model ? model->rowCount() : 0;
    }
    /// The row of the frame list's current item; -1 when there is none.
    static int currentRow(const DocumentWindow &window) { return frameList(window)->currentIndex().row(); }
    static QStringList captions(const DocumentWindow &window)
    {
        QStringList result;
        QListView *list = frameList(window);
        for (int i = 0; i < listedCount(window); ++i)
            result << list->model()->index(i, 0).data(Qt::DisplayRole).toString();
        return result;
    }
    static std::vector<int> frameIds(DocumentWindow &window)
    {
        std::vector<int> ids;
        for (int i = 0; i < window.file()->frames().count(); ++i)
            ids.push_back(idOf(window.file()->frames().at(i)));
        return ids;
    }
    static std::vector<int> selectedRows(const DocumentWindow &window)
    {
        std::vector<int> rows;
        QListView *list = frameList(window);
        for (int i = 0; i < listedCount(window); ++i)
            if (list->selectionModel()->isRowSelected(i))
                rows.push_back(i);
        return rows;
    }
    /// Selects exactly the rows @p rows, as a user would with Ctrl-clicks.
    static void select(DocumentWindow &window, const std::vector<int> &rows)
    {
        QListView *list = frameList(window);
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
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
        for (int i = 0; i < document.frames().count(); ++i)
            ids.push_back(idOf(document.frames().at(i)));
        return ids;
    }
};

} // namespace vistrel::test
