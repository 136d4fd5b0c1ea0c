// The main window: start-up, document windows for new, opened, dropped and
// command-line files, the window commands, web pages, help routing and exit.

#include "app/mainwindow.h"
#include "editor/documentwindow.h"
#include "format/kbmfile.h"
#include "help/helpbrowser.h"
#include "help/helpsystem.h"
#include "help/helpwindow.h"
#include "mainwindowfixture.h"
#include "support/dialogwatch.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/scopedenvironment.h"
#include "support/settle.h"
#include "widgets/aboutbox.h"
#include "widgets/devicedialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vistrel;

namespace {

/// Answers every device chooser that comes up modally with OK, and counts them.
class DeviceChooserAnswerer : public vistrel::test::DialogAnswerer<DeviceDialog> {
public:
    // The callback confirms each DeviceDialog that appears. Tests create one before triggering New
    // and read shown afterwards, so a chooser that never comes up leaves the count at 0.
    DeviceChooserAnswerer() : DialogAnswerer([](DeviceDialog *device) { device->confirm(); }) {}
};

/// Runs posted events, including the deletion of closed sub-windows.
using vistrel::test::settle;

// Collects the plain document-window titles in the order documentWindows returns them. These
// titles have no [*] placeholder, so they compare directly with file names.
QStringList captions(const MainWindow &main)
{
    QStringList result;
    for (DocumentWindow *window : main.documentWindows())
        result << window->windowTitle();
    return result;
}

// The fixture replaces the main window's URL-opening and help-topic hooks with recorders. No
// browser or help viewer opens, and each test compares the collected addresses and topic numbers
// instead.
class MainWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        main->openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        main->showHelpTopic = [this](HelpTopic topic) { topics << int(topic); };
    }

    /// Writes a KBM file of @p frames frames filled with @p colour.
    QString writeKbm(const QString &name, int frames = 1, QRgb colour = qRgb(255, 0, 0))
    {
        // By default writes one red 256 by 64 frame. EXPECT_TRUE is used because ASSERT macros
        // need a void function.
        KbmFile document;
        for (int i = 0; i < frames; ++i) {
            QImage frame(256, 64, QImage::Format_RGB32);
            frame.fill(colour);
            document.frames().append(frame);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document.save(path));
        return path;
    }

    // Writes raw bytes with no KBM structure. The QFile is closed, and so flushed, when it is
    // destroyed at return, so the file is complete before the caller reads it.
    QString writeText(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    /// Drops @p paths on @p on (the workspace by default) the way a file manager does.
    void drop(const QStringList &paths, QWidget *on = nullptr)
    {
        // Sends the enter event first and drops only if it was accepted, as a real drag would.
        // lastDragAccepted keeps that verdict for the caller.
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData mime;
        mime.setUrls(urls);
        // QMdiArea is a scroll area whose viewport receives the drag events, so the workspace
        // target is its viewport. The drop point is the centre of the target.
        QWidget *target = on ? on : main->mdiArea->viewport();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        lastDragAccepted = enter.isAccepted();
        if (!lastDragAccepted)
            return;
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        // Windows created or deleted in response to the drop only settle once posted events run.
        settle();
    }

    /// Every main window of a test starts without a configured web address.
    test::ScopedEnvironment website{"VISTREL_WEBSITE", std::nullopt};
    QList<QUrl> opened;
    QList<int> topics;
    bool lastDragAccepted = false;
};

// The sizes are lower bounds only; the exact size may be larger. helpTopic 30 is the value that F1
// reports for the bare main window further down.
TEST_F(MainWindowTest, LooksAsTheMainWindow)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tellanor Vistrel"));
    // Never below the window's own size.
    EXPECT_GE(main->width(), 739);
    EXPECT_GE(main->height(), 431);
    EXPECT_EQ(main->property("helpTopic").toInt(), 30);
    EXPECT_EQ(main->font().pixelSize(), 11);
    EXPECT_TRUE(main->acceptDrops());
    EXPECT_EQ(main->centralWidget(), main->mdiArea);
    EXPECT_EQ(main->statusBar(), main->StatusBar);
}

