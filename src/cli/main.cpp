#include "cli/command.h"
#include "common/Messages.h"

#include <QCoreApplication>

#include <cstdio>

namespace vistrel::cli {

std::vector<Command> &commands()
{
    static std::vector<Command> list;
    return list;
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void printOut(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

int usageError(const QString &problem)
{
    if (!problem.isEmpty())
        printError(QStringLiteral("vistrel-cli: ") + problem);
    printError(QStringLiteral("Usage:"));
    for (const Command &command : commands())
        printError(QStringLiteral("  vistrel-cli ") + QString::fromUtf8(command.usage));
    return ExitUsage;
}

} // namespace vistrel::cli

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vistrel::ConsoleMessages console;
    vistrel::Messages::install(&console);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return vistrel::cli::usageError();
    const QString name = args.takeFirst();
    for (const vistrel::cli::Command &command : vistrel::cli::commands()) {
        if (name == QLatin1String(command.name))
            return command.run(args);
    }
    return vistrel::cli::usageError(QStringLiteral("unknown command '%1'").arg(name));
}
