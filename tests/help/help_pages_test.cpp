// The help pages describe the program as it is: the pictures and movies it reads, Export
// Animation, the Edit menu and the File menu's commands, and what the About page credits.

#include "help/helpbrowser.h"
#include "help/helpsystem.h"
#include "help/helpwindow.h"
#include "support/recordingmessages.h"

#include <QHelpEngineCore>
#include <QHelpLink>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// VISTREL_BINARY_DIR must be defined by the build. Both tests read the help file produced there.
const QString PagesHelpFile = QStringLiteral(VISTREL_BINARY_DIR "/src/Help/VistrelHelp.qch");

/// The plain text of the page of @p topic, as the help viewer shows it.
QString pageText(HelpSystem &help, HelpTopic topic)
{
    // Returns an empty text when the topic does not open or no viewer exists; the caller asserts
    // that the text is not empty. simplified() collapses the whitespace, so a phrase broken across
    // lines still matches.
    if (!help.showTopic(topic) || !help.viewer())
        return QString();
    return help.viewer()->browser()->toPlainText().simplified();
}

// Each topic number has phrases its page must contain and phrases it must not contain.
TEST(HelpPages, DescribeWhatTheProgramDoesToday)
{
    test::RecordingMessages messages;
    HelpSystem help(PagesHelpFile);
    ASSERT_TRUE(help.setupHelp());

    struct Case {
        int topic;
        QStringList named;    ///< texts the page holds
        QStringList outdated; ///< texts of an older program it must not hold
    };
    const Case cases[] = {
        {10,
         {"JPEG, PNG, BMP, WebP, HEIC", "MP4, MOV, MKV, WebM", "Export Animation...", ".gif", ".webp", ".mp4",
          "Edit > Undo", "Edit > Redo", "Ctrl+Y", "Close (Ctrl+W)", "vistrel-cli"},
         {"Choose a BMP or JPEG picture", "choose an AVI movie"}},
        {20, {"libheif", "FFmpeg for reading movies", "MP4", "GIF, WebP or MP4"}, {"reading AVI movies"}},
        {30,
         {"Edit menu", "Undo Ctrl+Z", "Redo Ctrl+Shift+Z, Ctrl+Y", "Save KBM Ctrl+S", "Save KBM as...",
          "Close Ctrl+W", "Exit", "lists the open documents"},
         {}},
        {321,
         {"Export Animation...", "GIF, animated WebP or MP4", "Select All", "Undo, Redo",
          "MP4, MOV, MKV, WebM", "JPEG, PNG, BMP, WebP, HEIC", "File menu"},
         {"from a BMP or JPEG picture", "from an AVI movie"}},
        {322,
         {"JPEG, PNG, BMP, GIF", "HEIC and HEIF", "PCX, TGA, SGI, Sun raster, XWD, QOI and DPX",
          "\"All pictures\"", "MP4, MOV, MKV, WebM, MPEG-TS", "animated GIF and WebP", "\"All movies\"",
          "Opening movie...", "Could not load selected image. It probably is corrupt."},
         {"BMP and JPEG pictures", "from an AVI movie"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        const QString text = pageText(help, HelpTopic(c.topic));
        ASSERT_FALSE(text.isEmpty());
        // Each missing phrase is named in the failure output.
        for (const QString &named : c.named)
            EXPECT_TRUE(text.contains(named)) << named.toStdString();
        for (const QString &outdated : c.outdated)
            EXPECT_FALSE(text.contains(outdated)) << outdated.toStdString();
    }
    // Opening the pages must raise no message.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join("|").toStdString();
}

// Each keyword must lead to exactly one link ending in page#fragment. That page's HTML must hold
// an h2 whose id is that fragment and whose text is the expected heading.
TEST(HelpPages, KeywordsLeadToTheirSections)
{
    test::RecordingMessages messages;
    HelpSystem help(PagesHelpFile);
    ASSERT_TRUE(help.setupHelp());
    struct Case {
        const char *keyword;
        const char *url; ///< ends the page's address
        const char *heading;
    };
    const Case cases[] = {
        {"Export Animation", "pages/document.html#animation", "Export Animation"},
        {"Pictures and movies", "pages/addpicture.html#sources", "Pictures and movies"},
        {"Auto levels", "pages/addpicture.html#adjust", "Adjusting for the display"},
        {"Undo", "pages/mainwindow.html#edit", "Edit menu"},
        {"Edit menu", "pages/mainwindow.html#edit", "Edit menu"},
        {"File menu", "pages/mainwindow.html#file", "File menu"},
        {"vistrel-cli", "pages/index.html#commandline", "Without a display"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        // The lookup goes through the engine's keyword index, not through the viewer.
        const QList<QHelpLink> links = help.engine()->documentsForKeyword(QString::fromLatin1(c.keyword));
        ASSERT_EQ(links.size(), 1);
        EXPECT_TRUE(links.first().url.toString().endsWith(QLatin1String(c.url)))
            << links.first().url.toString().toStdString();
        // The raw page bytes are read from the help file and decoded as UTF-8.
        const QString page = QString::fromUtf8(help.engine()->fileData(links.first().url));
        // The markup is matched exactly, so the heading has to be written with the id as its only
        // attribute.
        EXPECT_TRUE(page.contains(QStringLiteral("<h2 id=\"%1\">%2</h2>")
                                      .arg(links.first().url.fragment(), QString::fromLatin1(c.heading))))
            << c.heading;
    }
}

} // namespace
} // namespace vistrel
