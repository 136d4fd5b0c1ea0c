#pragma once

#include "movie/movieerror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vistrel::cli {

/// Exit codes of every command.
enum ExitCode { ExitDone = 0, ExitRefused = 1, ExitUsage = 2 };

/// Whether an option must be given.
enum class Need { Optional, Required };

/// One option or operand of a command, as its usage and help show it.
struct Argument {
    /// The option ("--type") or the operand's name ("SOURCE...").
    const char *name;
    /// The option's value ("still|movie"); nullptr for a switch or an operand.
    const char *value;
    /// One line on what it does.
    const char *help;
    /// Required options appear without brackets in the usage line.
    Need need = Need::Optional;
};

/// One sub-command of vistrel-cli; its usage line and help are made from these tables.
struct Command {
    /// Its name on the command line ("info").
    const char *name;
    /// One sentence on what it does.
    const char *summary;
    /// Its options, in the order the usage line lists them.
    std::vector<Argument> options;
    /// Its operands, after the options in the usage line.
    std::vector<Argument> operands;
    /// Runs it with the arguments after its name; returns an ExitCode.
    int (*run)(const QStringList &args);
};

/// The commands of the program, sorted by name.
const std::vector<Command> &commands();

/// The table of each command, defined beside the command through VISTREL_CLI_COMMAND.
Command exportFramesCommand();
Command grabCommand();
Command infoCommand();
Command makeCommand();
Command probeCommand();
Command thumbnailCommand();

/// The usage line of @p command without the program name ("info [--json] FILE.kbm").
QString usageLine(const Command &command);
/// The full help of @p command: usage line, summary, options, operands and exit codes.
QString commandHelp(const Command &command);
/// The program's help: every usage line, the commands' summaries and the exit codes.
QString programHelp();
/// The program's name and version ("vistrel-cli 1.0.0 Build 0").
QString versionText();

/**
 * Runs the program with its arguments after the program name: "--help" and
 * "--version", a command, or a command's "--help". Returns an ExitCode.
 */
int runProgram(const QStringList &arguments);

/**
 * The hidden option "--list-extensions pictures|movies": prints the extensions
 * of the picture or movie open filter, one a line, for the shell completion.
 * Returns an ExitCode.
 */
int listExtensions(const QStringList &args);

/// Prints @p text and a line break to stderr.
void printError(const QString &text);
/// Prints @p text and a line break to stdout.
void printOut(const QString &text);
/// Shows each of @p errors as an error message (on stderr), in order.
void showErrors(const QList<MovieError> &errors);
/**
 * Prints @p problem and the usage to stderr and returns ExitUsage: the usage
 * line of the command being run, or of every command before one is chosen.
 */
int usageError(const QString &problem = QString());

} // namespace vistrel::cli

/// Defines id##Command(), declared above, returning the Command described by the braced initialiser.
#define VISTREL_CLI_COMMAND(id, ...)                                                                         \
    ::vistrel::cli::Command id##Command()                                                                    \
    {                                                                                                        \
        return ::vistrel::cli::Command __VA_ARGS__;                                                          \
    }
