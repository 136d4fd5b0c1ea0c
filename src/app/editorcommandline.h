#pragma once

#include <QString>
#include <QStringList>

namespace vistrel {

/**
 * The editor's command line: options and the files to open.
 *
 * It is read twice. Before any window system is touched, Early() answers
 * --help and --version, so that both work without a display; options it does
 * not know may be the toolkit's own (-platform, -style) and are left for the
 * application object to take. Once the application object has taken its own,
 * Strict() reports every option still unknown.
 */
class EditorCommandLine {
public:
    /// What the program does next.
    enum class Action {
        Open,        ///< start and open files
        ShowHelp,    ///< print text on standard output, exit 0
        ShowVersion, ///< print text on standard output, exit 0
        Refuse,      ///< print text on standard error, exit ExitUsage
    };
    /// Exit code for a command line that is refused.
    static constexpr int ExitUsage = 2;

    /// Reads @p arguments (the program's name first) for --help and --version only.
    static EditorCommandLine early(const QStringList &arguments);
    /// Reads @p arguments (the program's name first, toolkit options removed) in full.
    static EditorCommandLine strict(const QStringList &arguments);

    Action action = Action::Open;
    /// The files named, in order.
    QStringList files;
    /// What to print for ShowHelp, ShowVersion and Refuse.
    QString text;

private:
    static EditorCommandLine read(const QStringList &arguments, bool strict);
};

} // namespace vistrel
