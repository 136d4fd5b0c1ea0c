#pragma once

#include "core/helptopic.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QHelpEngineCore;
class QWidget;

namespace vistrel {

class HelpWindow;

/**
 * The program's help: the Qt help file Help/VistrelHelp.qch beside the
 * executable, a help engine on it, and one viewer window that opens help
 * topics (HelpTopic) by their numbers.
 */
class HelpSystem {
public:
    HelpSystem() = delete;

    /// Text shown when the help file is there but cannot be opened.
    static const QString RequiresHelpText;

    /**
     * The places where the help file is looked for, in order: Help/VistrelHelp.qch
     * in the executable's folder, then ../share/vistrel/Help/VistrelHelp.qch
     * relative to it (the installed layout). Only the override when one is set.
     */
    static QStringList helpFileCandidates();
    /// The first candidate that exists, or the first candidate when none does.
    static QString helpFilePath();
    /// Makes @p path the only place looked at (tests); an empty path restores the usual places.
    static void setHelpFileOverride(const QString &path);

    /**
     * Start-up set-up: reports a missing help file ("Help file not found" and the
     * full path, warning) or one the help engine cannot open (plain message);
     * start-up goes on in both cases. Help requests are routed to the help
     * system from now on. Returns true when help topics can be shown.
     */
    static bool setupHelp();
    /// True between setupHelp and closeAll.
    static bool hookInstalled();
    /// True when the help file was opened and topics can be shown.
    static bool isAvailable();

    /// The address of the page for @p topic; empty when unknown or when no help is available.
    static QUrl topicUrl(HelpTopic topic);
    /**
     * Opens @p topic in the viewer window (one window, brought to the front).
     * Does nothing, and returns false, when no help is available or the topic is unknown.
     */
    static bool showTopic(HelpTopic topic);
    /// The viewer window, null while none is open.
    static HelpWindow *viewer();
    /// The help engine, null while no help is available.
    static QHelpEngineCore *engine();

    /// Closes every help window, releases the help engine and stops routing help requests.
    static void closeAll();
};

} // namespace vistrel
