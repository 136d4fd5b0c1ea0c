// vistrel-cli's help, version and wrong-usage conventions, run as a separate process.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/testimages.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    // --help and -h must both print the program help to stdout with exit 0 and nothing on stderr.
    for (const QString &flag : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        SCOPED_TRACE(flag.toStdString());
        const CliRun run = runCli({flag});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String("Usage:\n")));
        for (const auto &[command, option] : CommandsAndAnOption) {
            // Each command needs a line of its own, two spaces in, naming the command and then,
            // later on the line, its option; the option is escaped because it holds regex
            // characters such as [ and |.
            const QRegularExpression usage(QStringLiteral("\\n  vistrel-cli %1 [^\\n]*%2")
                                               .arg(command, QRegularExpression::escape(option)));
            EXPECT_TRUE(run.out.contains(usage)) << command.toStdString();
        }
        EXPECT_TRUE(run.out.contains(QLatin1String("vistrel-cli --help | --version")));
    }
}

TEST(CliConventions, CommandHelpGoesToStdoutWithItsUsageLine)
{
    // The program help is fetched once, and each command's usage line is checked against it.
    const QString programHelp = runCli({"--help"}).out;
    for (const auto &[command, option] : CommandsAndAnOption) {
        SCOPED_TRACE(command.toStdString());
        // --help wins wherever it stands among the command's arguments.
        for (const QStringList &args :
             {QStringList{command, "--help"}, QStringList{command, "x", "--help"}}) {
            const CliRun run = runCli(args);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            // section with a newline separator and 0, 0 yields the first line of the output.
            const QString firstLine = run.out.section(QLatin1Char('\n'), 0, 0);
            ASSERT_TRUE(firstLine.startsWith(QStringLiteral("Usage: vistrel-cli %1 ").arg(command)))
                << firstLine.toStdString();
            // The same usage line as in the program's help.
            const QString usage = firstLine.mid(QStringLiteral("Usage: ").size());
            // With "Usage: " dropped, the line must appear in the program help as a whole line of
            // its own, between a two-space indent and a newline.
            EXPECT_TRUE(programHelp.contains(QStringLiteral("\n  %1\n").arg(usage))) << usage.toStdString();
            EXPECT_TRUE(run.out.contains(QLatin1String("\n  --help ")));
            EXPECT_TRUE(run.out.contains(QLatin1String("Exit codes: 0")));
        }
    }
}

TEST(CliConventions, HelpAsAnOptionsValueIsOnlyAValue)
{
    // A --help that is the value of an option must be taken as that value, never as a request for
    // help.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("p.png");
    ASSERT_TRUE(vistrel::test::randomImage(40, 30, 3).save(picture));
    const QString kbm = dir.filePath("in.kbm");
    ASSERT_EQ(runCli({"make", "-o", kbm, picture}).exitCode, 0);

    struct Case {
        QStringList args;
        int exitCode;
        const char *error; ///< what stderr holds
    };
    // Each row gives arguments, the expected exit code and a text stderr must hold. make -o --help
    // succeeds and writes a file named --help; in the others the value is wrong for its option,
    // and export's bad --frames puts its usage on stderr, not stdout.
    const Case cases[] = {
        {{"make", "-o", "--help", picture}, 0, ""},
        {{"make", "-o", kbm, "--type", "--help", picture}, 2, "unknown type '--help'"},
        {{"make", "-o", kbm, "--place", "--help", picture}, 2, "--place takes X,Y,W,H"},
        {{"export", "--frames", "--help", kbm}, 2, "Usage: vistrel-cli export "},
        {{"thumbnail", "-s", "--help", kbm, dir.filePath("t.png")}, 2, "the size must be a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The temporary folder is passed along, and the later checks look for the relative names
        // --help and out.kbm inside it.
        const CliRun run = runCli(c.args, 120000, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QLatin1String("Usage:"))) << run.out.toStdString();
        // An empty error text is contained in any stderr, so the first row checks only its exit
        // code and stdout.
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
    }
    // The file named "--help" is the KBM file make was asked for.
    vistrel::KbmFile made;
    // The file was saved with one frame, made from the one picture.
    ASSERT_TRUE(made.load(QDir(dir.path()).filePath("--help")));
    EXPECT_EQ(made.frames().count(), 1);

    // After the value, --help asks for help again.
    const CliRun help = runCli({"make", "-o", "out.kbm", "--help", picture}, 120000, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QLatin1String("Usage: vistrel-cli make "))) << help.out.toStdString();
    // Asking for help writes nothing.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.kbm")));
}

TEST(CliConventions, VersionPrintsTheProjectVersion)
{
    const CliRun run = runCli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The expected line is built from the same version macros as the program; for version parts 1,
    // 2, 3 and 4 it reads "vistrel-cli 1.2.3 Build 4".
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
    // No arguments or an unknown command get the program's usage; a command with no file or with
    // an unknown option gets that command's usage line.
    const Case cases[] = {
        {{}, "Usage:\n  vistrel-cli "},           {{"frobnicate"}, "Usage:\n  vistrel-cli "},
        {{"info"}, "Usage: vistrel-cli info "},   {{"make", "--frobnicate"}, "Usage: vistrel-cli make "},
        {{"probe"}, "Usage: vistrel-cli probe "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        // Wrong usage exits 2 in every row and prints nothing to stdout.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.usage))) << run.err.toStdString();
    }
}

} // namespace
