#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vistrel::cli {

/// Exit codes of every command.
enum ExitCode { ExitDone = 0, ExitRefused = 1, ExitUsage = 2 };

/// One sub-command of vistrel-cli.
struct Command {
    /// Its name on the command line ("info").
    const char *name;
    /// Its usage line, without the program name ("info FILE.kbm").
    const char *usage;
    /// Runs it with the arguments after its name; returns an ExitCode.
    int (*run)(const QStringList &args);
};

/// The commands linked into the program, in the order they registered.
std::vector<Command> &commands();

/// Registers a command at start-up; use through VISTREL_CLI_COMMAND.
struct CommandRegistrar {
    explicit CommandRegistrar(const Command &command) { commands().push_back(command); }
};

/// Prints @p text and a line break to stderr.
void printError(const QString &text);
/// Prints @p text and a line break to stdout.
void printOut(const QString &text);
/// Prints the usage of every command to stderr and returns ExitUsage.
int usageError(const QString &problem = QString());

} // namespace vistrel::cli

#define VISTREL_CLI_COMMAND(id, name, usage, function)                                                       \
    static const ::vistrel::cli::CommandRegistrar id##Registrar({name, usage, function})