// An empty argument list opens one empty document, with no name on disk, version 5 and no frames.
// Neither a device chooser nor any message appears.
TEST_F(MainWindowTest, StartWithoutArgumentsOpensUntitled1WithoutDeviceChooser)
{
    DeviceChooserAnswerer chooser;
    main->openCommandLineFiles({});
    settle();
    EXPECT_EQ(chooser.shown, 0);
    ASSERT_EQ(captions(*main), QStringList{QStringLiteral("Untitled1")});
    DocumentWindow *window = main->documentWindows().first();
    EXPECT_TRUE(window->fileName().isEmpty());
    ASSERT_NE(window->file(), nullptr);
    EXPECT_EQ(window->file()->version(), 5);
    EXPECT_EQ(window->file()->frames().count(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

// The start-up document comes without a chooser, but every New asks for the device. Two answered
// choosers give Untitled2 and Untitled3.
TEST_F(MainWindowTest, NewNamesTheDocumentAfterTheOpenWindowsAndAsksForTheDevice)
{
    DeviceChooserAnswerer chooser;
    main->openCommandLineFiles({});
    main->newAction->trigger();
    EXPECT_EQ(chooser.shown, 1);
    main->newAction->trigger();
    settle();
    EXPECT_EQ(chooser.shown, 2);
    EXPECT_EQ(captions(*main), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("Untitled2"),
                                            QStringLiteral("Untitled3")}));

    // The number counts the open windows, and never repeats a number used in this run.
    main->mdiArea->subWindowList(QMdiArea::CreationOrder).first()->close();
    settle();
    EXPECT_EQ(main->newDocumentName(), QStringLiteral("Untitled4"));
    main->mdiArea->subWindowList(QMdiArea::CreationOrder).first()->close();
    settle();
    EXPECT_EQ(main->newDocumentName(), QStringLiteral("Untitled4"));
    main->newAction->trigger();
    settle();
    EXPECT_EQ(captions(*main), (QStringList{QStringLiteral("Untitled3"), QStringLiteral("Untitled4")}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, OpenAsksWithTheKbmFilterAndOpensTheChosenFileOnce)
{
    const QString path = writeKbm(QStringLiteral("picture.kbm"));
    // Three dialog answers are queued: the same path twice, then a cancel. Every dialog must be an
    // open dialog with the KBM filter. The second pick of the same path adds no window.
    dialogs.push(path);
    dialogs.push(path);
    dialogs.push(std::nullopt);
    main->openAction->trigger();
    main->openAction->trigger();
    main->openAction->trigger();
    settle();
    ASSERT_EQ(dialogs.asked.size(), 3u);
    for (const auto &asked : dialogs.asked) {
        EXPECT_FALSE(asked.save);
        EXPECT_EQ(asked.request.filter, QStringLiteral("KBM Files (*.kbm)|*.kbm"));
    }
    // The same file keeps its one window; the cancelled dialog opens nothing.
    EXPECT_EQ(captions(*main), (QStringList{QStringLiteral("picture.kbm")}));
}

TEST_F(MainWindowTest, DroppedFileThatIsNoKbmFileIsReportedByTheLoaderAndLeavesNoWindow)
{
    const QString text =
        writeText(QStringLiteral("notes.txt"), QByteArray("just some words, not a wallpaper\n"));
    // What the loader itself says about this file.
    QString expected;
    {
        KbmFile probe;
        EXPECT_FALSE(probe.load(text));
        expected = probe.error().message();
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(messages.shown.empty());

    // The drop shows exactly that one message as an error. It creates no sub-window, so Cascade
    // stays disabled.
    drop({text});
    EXPECT_EQ(messages.texts(), QStringList{expected});
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(main->documentWindows().isEmpty());
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(main->cascadeAction->isEnabled());
}

TEST_F(MainWindowTest, CascadeAndTileAreEnabledExactlyWhileADocumentIsOpen)
{
    EXPECT_FALSE(main->cascadeAction->isEnabled());
    EXPECT_FALSE(main->tileAction->isEnabled());
    main->openCommandLineFiles({});
    EXPECT_TRUE(main->cascadeAction->isEnabled());
    EXPECT_TRUE(main->tileAction->isEnabled());
    // No dialog answer is queued, so Open is cancelled and the count of open documents is
    // unchanged.
    main->openAction->trigger(); // cancelled
    main->mdiArea->subWindowList().first()->close();
    // The closed sub-window is only deleted when posted events run, and only then do the window
    // commands become disabled.
    settle();
    EXPECT_FALSE(main->cascadeAction->isEnabled());
    EXPECT_FALSE(main->tileAction->isEnabled());
}

TEST_F(MainWindowTest, TileArrangesFullWidthStripsOneAboveTheOther)
{
    main->show();
    // Tall enough for three documents one above the other.
    main->resize(900, 1200);
    main->openCommandLineFiles({});
    main->createDocumentWindow(main->newDocumentName(), true, false);
    main->createDocumentWindow(main->newDocumentName(), true, false);
    settle();
    main->tileAction->trigger();
    const QRect area = main->mdiArea->viewport()->rect();
    const QList<QMdiSubWindow *> subs = main->mdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    // Each strip spans the viewport's full width and starts one pixel below the previous strip's
    // bottom. The last strip ends on the viewport's bottom, so the strip heights add up exactly to
    // the viewport height.
    int top = area.top();
    for (QMdiSubWindow *sub : subs) {
        EXPECT_EQ(sub->geometry().left(), area.left());
        EXPECT_EQ(sub->geometry().width(), area.width());
        EXPECT_EQ(sub->geometry().top(), top);
        top = sub->geometry().bottom() + 1;
    }
    EXPECT_EQ(top, area.bottom() + 1);

    // Cascading afterwards offsets later windows downwards and narrows them below the full width.
    main->cascadeAction->trigger();
    EXPECT_LT(subs[0]->geometry().top(), subs[2]->geometry().top());
    EXPECT_LT(subs[0]->geometry().width(), area.width());
}

// The hint is checked as both tooltip and status tip. An empty key string parses to an empty
// QKeySequence, meaning no shortcut.
struct ActionRow {
    const char *name;
    const char *caption;
    const char *hint;
    const char *key;
};

TEST_F(MainWindowTest, ActionsCarryTheirCaptionsHintsAndKeys)
{
    const ActionRow rows[] = {
        {"newAction", "&New KBM", "Create a new KBM file", "Ctrl+N"},
        {"openAction", "&Open KBM...", "Open a KBM file", "Ctrl+O"},
        {"exitAction", "&Exit", "Terminates Application", ""},
        {"cascadeAction", "&Cascade Windows", "Cascade Windows", ""},
        {"tileAction", "&Tile Windows", "Tile Windows", ""},
        {"helpAction", "Vistrel &Help (F1)", "Open Vistrel help file", "F1"},
        {"websiteAction", "Tellanor &Web Site", "Visit Tellanor Web Site", ""},
        {"supportAction", "&Support Site", "Opens Vistrel Support Site", ""},
        {"supportedDevicesAction", "Supported &Devices", "List supported devices", ""},
        {"aboutAction", "&About Vistrel", "About Vistrel", ""},
    };
    for (const ActionRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Actions are found by object name, so each row's name must match the action's objectName.
        auto *action = main->findChild<QAction *>(QLatin1String(row.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromUtf8(row.key)));
    }
}

// Hidden actions are skipped and separators become "-", so a list compares with the menu as the
// user sees it.
QStringList visibleEntries(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions) {
        if (action->isVisible())
            result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return result;
}

TEST_F(MainWindowTest, MenusAndToolBarListTheCommandsInOrder)
{
    EXPECT_EQ(main->menuBar(), main->mainMenu);
    EXPECT_EQ(main->mainMenu->objectName(), QStringLiteral("mainMenu"));
    EXPECT_EQ(visibleEntries(main->mainMenu->actions()),
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Windows"),
                           QStringLiteral("&Help")}));
    EXPECT_EQ(visibleEntries(main->fileMenu->actions()),
              (QStringList{QStringLiteral("&New KBM"), QStringLiteral("&Open KBM..."),
                           QStringLiteral("&Save KBM"), QStringLiteral("Save KBM &as..."),
                           QStringLiteral("&Close"), QStringLiteral("-"), QStringLiteral("&Exit")}));
    EXPECT_EQ(visibleEntries(main->windowsMenu->actions()),
              (QStringList{QStringLiteral("&Cascade Windows"), QStringLiteral("&Tile Windows")}));
    EXPECT_EQ(visibleEntries(main->helpMenu->actions()),
              (QStringList{QStringLiteral("Vistrel &Help (F1)"), QStringLiteral("-"),
                           QStringLiteral("Tellanor &Web Site"), QStringLiteral("&Support Site"),
                           QStringLiteral("-"), QStringLiteral("Supported &Devices"),
                           QStringLiteral("&About Vistrel")}));
    EXPECT_EQ(main->tb->objectName(), QStringLiteral("tb"));
    EXPECT_EQ(visibleEntries(main->tb->actions()),
              (QStringList{QStringLiteral("&New KBM"), QStringLiteral("&Open KBM..."), QStringLiteral("-"),
                           QStringLiteral("&Cascade Windows"), QStringLiteral("&Tile Windows")}));
    // Every tool bar button except separators must have an icon.
    for (QAction *action : main->tb->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

// Qt shows the status tip of the action behind a tool button when the pointer enters it. The enter
// event is sent straight to the button, so no real mouse movement is needed.
TEST_F(MainWindowTest, StatusBarShowsTheHintOfTheItemUnderTheMouse)
{
    main->show();
    QWidget *button = main->tb->widgetForAction(main->openAction);
    ASSERT_NE(button, nullptr);
    const QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(main->StatusBar->currentMessage(), QStringLiteral("Open a KBM file"));
}

TEST_F(MainWindowTest, SupportedDevicesShowsTheListAsInformation)
{
    main->supportedDevicesAction->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_FALSE(messages.shown[0].question);
    // A single information box, not a question. The device lines are separated by CRLF pairs.
    EXPECT_EQ(messages.shown[0].text,
              QString::fromUtf8("Currently supported devices: \r\n\r\n* Kennwood\u00AE KDC-PSW9531\u2122\r\n"
                                "* Kennwood\u00AE KDC-MP928\u2122\r\n* Kennwood\u00AE XXV-01D\u2122\r\n"
                                "* Kennwood\u00AE L909\u2122"));
}

// With the environment variable cleared, the first two actions use the built-in base address.
// setWebsiteBase changes only addresses built later, and the support address is the base followed
// by the support page path and query. Nothing opens a message.
TEST_F(MainWindowTest, WebAndSupportSiteOpenTheConfiguredAddress)
{
    main->websiteAction->trigger();
    main->supportAction->trigger();
    main->setWebsiteBase(QStringLiteral("http://127.0.0.1:8080/vistrel"));
    main->supportAction->trigger();
    EXPECT_EQ(
        opened,
        (QList<QUrl>{
            QUrl(QStringLiteral("https://tellanor.example/")),
            QUrl(QStringLiteral("https://tellanor.example/index.php?category=support&page=support")),
            QUrl(QStringLiteral("http://127.0.0.1:8080/vistrel/index.php?category=support&page=support"))}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, WebSiteAddressComesFromTheEnvironmentWhenSet)
{
    // The window is built inside the scope where the variable is set and inspected after it is
    // restored. Both addresses still match, so they are read when the window is constructed.
    std::optional<MainWindow> other;
    {
        const vistrel::test::ScopedEnvironment website("VISTREL_WEBSITE", "http://localhost/tellanor/");
        other.emplace();
    }
    EXPECT_EQ(other->websiteUrl(), QUrl(QStringLiteral("http://localhost/tellanor/")));
    EXPECT_EQ(other->supportUrl(),
              QUrl(QStringLiteral("http://localhost/tellanor/index.php?category=support&page=support")));
}

TEST_F(MainWindowTest, AboutOpensANewBoxEachTime)
{
    main->show();
    main->aboutAction->trigger();
    main->aboutAction->trigger();
    // Each trigger creates a separate AboutBox owned by the main window. Both boxes stay visible
    // at full opacity.
    const QList<AboutBox *> boxes = main->findChildren<AboutBox *>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NE(boxes[0], boxes[1]);
    for (AboutBox *box : boxes) {
        EXPECT_TRUE(box->isVisible());
        EXPECT_DOUBLE_EQ(box->windowOpacity(), 1.0);
    }
}

TEST_F(MainWindowTest, ExitStopsWhileADocumentWhoseSaveWasCancelledStaysOpen)
{
    main->show();
    const QString path = writeKbm(QStringLiteral("changed.kbm"), 2);
    main->openCommandLineFiles({path});
    ASSERT_EQ(main->documentWindows().size(), 1);
    DocumentWindow *window = main->documentWindows().first();
    // Changing the interval makes the document unsaved.
    window->file()->setInterval(250);
    // With its file gone, saving asks for a name; that dialog is cancelled.
    ASSERT_TRUE(QFile::remove(path));

    messages.answers.push_back(true); // Yes, save
    // Yes to saving leads to the save-as dialog, and with nothing queued that dialog is cancelled.
    // The exit then stops: the window stays shown, the document stays open, and the help hook
    // remains installed.
    main->exitAction->trigger();
    settle();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->documentWindows().size(), 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_TRUE(main->helpSystem().hookInstalled());

    // The second close asks the same question again. No closes the document unsaved, and the main
    // window closes with it.
    messages.answers.push_back(false); // No: the document goes, and so does the program
    EXPECT_TRUE(main->close());
    settle();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Do you want to save changes to changed.kbm?"),
                                             QStringLiteral("Do you want to save changes to changed.kbm?")}));
}

TEST_F(MainWindowTest, CancelAtTheExitQuestionKeepsEveryDocumentAndAsksNoFurther)
{
    main->show();
    main->openCommandLineFiles(
        {writeKbm(QStringLiteral("first.kbm"), 2), writeKbm(QStringLiteral("second.kbm"), 2)});
    ASSERT_EQ(main->documentWindows().size(), 2);
    for (DocumentWindow *window : main->documentWindows())
        window->file()->setInterval(250);

    // The only answer is Cancel, to a question that offered one. Although two documents are
    // unsaved, only one question appears, no save dialog opens, and both documents keep their
    // unsaved interval.
    messages.answers = {MessageAnswer::Cancel};
    main->exitAction->trigger();
    settle();
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(main->documentWindows().size(), 2);
    ASSERT_EQ(messages.shown.size(), 1u) << "the exit stops at the first Cancel";
    EXPECT_TRUE(messages.shown[0].cancel);
    for (DocumentWindow *window : main->documentWindows()) {
        EXPECT_FALSE(window->isSaved());
        EXPECT_EQ(window->file()->interval(), 250);
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(MainWindowTest, TheDeviceChooserIsCentredOnTheMainWindowAndEscapeMakesNoDocument)
{
    main->show();
    // Away from the middle of the screen, so that centring on the screen would show.
    main->move(0, 0);
    main->openCommandLineFiles({});
    ASSERT_EQ(main->documentWindows().size(), 1);

    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_Escape, 1}, {Qt::Key_Return, 2}};
    for (const auto &[key, documents] : cases) {
        QPoint chooserCentre;
        QWidget *owner = nullptr;
        // On show, records the dialog's centre and owner and then presses the key. Escape leaves
        // the count at 1; Return adds a second document. Centring is checked within 2 pixels of
        // Manhattan distance.
        test::whenShown<DeviceDialog>([&, key = key](DeviceDialog *device) {
            chooserCentre = device->frameGeometry().center();
            owner = device->parentWidget();
            QTest::keyClick(device, key);
        });
        main->newAction->trigger();
        settle();
        EXPECT_EQ(owner, main.get()) << key;
        const QPoint mainCentre = main->frameGeometry().center();
        EXPECT_LE((chooserCentre - mainCentre).manhattanLength(), 2)
            << chooserCentre.x() << "," << chooserCentre.y() << " vs " << mainCentre.x() << ","
            << mainCentre.y();
        EXPECT_EQ(main->documentWindows().size(), documents) << key;
        EXPECT_EQ(main->mdiArea->subWindowList().size(), documents) << key;
    }
    // The escaped chooser used up no number, so the accepted one gives Untitled2.
    EXPECT_EQ(captions(*main), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("Untitled2")}));
}

TEST_F(MainWindowTest, TheDocumentWorkedOnStaysActiveWithItsFocusAfterALongOperation)
{
    main->show();
    QApplication::setActiveWindow(main.get());
    main->openCommandLineFiles(
        {writeKbm(QStringLiteral("one.kbm"), 2), writeKbm(QStringLiteral("two.kbm"), 3)});
    ASSERT_EQ(main->documentWindows().size(), 2);
    DocumentWindow *two = main->documentWindows().at(1);
    QMdiSubWindow *twoSub = main->mdiArea->subWindowList(QMdiArea::CreationOrder).at(1);
    // Opened last, it is the active document, with the keyboard in its frame list.
    EXPECT_EQ(main->mdiArea->activeSubWindow(), twoSub);
    // The document opened last is active, with the keyboard in its frame list.
    EXPECT_EQ(main->focusWidget(), two->frameList);

    // A save of its own (long operation: the window is disabled meanwhile).
    two->file()->setInterval(300);
    two->frameList->setFocus();
    ASSERT_TRUE(two->save());
    settle();
    EXPECT_EQ(main->mdiArea->activeSubWindow(), twoSub);
    EXPECT_EQ(main->focusWidget(), two->frameList);
}

TEST_F(MainWindowTest, ExitClosesTheHelpWindows)
{
    main->show();
    // The help hook is installed while the main window is open and removed when it closes.
    EXPECT_TRUE(main->helpSystem().hookInstalled());
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->helpSystem().hookInstalled());
}

