// The Help menu: help on what has the focus, the website and its support page, the supported
// devices and the About box.
#include "app/mainwindow.h"

#include "core/messages.h"
#include "widgets/aboutbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace vistrel {

namespace {

// Relative to the website base; supportUrl appends it after the trailing slash that setWebsiteBase
// guarantees.
const QString SupportPage = QStringLiteral("index.php?category=support&page=support");

} // namespace

// Looks for HelpTopicProperty on the widget and then on each parent, stopping before the main
// window itself; failing that, on the active document's widget; failing that, it returns the main
// window's topic. Example: a field with no topic inside a document window that sets one gets that
// window's topic.
HelpTopic MainWindow::helpTopicFor(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        const QVariant topic = w->property(HelpTopicProperty);
        if (topic.isValid())
            return HelpTopic(topic.toInt());
    }
    // The frame itself (menu, tool bar, workspace) stands for the active document.
    if (QMdiSubWindow *active = mdiArea->activeSubWindow(); active && active->widget()) {
        const QVariant topic = active->widget()->property(HelpTopicProperty);
        if (topic.isValid())
            return HelpTopic(topic.toInt());
    }
    return HelpTopic::MainWindow;
}

void MainWindow::showHelp()
{
    showHelpTopic(HelpTopic::Contents);
}

QString MainWindow::defaultWebsite()
{
    return QStringLiteral("https://tellanor.example/");
}

void MainWindow::setWebsiteBase(const QString &base)
{
    // Adds a missing trailing slash, so websiteUrl names a folder and supportUrl's plain
    // concatenation lands inside it rather than extending the last path segment.
    websiteBase = base;
    if (!websiteBase.endsWith(QLatin1Char('/')))
        websiteBase += QLatin1Char('/');
}

QUrl MainWindow::websiteUrl() const
{
    return QUrl(websiteBase);
}

QUrl MainWindow::supportUrl() const
{
    return QUrl(websiteBase + SupportPage);
}

void MainWindow::openWebsite()
{
    openUrl(websiteUrl());
}

void MainWindow::openSupportSite()
{
    openUrl(supportUrl());
}

QString MainWindow::supportedDevicesText()
{
    // Lines end in \r\n, and the escapes give the registered and trademark signs.
    return QString::fromUtf8("Currently supported devices: \r\n\r\n"
                             "* Kennwood\u00AE KDC-PSW9531\u2122\r\n"
                             "* Kennwood\u00AE KDC-MP928\u2122\r\n"
                             "* Kennwood\u00AE XXV-01D\u2122\r\n"
                             "* Kennwood\u00AE L909\u2122");
}

void MainWindow::showSupportedDevices()
{
    Messages::information(supportedDevicesText());
}

void MainWindow::about()
{
    AboutBox::execute(this);
}

} // namespace vistrel
