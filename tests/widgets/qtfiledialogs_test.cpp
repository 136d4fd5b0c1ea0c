// The file dialogs as the program shows them: where they start and the extension a name gets.

#include "widgets/qtfiledialogs.h"

#include "support/dialogwatch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vistrel {
namespace {

// Description and pattern alternate, separated by '|'. The cases below rely on JPEG being first
// and Bitmaps second.
const QString ExportFilter = QStringLiteral("JPEG-Grafikdatei (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");

/// Runs @p handle on the file dialog once its modal loop runs; fails the test when none shows in time.
void whenDialogShows(std::function<void(QFileDialog *)> handle)
{
    test::whenShown<QFileDialog>(std::move(handle));
}

/// Types @p name into the dialog's name field and presses its accept button, as a user would.
void typeAndAccept(QFileDialog *dialog, const QString &name)
{
    // The name field is found by its object name in Qt's own widget dialog, which is why SetUp
    // turns off native dialogs.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // Return in the name field accepts the dialog, as pressing its accept button would.
    QTest::keyClick(edit, Qt::Key_Return);
}

class QtFileDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Native dialogs have no child QLineEdit or QComboBox for findChild to reach. This
        // attribute makes QFileDialog use Qt's widget dialog instead.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ASSERT_TRUE(dir.isValid());
        // Recorded failed writes are cleared before and after each test, so a noteFailedWrite in
        // one test cannot change where dialogs start in another.
        dialogs.forgetFailedWrites();
    }
    void TearDown() override { dialogs.forgetFailedWrites(); }

    QTemporaryDir dir;
    QtFileDialogs dialogs;
};

TEST_F(QtFileDialogsTest, ANameWithoutExtensionGetsThatOfTheChosenFilter)
{
    struct Case {
        const char *what;
        int filterSteps; // presses of Down in the filter list (0: JPEG, first and selected at first)
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"JPEG filter as it opens", 0, "frame1", "frame1.jpg"},
        {"Bitmaps filter chosen", 1, "frame2", "frame2.bmp"},
        {"JPEG chosen again after Bitmaps", -1, "frame3", "frame3.jpg"},
        {"typed extension kept", 0, "frame4.jpeg", "frame4.jpeg"},
        {"unknown extension kept", 1, "frame5.png", "frame5.png"},
    };
    // The handler is registered before saveFile is called, because saveFile blocks in the dialog's
    // modal loop until the handler accepts it.
    for (const Case &c : cases) {
        whenDialogShows([&](QFileDialog *dialog) {
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // A negative count moves down to Bitmaps and back up to JPEG. This checks that the
            // suffix follows a filter chosen again, not only the one selected when the dialog
            // opens.
            if (c.filterSteps < 0) {
                QTest::keyClick(types, Qt::Key_Down);
                QTest::keyClick(types, Qt::Key_Up);
            }
            for (int i = 0; i < c.filterSteps; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            typeAndAccept(dialog, c.typed);
        });
        FileDialogRequest request;
        request.title = QStringLiteral("Export Picture");
        request.filter = ExportFilter;
        // The default suffix is bmp, yet the first case expects frame1.jpg, so the chosen filter
        // decides over defaultSuffix. A typed extension, even one outside the filter such as
        // frame5.png, is kept as typed.
        request.defaultSuffix = QStringLiteral("bmp");
        request.folder = dir.path();
        const std::optional<QString> chosen = dialogs.saveFile(nullptr, request);
        ASSERT_TRUE(chosen.has_value()) << c.what;
        EXPECT_EQ(*chosen, QDir(dir.path()).filePath(c.expected)) << c.what;
    }
}

TEST_F(QtFileDialogsTest, ADialogNeverStartsWhereTheLastWriteFailed)
{
    // Paths are cleaned so they compare equal to the dialog's directory, which is cleaned the same
    // way.
    const QString work = QDir::cleanPath(dir.filePath(QStringLiteral("work")));
    const QString document = QDir::cleanPath(dir.filePath(QStringLiteral("document")));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(document));
    FileDialogRequest request;
    request.filter = QStringLiteral("KBM File (*.kbm)|*.kbm");
    request.defaultSuffix = QStringLiteral("kbm");
    request.folder = document;

    // The user saves into work; the next dialog starts there.
    whenDialogShows([&](QFileDialog *dialog) {
        dialog->setDirectory(work);
        typeAndAccept(dialog, QStringLiteral("a.kbm"));
    });
    // Saving into work makes work the folder where the next dialog starts.
    ASSERT_EQ(dialogs.saveFile(nullptr, request), std::optional<QString>(work + QStringLiteral("/a.kbm")));
    QString started;
    whenDialogShows([&](QFileDialog *dialog) {
        started = QDir::cleanPath(dialog->directory().absolutePath());
        dialog->reject();
    });
    // A rejected dialog yields nullopt. The handler records where the dialog started before
    // rejecting it.
    EXPECT_EQ(dialogs.openFile(nullptr, request), std::nullopt);
    EXPECT_EQ(started, work);

    // Writing there fails: open and save dialogs start in the document's folder,
    // and the name proposed keeps only its name.
    dialogs.noteFailedWrite(work + QStringLiteral("/a.kbm"));
    // A full path in the failed folder is given as the proposed name. Only "a.kbm" must reach the
    // name field.
    request.initialName = work + QStringLiteral("/a.kbm");
    // Open (false) runs first, then save (true). Streaming save into the expectations labels which
    // one failed.
    for (const bool save : {false, true}) {
        QString proposed;
        whenDialogShows([&](QFileDialog *dialog) {
            started = QDir::cleanPath(dialog->directory().absolutePath());
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                proposed = edit->text();
            dialog->reject();
        });
        if (save)
            dialogs.saveFile(nullptr, request);
        else
            dialogs.openFile(nullptr, request);
        EXPECT_EQ(started, document) << save;
        EXPECT_EQ(proposed, QStringLiteral("a.kbm")) << save;
    }

    // Without a folder of the document's own: the home folder.
    request.folder.clear();
    whenDialogShows([&](QFileDialog *dialog) {
        started = QDir::cleanPath(dialog->directory().absolutePath());
        dialog->reject();
    });
    dialogs.saveFile(nullptr, request);
    EXPECT_EQ(started, QDir::cleanPath(QDir::homePath()));
}

TEST_F(QtFileDialogsTest, SeveralFilesAreChosenAtOnce)
{
    QStringList written;
    // The files must exist for the open dialog to accept their names. Each QFile closes when it
    // leaves scope at the end of its iteration.
    for (const char *name : {"one.png", "two.png", "three.png"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        written << QDir::cleanPath(file.fileName());
    }
    FileDialogRequest request;
    request.filter = QStringLiteral("Pictures (*.png)|*.png");
    request.folder = dir.path();
    // An empty typed name means the handler rejects the dialog instead of accepting it.
    const struct {
        const char *what;
        QString typed; // empty: cancel
        QStringList expected;
    } cases[] = {
        {"two of three", "\"three.png\" \"one.png\"", {written[2], written[0]}},
        {"one", "two.png", {written[1]}},
        {"cancelled", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        whenDialogShows([&](QFileDialog *dialog) {
            if (c.typed.isEmpty())
                dialog->reject();
            else
                typeAndAccept(dialog, c.typed);
        });
        QStringList chosen = dialogs.openFiles(nullptr, request);
        // The returned paths are cleaned before comparing, since written holds cleaned paths.
        for (QString &path : chosen)
            path = QDir::cleanPath(path);
        EXPECT_EQ(chosen, c.expected);
    }
}

} // namespace
} // namespace vistrel