TEST_F(MainWindowTest, HelpCommandOpensTheContentsAndF1TheTopicOfTheWindowInUse)
{
    main->show();
    QApplication::setActiveWindow(main.get());
    // The Help command reports topic 10. F1 on the bare main window reports its helpTopic
    // property, 30.
    main->helpAction->trigger();
    EXPECT_EQ(topics, QList<int>{10});

    topics.clear();
    QTest::keyClick(main.get(), Qt::Key_F1);
    EXPECT_EQ(topics, QList<int>{30});

    main->openCommandLineFiles({});
    settle();
    DocumentWindow *window = main->documentWindows().first();
    main->mdiArea->setActiveSubWindow(main->mdiArea->subWindowList().first());
    topics.clear();
    // With a document active, F1 reports 321 whether it is pressed in the document or on the tool
    // bar. The topic follows the active document, not the widget that has the focus.
    QTest::keyClick(window, Qt::Key_F1);
    QTest::keyClick(main->tb, Qt::Key_F1);
    EXPECT_EQ(topics, (QList<int>{321, 321}));

    // A dialog carries its own topic; F1 there opens it.
    QDialog dialog(main.get());
    dialog.setProperty("helpTopic", 324);
    auto *inner = new QWidget(&dialog);
    topics.clear();
    // The inner widget has no topic of its own, yet 324 is reported, so the lookup reaches the
    // dialog's property.
    QTest::keyClick(inner, Qt::Key_F1);
    EXPECT_EQ(topics, QList<int>{324});
}

