/*
 * Shows help pages in a text browser: relative links resolve against the current page, qthelp
 * addresses are read from the help engine, and web and mail links go to the desktop's browser.
 */
#include "help/helpbrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace vistrel {

HelpBrowser::HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), engine(engine)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (engine && url.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = engine->fileData(url);
        // HTML and style sheets are returned as UTF-8 text; pictures and other resources stay raw
        // bytes.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(data);
        return data;
    }
    // Other addresses, and every address when there is no engine, load as QTextBrowser does.
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // Web addresses open in the user's browser; the help's own pages open here.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
        url.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    QTextBrowser::doSetSource(url, type);
}

} // namespace vistrel
