/*
 * Turns the program's arguments into one of four actions, with either the files to open or the
 * text to print. early and strict both run read, which differs only in whether a failed parse
 * becomes Refuse. Help is checked before version, and both are checked before any refusal.
 */
#include "app/editorcommandline.h"

#include "core/programversion.h"

#include <QCommandLineParser>

namespace vistrel {

// A failed parse is not reported here, so unknown toolkit options pass through as Open.
EditorCommandLine EditorCommandLine::early(const QStringList &arguments)
{
    return read(arguments, false);
}

EditorCommandLine EditorCommandLine::strict(const QStringList &arguments)
{
    return read(arguments, true);
}

EditorCommandLine EditorCommandLine::read(const QStringList &arguments, bool strict)
{
    QCommandLineParser parser;
    // The toolkit's options are single words after one dash ("-reverse", "-stylesheet");
    // read as bundled letters they would hold -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Tellanor Vistrel: create and edit KBM wallpapers and animations for car head units."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("KBM files to open, each in its own window; without any, a "
                                                "new document Untitled1."),
                                 QStringLiteral("[FILE...]"));

    EditorCommandLine result;
    // parse, unlike process, neither prints nor exits, so every outcome comes back in the result.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) {
        result.action = Action::ShowHelp;
        // The usage line names the program, not the path it was started by.
        result.text = parser.helpText();
        // Example: a help text beginning "Usage: /opt/bin/vistrel [options]" keeps " [options]"
        // and what follows, giving "Usage: vistrel [options]". When the marker is absent the index
        // is -1 and the text stays as it is.
        const qsizetype options = result.text.indexOf(QStringLiteral(" [options]"));
        if (options > 0)
            result.text.replace(0, options, QStringLiteral("Usage: vistrel"));
    } else if (parser.isSet(version)) {
        result.action = Action::ShowVersion;
        result.text = QStringLiteral("vistrel %1\n").arg(programVersion());
    } else if (strict && !parsed) {
        result.action = Action::Refuse;
        result.text = QStringLiteral("vistrel: %1\nTry 'vistrel --help' for more information.\n")
                          .arg(parser.errorText());
    } else {
        // Reached only without help or version, and in strict mode only after a clean parse.
        result.files = parser.positionalArguments();
    }
    return result;
}

} // namespace vistrel