// Builds its own window without the fixture, using a help path inside an empty temporary
// directory. Exactly one warning names the file with native separators, and the window is still
// created with its title.
TEST(MainWindowHelp, StartWithoutHelpFileWarnsWithThePathAndGoesOn)
{
    test::RecordingMessages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Help/VistrelHelp.qch"));
    {
        MainWindow main(path);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("Help file not found\n") + QDir::toNativeSeparators(path));
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Tellanor Vistrel"));
    }
}

TEST(MainWindowHelp, HelpCommandShowsTheContentsInTheViewer)
{
    // VISTREL_BINARY_DIR is a string macro joined to the literal at compile time. The test is
    // skipped when the help file has not been built.
    const QString built = QStringLiteral(VISTREL_BINARY_DIR "/src/Help/VistrelHelp.qch");
    if (!QFile::exists(built))
        GTEST_SKIP() << "help file not built: " << built.toStdString();
    test::RecordingMessages messages;
    {
        MainWindow main(built);
        const HelpSystem &help = main.helpSystem();
        EXPECT_TRUE(messages.shown.empty());
        main.helpAction->trigger();
        ASSERT_NE(help.viewer(), nullptr);
        // Help opens the viewer on the page of topic 10. Closing the main window clears the
        // viewer, so viewer() returns null afterwards.
        EXPECT_EQ(help.viewer()->browser()->source(), help.topicUrl(HelpTopic(10)));
        EXPECT_TRUE(main.close());
        EXPECT_EQ(help.viewer(), nullptr);
    }
}

} // namespace
