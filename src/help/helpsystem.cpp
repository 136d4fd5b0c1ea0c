#include "help/helpsystem.h"

#include "help/helpwindow.h"
#include "core/messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace vistrel {

const QString HelpSystem::RequiresHelpText =
    QStringLiteral("This application requires MS HTML Help 1.2 or higher!");

namespace {

struct HelpState {
    QString overridePath;
    bool hooked = false;
    QPointer<QHelpEngineCore> engine;
    std::unique_ptr<QTemporaryDir> collectionDir;
    QString helpNamespace;
    QPointer<HelpWindow> window;
};

HelpState &state()
{
    static HelpState instance;
    return instance;
}

void releaseEngine()
{
    HelpState &s = state();
    delete s.window.data();
    delete s.engine.data();
    s.collectionDir.reset();
    s.helpNamespace.clear();
}

/// Opens @p helpFile in a help engine whose collection lives in a fresh temporary folder.
bool openEngine(const QString &helpFile)
{
    HelpState &s = state();
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vistrel-help-XXXXXX"));
    if (!dir->isValid())
        return false;
    // Owned by the application so that it goes before the application does.
    auto *engine =
        new QHelpEngineCore(dir->filePath(QStringLiteral("vistrel.qhc")), QCoreApplication::instance());
    engine->setReadOnly(false);
    engine->setAutoSaveFilter(false);
    const QString helpNamespace = QHelpEngineCore::namespaceName(helpFile);
    if (!engine->setupData() || helpNamespace.isEmpty() || !engine->registerDocumentation(helpFile)) {
        delete engine;
        return false;
    }
    s.engine = engine;
    s.collectionDir = std::move(dir);
    s.helpNamespace = helpNamespace;
    return true;
}

} // namespace

QStringList HelpSystem::helpFileCandidates()
{
    if (!state().overridePath.isEmpty())
        return {state().overridePath};
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programDir.filePath(QStringLiteral("Help/VistrelHelp.qch"))),
            QDir::cleanPath(programDir.filePath(QStringLiteral("../share/vistrel/Help/VistrelHelp.qch")))};
}

QString HelpSystem::helpFilePath()
{
    const QStringList candidates = helpFileCandidates();
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.first();
}

void HelpSystem::setHelpFileOverride(const QString &path)
{
    state().overridePath = path;
}

bool HelpSystem::setupHelp()
{
    releaseEngine();
    HelpState &s = state();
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
    s.hooked = true;
    return available;
}

bool HelpSystem::hookInstalled()
{
    return state().hooked;
}

bool HelpSystem::isAvailable()
{
    return !state().engine.isNull();
}

QHelpEngineCore *HelpSystem::engine()
{
    return state().engine.data();
}

QUrl HelpSystem::topicUrl(HelpTopic topic)
{
    QHelpEngineCore *helpEngine = engine();
    if (!helpEngine)
        return {};
    const QList<QHelpLink> links = helpEngine->documentsForIdentifier(QString::number(int(topic)));
    for (const QHelpLink &link : links) {
        if (link.url.host() == state().helpNamespace)
            return link.url;
    }
    return {};
}

bool HelpSystem::showTopic(HelpTopic topic)
{
    HelpState &s = state();
    if (!s.hooked)
        return false;
    const QUrl url = topicUrl(topic);
    if (url.isEmpty())
        return false;
    if (!s.window)
        s.window = new HelpWindow(s.engine.data(), topicUrl(HelpTopic::Contents));
    // Help asked for from a modal dialog must be usable while the dialog runs.
    s.window->followModal(QApplication::activeModalWidget());
    s.window->showPage(url);
    return true;
}

HelpWindow *HelpSystem::viewer()
{
    return state().window.data();
}

void HelpSystem::closeAll()
{
    HelpState &s = state();
    if (s.window)
        s.window->close();
    releaseEngine();
    s.hooked = false;
}

} // namespace vistrel
