/*
 * Finds the help file, opens it in a QHelpEngineCore whose collection lives in a temporary folder,
 * and opens topics by their numbers in a single HelpWindow. setupHelp must run first: it releases
 * any earlier engine, reports a missing or unreadable file, and sets the hooked flag that
 * showTopic checks. releaseEngine drops the engine, its folder, the namespace and the window
 * together; closeAll calls it, and the destructor calls closeAll.
 */
#include "help/helpsystem.h"

#include "core/messages.h"
#include "help/helpwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QTemporaryDir>

namespace vistrel {

const QString HelpSystem::RequiresHelpText =
    QStringLiteral("This application requires MS HTML Help 1.2 or higher!");

HelpSystem::HelpSystem(const QString &helpFileOverride) : overridePath(helpFileOverride) {}

HelpSystem::~HelpSystem()
{
    closeAll();
}

void HelpSystem::releaseEngine()
{
    // The window goes before the engine its browser reads from; a QPointer already cleared gives
    // null, and deleting null does nothing.
    delete window.data();
    delete helpEngine.data();
    collectionDir.reset();
    helpNamespace.clear();
}

bool HelpSystem::openEngine(const QString &helpFile)
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vistrel-help-XXXXXX"));
    if (!dir->isValid())
        return false;
    auto *engine =
        new QHelpEngineCore(dir->filePath(QStringLiteral("vistrel.qhc")), QCoreApplication::instance());
    engine->setReadOnly(false);
    engine->setAutoSaveFilter(false);
    const QString name = QHelpEngineCore::namespaceName(helpFile);
    // A file with no namespace name, or one the engine will not register, counts as unreadable;
    // the temporary folder is removed with dir on return.
    if (!engine->setupData() || name.isEmpty() || !engine->registerDocumentation(helpFile)) {
        delete engine;
        return false;
    }
    helpEngine = engine;
    collectionDir = std::move(dir);
    helpNamespace = name;
    return true;
}

QStringList HelpSystem::defaultHelpFileCandidates()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programDir.filePath(QStringLiteral("Help/VistrelHelp.qch"))),
            QDir::cleanPath(programDir.filePath(QStringLiteral("../share/vistrel/Help/VistrelHelp.qch")))};
}

QStringList HelpSystem::helpFileCandidates() const
{
    if (!overridePath.isEmpty())
        return {overridePath};
    return defaultHelpFileCandidates();
}

QString HelpSystem::helpFilePath() const
{
    const QStringList candidates = helpFileCandidates();
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // With no candidate on disk the first is returned, so the not-found message names the main
    // place.
    return candidates.first();
}

bool HelpSystem::setupHelp()
{
    releaseEngine();
    const QString helpFile = helpFilePath();
    bool available = false;
    if (!QFileInfo(helpFile).isFile()) {
        Messages::warning(QStringLiteral("Help file not found") + QLatin1Char('\n') +
                          QDir::toNativeSeparators(helpFile));
    } else if (!openEngine(helpFile)) {
        Messages::plain(RequiresHelpText);
    } else {
        available = true;
    }
    // Hooked even when no help is available; showTopic then finds no topic address and returns
    // false.
    hooked = true;
    return available;
}

bool HelpSystem::hookInstalled() const
{
    return hooked;
}

bool HelpSystem::isAvailable() const
{
    return !helpEngine.isNull();
}

QHelpEngineCore *HelpSystem::engine() const
{
    return helpEngine.data();
}

QUrl HelpSystem::topicUrl(HelpTopic topic) const
{
    if (!helpEngine)
        return {};
    // Topics are looked up with their number as the identifier, and only a link whose host is this
    // file's namespace is taken.
    const QList<QHelpLink> links = helpEngine->documentsForIdentifier(QString::number(int(topic)));
    for (const QHelpLink &link : links) {
        if (link.url.host() == helpNamespace)
            return link.url;
    }
    return {};
}

bool HelpSystem::showTopic(HelpTopic topic)
{
    if (!hooked)
        return false;
    const QUrl url = topicUrl(topic);
    if (url.isEmpty())
        return false;
    if (!window)
        window = new HelpWindow(helpEngine.data(), topicUrl(HelpTopic::Contents));
    // Help asked for from a modal dialog must be usable while the dialog runs.
    window->followModal(QApplication::activeModalWidget());
    window->showPage(url);
    return true;
}

HelpWindow *HelpSystem::viewer() const
{
    return window.data();
}

void HelpSystem::closeAll()
{
    if (window)
        window->close();
    releaseEngine();
    hooked = false;
}

} // namespace vistrel
