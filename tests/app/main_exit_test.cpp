// Exit with several documents: each save question is asked with its own document
// active, shown normally and inside the document area, and the main window shown.

#include "app/mainwindow.h"
#include "editor/documentwindow.h"
#include "format/kbmfile.h"
#include "mainwindowfixture.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/settle.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;

namespace {

/// What the user saw when a question was asked.
struct SeenAtQuestion {
    // The text of the question, compared with the expected save question for each document.
    QString question;
    /// Caption of the active document.
    QString activeDocument;
    // True when the active sub-window is visible and not minimized as the question appears. It
    // stays false when no sub-window is active, which fails the check.
    bool activeShownNormally = false;
    /// The active document's frame lies inside the document area.
    bool activeInsideArea = false;
    // Whether the main window was still minimized when the question appeared; the exit must bring
    // it back first.
    bool mainMinimized = true;
};

/// How a document is left before the exit.
struct ExitDocumentRow {
    // The file name, which is also the caption the active document must have when it is asked
    // about.
    const char *name;
    // A changed document gets a new interval, which leaves it unsaved and so asked about at exit.
    bool changed;
    bool minimized;
    /// Moved this far beyond the document area's lower right corner (0: left where it opened).
    int beyondArea;
};

// The shared main-window fixture, with its recorded messages and queued dialogs, plus a writer of
// small KBM files.
class MainExitTest : public test::MainWindowFixture {
protected:
    void SetUp() override { MainWindowFixture::SetUp(); }

    /// Writes a KBM file of two frames named @p name.
    QString writeExitKbm(const QString &name)
    {
        KbmFile document;
        for (int i = 0; i < 2; ++i) {
            // Two 256 by 64 frames that differ only in their green part.
            QImage frame(256, 64, QImage::Format_RGB32);
            frame.fill(qRgb(0, 80 * i, 200));
            document.frames().append(frame);
        }
        const QString path = dir.filePath(name);
        // The EXPECT marks the test failed if saving fails, but the path is returned anyway.
        EXPECT_TRUE(document.save(path));
        return path;
    }
};

TEST_F(MainExitTest, EachQuestionIsAskedWithItsDocumentInFront)
{
    // The two changed documents are hidden in different ways, one minimized and one moved off the
    // area. The two unchanged ones must not be asked about.
    const ExitDocumentRow rows[] = {
        {"minimized.kbm", true, true, 0},
        {"unchanged.kbm", false, false, 0},
        {"outside.kbm", true, false, 400},
        {"last.kbm", false, false, 0},
    };
    main->show();
    QStringList paths;
    for (const ExitDocumentRow &row : rows)
        paths << writeExitKbm(QString::fromLatin1(row.name));
    main->openCommandLineFiles(paths);
    // One window per path, so rows and windows match by index.
    ASSERT_EQ(main->documentWindows().size(), int(std::size(rows)));
    // Creation order lines the sub-windows up with the rows and with documentWindows().
    const QList<QMdiSubWindow *> subs = main->mdiArea->subWindowList(QMdiArea::CreationOrder);
    const QRect area = main->mdiArea->viewport()->rect();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ExitDocumentRow &row = rows[i];
        if (row.changed)
            main->documentWindows().at(int(i))->file()->setInterval(250);
        if (row.beyondArea > 0)
            subs.at(int(i))->move(area.bottomRight() + QPoint(row.beyondArea, row.beyondArea));
        if (row.minimized)
            subs.at(int(i))->showMinimized();
    }
    // The unchanged last document is made active, so the first question has to bring another
    // document forward.
    main->mdiArea->setActiveSubWindow(subs.last());
    test::settle();
    ASSERT_EQ(main->mdiArea->activeSubWindow(), subs.last());
    // Minimizing the main window means the exit has to restore it before asking.
    main->showMinimized();
    test::settle();

    std::vector<SeenAtQuestion> seen;
    // Records what is in front at the moment each message appears.
    messages.onShow = [&](const test::ShownMessage &message) {
        SeenAtQuestion now;
        now.question = message.text;
        now.mainMinimized = main->isMinimized();
        if (QMdiSubWindow *active = main->mdiArea->activeSubWindow()) {
            now.activeDocument = active->widget()->windowTitle();
            now.activeShownNormally = !active->isMinimized() && active->isVisible();
            // The whole frame must lie within the viewport, not just overlap it.
            now.activeInsideArea = main->mdiArea->viewport()->rect().contains(active->geometry());
        }
        seen.push_back(now);
    };
    messages.answers = {false, false}; // No: the documents go unsaved
    // With no Cancel among the answers the close goes through and returns true.
    EXPECT_TRUE(main->close());
    test::settle();

    // Questions are expected in row order, which is creation order: minimized.kbm first, then
    // outside.kbm.
    std::vector<QString> expected;
    for (const ExitDocumentRow &row : rows) {
        if (row.changed)
            expected.push_back(QString::fromLatin1(row.name));
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        EXPECT_EQ(seen[i].question, QStringLiteral("Do you want to save changes to %1?").arg(expected[i]));
        EXPECT_EQ(seen[i].activeDocument, expected[i]);
        EXPECT_TRUE(seen[i].activeShownNormally);
        EXPECT_TRUE(seen[i].activeInsideArea);
        EXPECT_FALSE(seen[i].mainMinimized);
    }
    // Accepting the exit closes every document window.
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

TEST_F(MainExitTest, CancelLeavesTheDocumentAskedAboutInFront)
{
    main->show();
    main->openCommandLineFiles(
        {writeExitKbm(QStringLiteral("asked.kbm")), writeExitKbm(QStringLiteral("worked-on.kbm"))});
    ASSERT_EQ(main->documentWindows().size(), 2);
    // Only the first document is changed, while the second, opened last, is the active one.
    main->documentWindows().first()->file()->setInterval(250);
    const QList<QMdiSubWindow *> subs = main->mdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(main->mdiArea->activeSubWindow(), subs.last());

    messages.answers = {MessageAnswer::Cancel};
    // Cancel stops the exit, so close returns false.
    EXPECT_FALSE(main->close());
    test::settle();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Do you want to save changes to asked.kbm?")});
    // After Cancel the document that was asked about stays in front instead of the one active
    // before the exit, and both documents stay open.
    EXPECT_EQ(main->mdiArea->activeSubWindow(), subs.first());
    EXPECT_EQ(main->documentWindows().size(), 2);
}

} // namespace
