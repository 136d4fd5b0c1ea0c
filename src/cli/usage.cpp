// The command table of vistrel-cli and the usage and help texts made from it.

#include "cli/command.h"
#include "core/messages.h"
#include "core/programversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vistrel::cli {

namespace {

// Every usage, help and version text takes the program name from here.
constexpr char ProgramName[] = "vistrel-cli";
// This text is appended to the program help and to each command's help.
constexpr char ExitCodes[] = "Exit codes: 0 done; 1 input refused or a write failed (the program's own "
                             "message on stderr); 2 wrong usage (with a usage text).";

/// The command being run, whose usage a wrong call shows; nullptr before one is chosen.
const Command *currentCommand = nullptr;

// The command tables hold UTF-8 C strings, and this converts them for Qt's text functions.
QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

/// "--type still|movie", "--json" or "SOURCE...".
QString argumentText(const Argument &argument)
{
    QString text = fromUtf8(argument.name);
    // A null value word marks a flag or an operand shown by its name alone.
    if (argument.value)
        text += QLatin1Char(' ') + fromUtf8(argument.value);
    return text;
}

/// Lines "  NAME  help" with the help texts lined up after the longest name.
QStringList table(const std::vector<Argument> &arguments)
{
    // The first pass finds the widest name so that the second pass can pad every name to it. With
    // names of 4 and 9 characters, both get 9 columns.
    qsizetype width = 0;
    for (const Argument &argument : arguments)
        width = std::max(width, argumentText(argument).size());
    QStringList lines;
    for (const Argument &argument : arguments)
        lines << QStringLiteral("  %1  %2")
                     .arg(argumentText(argument), -int(width))
                     .arg(fromUtf8(argument.help));
    return lines;
}

/**
 * True when "--help" stands in an option's place among @p args; as the value
 * of an option ("make -o --help") it is only a name.
 */
bool asksForHelp(const Command &command, const QStringList &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help"))
            return true;
        // Only options with a value word are matched. Flags consume nothing, so the argument after
        // a flag is still tested.
        const auto takesValue =
            std::find_if(command.options.begin(), command.options.end(), [&](const Argument &option) {
                return option.value && args[i] == QLatin1String(option.name);
            });
        // The value of an option that takes one is skipped, so in "make -o --help" the loop never
        // tests "--help".
        if (takesValue != command.options.end())
            ++i;
    }
    return false;
}

} // namespace

const std::vector<Command> &commands()
{
    // A constant, made on first use.
    static const std::vector<Command> list = [] {
        // Each entry comes from a command's own function. The list is sorted by name (strcmp byte
        // order) so that usage and help list the commands alphabetically.
        std::vector<Command> all{exportFramesCommand(), grabCommand(),  infoCommand(),
                                 makeCommand(),         probeCommand(), thumbnailCommand()};
        std::sort(all.begin(), all.end(),
                  [](const Command &a, const Command &b) { return std::strcmp(a.name, b.name) < 0; });
        return all;
    }();
    return list;
}

QString usageLine(const Command &command)
{
    // Options come before operands. An option whose need is not Required is bracketed, as in "[-s
    // SIZE]".
    QStringList parts{fromUtf8(command.name)};
    for (const Argument &option : command.options) {
        const QString text = argumentText(option);
        parts << (option.need == Need::Required ? text : QStringLiteral("[%1]").arg(text));
    }
    for (const Argument &operand : command.operands)
        parts << argumentText(operand);
    return parts.join(QLatin1Char(' '));
}

QString commandHelp(const Command &command)
{
    QStringList lines;
    lines << QStringLiteral("Usage: %1 %2").arg(QLatin1String(ProgramName), usageLine(command));
    lines << QString() << fromUtf8(command.summary);
    // A copy, so that "--help" can be listed after the command's own options without changing its
    // table.
    std::vector<Argument> options = command.options;
    options.push_back({"--help", nullptr, "prints this help and exits"});
    lines << QString() << QStringLiteral("Options:") << table(options);
    // The Arguments section is left out for commands without operands.
    if (!command.operands.empty())
        lines << QString() << QStringLiteral("Arguments:") << table(command.operands);
    lines << QString() << QLatin1String(ExitCodes);
    return lines.join(QLatin1Char('\n'));
}

QString programHelp()
{
    const QString program = QLatin1String(ProgramName);
    QStringList lines{QStringLiteral("Usage:")};
    for (const Command &command : commands())
        lines << QStringLiteral("  %1 %2").arg(program, usageLine(command));
    lines << QStringLiteral("  %1 COMMAND --help").arg(program);
    lines << QStringLiteral("  %1 --help | --version").arg(program);
    lines << QString() << QStringLiteral("Works on KBM wallpaper files without a display.");
    std::vector<Argument> summaries;
    for (const Command &command : commands())
        summaries.push_back({command.name, nullptr, command.summary});
    lines << QString() << QStringLiteral("Commands:") << table(summaries);
    lines << QString() << QLatin1String(ExitCodes);
    return lines.join(QLatin1Char('\n'));
}

QString versionText()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(ProgramName), programVersion());
}

void printError(const QString &text)
{
    // Text is converted to the local 8-bit encoding for the terminal, with one line per call.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void printOut(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

void showErrors(const QList<MovieError> &errors)
{
    for (const MovieError &error : errors)
        Messages::error(error.message());
}

int usageError(const QString &problem)
{
    const QString program = QLatin1String(ProgramName);
    // An empty problem prints no problem line, only the usage.
    if (!problem.isEmpty())
        printError(program + QStringLiteral(": ") + problem);
    // Once runProgram has chosen a command, only that command's usage and help hint are shown.
    // Before that, every command's usage is listed. Both paths return ExitUsage so that callers
    // can return it directly.
    if (currentCommand) {
        printError(QStringLiteral("Usage: %1 %2").arg(program, usageLine(*currentCommand)));
        printError(
            QStringLiteral("Try '%1 %2 --help' for more.").arg(program, fromUtf8(currentCommand->name)));
        return ExitUsage;
    }
    printError(QStringLiteral("Usage:"));
    for (const Command &command : commands())
        printError(QStringLiteral("  %1 %2").arg(program, usageLine(command)));
    printError(QStringLiteral("Try '%1 --help' for more.").arg(program));
    return ExitUsage;
}

int runProgram(const QStringList &arguments)
{
    QStringList args = arguments;
    // Running with no arguments at all is wrong usage, and every command's usage is shown.
    if (args.isEmpty())
        return usageError();
    const QString first = args.first();
    // The program-wide flags are recognised only in first place.
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printOut(programHelp());
        return ExitDone;
    }
    if (first == QLatin1String("--version")) {
        printOut(versionText());
        return ExitDone;
    }
    // The remaining arguments belong to the command, which never sees its own name.
    args.removeFirst();
    // "--list-extensions" is handled here rather than through the command table, so it has no help
    // or usage line of its own.
    if (first == QLatin1String("--list-extensions"))
        return listExtensions(args);
    for (const Command &command : commands()) {
        if (first != QLatin1String(command.name))
            continue;
        // Help is checked before the command runs, so "--help" wins over any other mistake in the
        // arguments.
        if (asksForHelp(command, args)) {
            printOut(commandHelp(command));
            return ExitDone;
        }
        // The command is recorded before it runs, so that a usageError raised inside run() shows
        // this command's usage.
        currentCommand = &command;
        return command.run(args);
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(first));
}

} // namespace vistrel::cli
