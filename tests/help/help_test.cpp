/*
 * Tests the help system against the help file the build produces and against help files that are
 * missing or cannot be opened. The tests cover setup, opening topics in one shared viewer, style
 * sheets and links within the viewer, and how the viewer is parented and placed while a modal
 * dialog is active. They also cover shutting down with closeAll. Each test makes its own
 * HelpSystem and calls setupHelp before showTopic. When setup fails, one message is recorded and
 * showTopic returns false.
 */
#include "help/helpbrowser.h"
#include "help/helpsystem.h"
#include "help/helpwindow.h"
#include "support/recordingmessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace vistrel {
namespace {

// This is the same built file that the help page tests read.
const QString BuiltHelpFile = QStringLiteral(VISTREL_BINARY_DIR "/src/Help/VistrelHelp.qch");

/// Records the messages of one test; each test makes its own help system.
class HelpTest : public testing::Test {
protected:
    // The fixture is made anew for each test, so messages.shown holds only what that test raised.
    test::RecordingMessages messages;
};

TEST_F(HelpTest, TheBuildPutsTheHelpFileBesideTheProgram)
{
    EXPECT_TRUE(QFileInfo(BuiltHelpFile).isFile()) << BuiltHelpFile.toStdString();
    EXPECT_GT(QFileInfo(BuiltHelpFile).size(), 0);
}

TEST_F(HelpTest, EveryTopicOpensItsPageInOneViewer)
{
    HelpSystem help(BuiltHelpFile);
    ASSERT_TRUE(help.setupHelp());
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(help.isAvailable());

    // Each topic number is paired with a word that both the page title and the window title must
    // contain.
    const std::pair<int, QString> topics[] = {
        {10, "Contents"},         {20, "About Vistrel"}, {30, "Main Window"}, {320, "Choose Target Device"},
        {321, "Document Window"}, {322, "Add Picture"},  {324, "Properties"},
        {325, "Add Text"},        {326, "Add Slideshow"},
    };
    HelpWindow *firstViewer = nullptr;
    for (const auto &[topic, title] : topics) {
        ASSERT_TRUE(help.showTopic(HelpTopic(topic))) << topic;
        HelpWindow *viewer = help.viewer();
        ASSERT_NE(viewer, nullptr);
        // The first viewer is kept, and every later topic must reuse that same window.
        if (!firstViewer)
            firstViewer = viewer;
        EXPECT_EQ(viewer, firstViewer) << "one viewer window for every topic";
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_TRUE(viewer->browser()->documentTitle().contains(title))
            << topic << ": " << viewer->browser()->documentTitle().toStdString();
        EXPECT_TRUE(viewer->windowTitle().contains(title)) << viewer->windowTitle().toStdString();
        // More than 300 characters of text shows that the real page was loaded, not an empty one.
        EXPECT_GT(viewer->browser()->toPlainText().size(), 300) << topic;
    }
    // An unknown topic number opens nothing.
    EXPECT_FALSE(help.showTopic(HelpTopic(999)));
}

TEST_F(HelpTest, LinksAndStyleSheetComeFromTheHelpFile)
{
    HelpSystem help(BuiltHelpFile);
    ASSERT_TRUE(help.setupHelp());
    ASSERT_TRUE(help.showTopic(HelpTopic(10)));
    HelpBrowser *browser = help.viewer()->browser();

    // "style.css" is resolved against the current page, so the browser finds it inside the help
    // file.
    const QVariant css = browser->loadResource(QTextDocument::StyleSheetResource, QUrl("style.css"));
    EXPECT_TRUE(css.toString().contains("font-family")) << css.toString().toStdString();
    // The page's style sheet is applied: headings are blue.
    const QTextBlock heading = browser->document()->firstBlock();
    EXPECT_EQ(heading.text(), "Vistrel Help");
    // Checking the first block's text colour shows the style sheet was applied, not just loaded.
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x00, 0x50, 0xa0));

    // A relative link of the contents page leads to the page of the device chooser.
    browser->setSource(QUrl("device.html"));
    EXPECT_EQ(browser->documentTitle(), "Choose Target Device");
    EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("Kennwood® L909")));
    // backward() returns through the browser history to the contents page.
    browser->backward();
    EXPECT_TRUE(browser->documentTitle().contains("Contents"));
}

// A missing file gives one warning naming the full path in native separators. The hook stays
// installed after the failed setup.
TEST_F(HelpTest, MissingHelpFileIsReportedWithItsFullPath)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Help/VistrelHelp.qch");
    HelpSystem help(missing);
    EXPECT_FALSE(help.setupHelp());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].text, "Help file not found\n" + QDir::toNativeSeparators(missing));
    EXPECT_TRUE(help.hookInstalled());
    EXPECT_FALSE(help.showTopic(HelpTopic(10)));
    EXPECT_EQ(help.viewer(), nullptr);
}

