#pragma once

#include "core/helptopic.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QHelpEngineCore;
class QTemporaryDir;
class QWidget;

namespace vistrel {

class HelpWindow;

/**
 * The program's help: the Qt help file Help/VistrelHelp.qch beside the
 * executable, a help engine on it, and one viewer window that opens help
 * topics (HelpTopic) by their numbers.
 *
 * The main window owns one; its viewer window and engine go with it.
 */
class HelpSystem {
public:
    /**
     * A help system that looks for its file in the usual places, or only at
     * @p helpFileOverride when that is not empty (tests). Nothing is opened
     * before setupHelp.
     */
    explicit HelpSystem(const QString &helpFileOverride = QString());
    /// Closes every help window and releases the help engine.
    ~HelpSystem();
    HelpSystem(const HelpSystem &) = delete;
    HelpSystem &operator=(const HelpSystem &) = delete;

    /// Text shown when the help file is there but cannot be opened.
    static const QString RequiresHelpText;

    /**
     * The places where the help file is looked for, in order: Help/VistrelHelp.qch
     * in the executable's folder, then ../share/vistrel/Help/VistrelHelp.qch
     * relative to it (the installed layout).
     */
    static QStringList defaultHelpFileCandidates();
    /// The places this help system looks at: the default ones, or only the override when one is set.
    QStringList helpFileCandidates() const;
    /// The first candidate that exists, or the first candidate when none does.
    QString helpFilePath() const;

    /**
     * Start-up set-up: reports a missing help file ("Help file not found" and the
     * full path, warning) or one the help engine cannot open (plain message);
     * start-up goes on in both cases. Help requests are routed to the help
     * system from now on. Returns true when help topics can be shown.
     */
    bool setupHelp();
    /// True between setupHelp and closeAll.
    bool hookInstalled() const;
    /// True when the help file was opened and topics can be shown.
    bool isAvailable() const;

    /// The address of the page for @p topic; empty when unknown or when no help is available.
    QUrl topicUrl(HelpTopic topic) const;
    /**
     * Opens @p topic in the viewer window (one window, brought to the front).
     * Help asked for while a modal dialog runs becomes a window of that dialog.
     * Does nothing, and returns false, when no help is available or the topic is unknown.
     */
    bool showTopic(HelpTopic topic);
    /// The viewer window, null while none is open.
    HelpWindow *viewer() const;
    /// The help engine, null while no help is available.
    QHelpEngineCore *engine() const;

    /// Closes every help window, releases the help engine and stops routing help requests.
    void closeAll();

private:
    /// Opens @p helpFile in a help engine whose collection lives in a fresh temporary folder.
    bool openEngine(const QString &helpFile);
    void releaseEngine();

    QString overridePath;
    bool hooked = false;
    /// Owned by the application as well, so that it goes before the application does.
    QPointer<QHelpEngineCore> helpEngine;
    std::unique_ptr<QTemporaryDir> collectionDir;
    QString helpNamespace;
    QPointer<HelpWindow> window;
};

} // namespace vistrel
