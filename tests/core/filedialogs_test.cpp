// Where file dialogs start, and the extension a name filter gives.

#include "core/filedialogs.h"
#include "support/queuedfiledialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// Fixture with a temporary folder holding the subfolders "last", "document" and "proposed", and
// the dialogs whose memory of failed writes is tested. That memory is cleared in both SetUp and
// TearDown, so each test starts and ends with no remembered failures.
class StartFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp stops this test before its body runs, so no case runs against
        // folders that do not exist.
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"last", "document", "proposed"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(name)));
        dialogs.forgetFailedWrites();
    }
    void TearDown() override { dialogs.forgetFailedWrites(); }
    QString folder(const char *name) const
    {
        // The path is cleaned so that expected folders compare as plain strings with what
        // startFolder returns, with no doubled separators or dot parts.
        return QDir::cleanPath(dir.filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir dir;
    /// The installed dialogs, which remember where writes failed.
    test::QueuedFileDialogs dialogs;
};

TEST_F(StartFolderTest, NeverWhereAWriteFailed)
{
    struct Case {
        const char *what;
        bool proposedWithFolder;
        QStringList failed; // folders where a write failed
        QString expected;
    };
    const QString home = QDir::homePath();
    // Together the cases give the order of preference: the folder of the proposed name (only when
    // that name carries a folder), then the folder where the last dialog ended, then the request's
    // folder, then the home folder. Any candidate where a write failed is passed over.
    const Case cases[] = {
        {"the proposed name's folder first", true, {}, folder("proposed")},
        {"the proposed name's folder failed", true, {folder("proposed")}, folder("last")},
        {"then where the last dialog ended", false, {}, folder("last")},
        {"the last folder failed", false, {folder("last")}, folder("document")},
        {"the document's folder failed too", false, {folder("last"), folder("document")}, home},
        {"every candidate failed", true, {folder("proposed"), folder("last"), folder("document")}, home},
    };
    for (const Case &c : cases) {
        dialogs.forgetFailedWrites();
        for (const QString &failed : c.failed)
            dialogs.noteFailedWrite(failed + QStringLiteral("/file.kbm"));
        FileDialogRequest request;
        // "x.kbm" names no folder, so these cases have no proposed candidate.
        request.initialName = c.proposedWithFolder ? folder("proposed") + QStringLiteral("/x.kbm") : "x.kbm";
        request.folder = folder("document");
        EXPECT_EQ(dialogs.startFolder(request, folder("last")), c.expected) << c.what;
    }
}

TEST_F(StartFolderTest, MissingFoldersAreSkipped)
{
    FileDialogRequest request;
    // "gone" is never created, so it must be skipped like a failed folder, and an empty last
    // folder is skipped too.
    request.folder = folder("gone");
    EXPECT_EQ(dialogs.startFolder(request, QString()), QDir::homePath());
    request.folder = folder("document");
    EXPECT_EQ(dialogs.startFolder(request, folder("gone")), folder("document"));
}

TEST_F(StartFolderTest, AFailedWriteCountsForItsFolderWhateverTheSpelling)
{
    // The ".." and "." parts still lead back to "last", and the checks below expect a trailing
    // slash to name the same folder.
    dialogs.noteFailedWrite(folder("last") + QStringLiteral("/../last/./x.kbm"));
    EXPECT_TRUE(dialogs.writeFailedIn(folder("last")));
    EXPECT_TRUE(dialogs.writeFailedIn(folder("last") + QStringLiteral("/")));
    EXPECT_FALSE(dialogs.writeFailedIn(folder("document")));
}

TEST(FilterSuffix, OnlyAFilterOfOneExtensionGivesIt)
{
    // An extension is expected only when the filter holds exactly one "*.ext" pattern with no
    // wildcard in the extension, whether or not a description comes before it. Several patterns,
    // "*" alone or "?" give an empty suffix.
    const std::pair<QString, QString> cases[] = {
        {"JPEG-Grafikdatei (*.jpg)", "jpg"},
        {"Bitmaps (*.bmp)", "bmp"},
        {"KBM File (*.kbm)", "kbm"},
        {"Pictures (*.bmp *.jpg)", ""},
        {"All files (*)", ""},
        {"Odd (*.j?g)", ""},
        {"*.avi", "avi"},
    };
    for (const auto &[filter, suffix] : cases)
        EXPECT_EQ(FileDialogs::filterSuffix(filter), suffix) << filter.toStdString();
}

} // namespace
} // namespace vistrel