TEST_F(HelpTest, WithoutAHelpFileTheMessageNamesThePlaceBesideTheProgram)
{
    // Without a path, the file is looked for beside the program first and then under
    // ../share/vistrel/Help. The message names the first place.
    const QString expected = QCoreApplication::applicationDirPath() + "/Help/VistrelHelp.qch";
    // The test only holds if no help file lies in the test program's folder.
    ASSERT_FALSE(QFileInfo::exists(expected)) << "the test program's folder has no help";
    HelpSystem help;
    EXPECT_EQ(help.helpFileCandidates().value(0), expected);
    EXPECT_EQ(help.helpFileCandidates().value(1), QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                                  "/../share/vistrel/Help/VistrelHelp.qch"));
    EXPECT_FALSE(help.setupHelp());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Help file not found\n" + expected);
}

TEST_F(HelpTest, AHelpFileTheEngineCannotOpenGivesThePlainMessage)
{
    QTemporaryDir dir;
    const QString corrupt = dir.filePath("VistrelHelp.qch");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 copies of a 28-byte line of text give a file that exists but is not a help file. The
        // result is a message without an icon and isAvailable() false.
        file.write(QByteArray("this is not a help file \x01\x02\x03\xff", 28).repeated(64));
    }
    HelpSystem help(corrupt);
    EXPECT_FALSE(help.setupHelp());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(messages.shown[0].text, "This application requires MS HTML Help 1.2 or higher!");
    EXPECT_TRUE(help.hookInstalled());
    EXPECT_FALSE(help.isAvailable());
    EXPECT_FALSE(help.showTopic(HelpTopic(10)));
}

TEST_F(HelpTest, HelpAskedForFromAModalDialogBelongsToThatDialogAndOutlivesIt)
{
    HelpSystem help(BuiltHelpFile);
    ASSERT_TRUE(help.setupHelp());
    QWidget main;
    main.show();
    auto *dialog = new QDialog(&main);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // showTopic must be called while this dialog is the active modal widget.
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);

    ASSERT_TRUE(help.showTopic(HelpTopic(322)));
    HelpWindow *viewer = help.viewer();
    ASSERT_NE(viewer, nullptr);
    // A window of the dialog: shown above it and not blocked by its modality.
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->parentWidget(), dialog);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_NE(viewer->windowHandle(), nullptr);
    // The transient parent is checked on the window handle, where the window system sees the
    // relation to the dialog.
    EXPECT_EQ(viewer->windowHandle()->transientParent(), dialog->windowHandle());

    // The dialog closes and goes: the help stays open on its own, on the same page.
    const QString title = viewer->windowTitle();
    dialog->close();
    // Qt deletes child widgets with their parent. The viewer surviving this delete, with no parent
    // afterwards, means it was moved off the dialog first.
    delete dialog;
    ASSERT_EQ(help.viewer(), viewer);
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), title);

    // Asked for without a modal dialog, it stays a window of its own.
    ASSERT_TRUE(help.showTopic(HelpTopic(30)));
    EXPECT_EQ(help.viewer(), viewer);
    EXPECT_EQ(viewer->parentWidget(), nullptr);
}

TEST_F(HelpTest, TheFirstViewerOpensOverItsDialogWhollyOnTheScreen)
{
    // Dialogs low and high, left and right on the screen, and one as wide as the screen: the
    // viewer opens over the dialog it is asked from, within the screen's free area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Three places: near the bottom left, at the top right, and across the whole width in the
    // lower half of the free area.
    const QRect dialogs[] = {
        {area.left() + 20, area.bottom() - 120, 300, 100},
        {area.right() - 320, area.top(), 300, 100},
        {area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2},
    };
    for (const QRect &place : dialogs) {
        // A new help system for each place makes each viewer a first viewer, placed afresh.
        HelpSystem help(BuiltHelpFile);
        ASSERT_TRUE(help.setupHelp());
        QWidget main;
        main.show();
        auto *dialog = new QDialog(&main);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setGeometry(place);
        dialog->show();
        ASSERT_TRUE(help.showTopic(HelpTopic(322)));
        const HelpWindow *viewer = help.viewer();
        ASSERT_NE(viewer, nullptr);
        const QRect shown = viewer->frameGeometry();
        const std::string where = std::to_string(shown.x()) + "," + std::to_string(shown.y()) + " " +
                                  std::to_string(shown.width()) + " x " + std::to_string(shown.height());
        EXPECT_TRUE(area.contains(shown)) << where;
        // Containing the dialog's centre means the viewer opened over the dialog.
        EXPECT_TRUE(shown.contains(place.center())) << where;
        delete dialog;
    }
}

// After closeAll there is no viewer and no hook, and showTopic returns false until setupHelp runs
// again.
TEST_F(HelpTest, CloseAllClosesTheViewerAndStopsHelpRequests)
{
    HelpSystem help(BuiltHelpFile);
    ASSERT_TRUE(help.setupHelp());
    ASSERT_TRUE(help.showTopic(HelpTopic(324)));
    ASSERT_NE(help.viewer(), nullptr);
    help.closeAll();
    EXPECT_EQ(help.viewer(), nullptr);
    EXPECT_FALSE(help.hookInstalled());
    EXPECT_FALSE(help.showTopic(HelpTopic(10)));

    // Setting up again works, as at the next start.
    ASSERT_TRUE(help.setupHelp());
    EXPECT_TRUE(help.showTopic(HelpTopic(10)));
}

} // namespace
} // namespace vistrel
