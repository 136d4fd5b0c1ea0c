// vistrel-cli's help, version and wrong-usage conventions, run as a separate process.

#include "support/clirun.h"
#include "version.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using vistrel::test::CliRun;
using vistrel::test::runCli;

namespace {

/// Every command of the program with an option its usage line must show.
const std::pair<QString, QString> CommandsAndAnOption[] = {
    {"export", "[--format bmp|jpg]"}, {"grab", "-o DIR"}, {"info", "[--json]"},
    {"make", "-o OUT.kbm"},           {"probe", "MOVIE"}, {"thumbnail", "[-s SIZE]"},
};

TEST(CliConventions, ProgramHelpGoesToStdoutAndNamesEveryCommand)
{
    for (const QString &flag : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        SCOPED_TRACE(flag.toStdString());
        const CliRun run = runCli({flag});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String("Usage:\n")));
        for (const auto &[command, option] : CommandsAndAnOption) {
            const QRegularExpression usage(QStringLiteral("\\n  vistrel-cli %1 [^\\n]*%2")
                                               .arg(command, QRegularExpression::escape(option)));
            EXPECT_TRUE(run.out.contains(usage)) << command.toStdString();
        }
        EXPECT_TRUE(run.out.contains(QLatin1String("vistrel-cli --help | --version")));
    }
}

TEST(CliConventions, CommandHelpGoesToStdoutWithItsUsageLine)
{
    const QString programHelp = runCli({"--help"}).out;
    for (const auto &[command, option] : CommandsAndAnOption) {
        SCOPED_TRACE(command.toStdString());
        // --help wins wherever it stands among the command's arguments.
        for (const QStringList &args :
             {QStringList{command, "--help"}, QStringList{command, "x", "--help"}}) {
            const CliRun run = runCli(args);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            const QString firstLine = run.out.section(QLatin1Char('\n'), 0, 0);
            ASSERT_TRUE(firstLine.startsWith(QStringLiteral("Usage: vistrel-cli %1 ").arg(command)))
                << firstLine.toStdString();
            // The same usage line as in the program's help.
            const QString usage = firstLine.mid(QStringLiteral("Usage: ").size());
            EXPECT_TRUE(programHelp.contains(QStringLiteral("\n  %1\n").arg(usage))) << usage.toStdString();
            EXPECT_TRUE(run.out.contains(QLatin1String("\n  --help ")));
            EXPECT_TRUE(run.out.contains(QLatin1String("Exit codes: 0")));
        }
    }
}

TEST(CliConventions, VersionPrintsTheProjectVersion)
{
    const CliRun run = runCli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    const QString version = QStringLiteral("vistrel-cli %1.%2.%3 Build %4\n")
                                .arg(VISTREL_VERSION_MAJOR)
                                .arg(VISTREL_VERSION_MINOR)
                                .arg(VISTREL_VERSION_PATCH)
                                .arg(VISTREL_VERSION_TWEAK);
    EXPECT_EQ(run.out, version);
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(CliConventions, WrongUsageGoesToStderrWithExitTwo)
{
    struct Case {
        QStringList args;
        const char *usage; ///< what the usage text on stderr starts with
    };
    const Case cases[] = {
        {{}, "Usage:\n  vistrel-cli "},           {{"frobnicate"}, "Usage:\n  vistrel-cli "},
        {{"info"}, "Usage: vistrel-cli info "},   {{"make", "--frobnicate"}, "Usage: vistrel-cli make "},
        {{"probe"}, "Usage: vistrel-cli probe "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.usage))) << run.err.toStdString();
    }
}

} // namespace
