// The editor's command line: --help and --version answer without a display,
// unknown options are refused, file names are kept in order.

#include "app/editorcommandline.h"
#include "version.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// The outcome of one editor run. crashed starts true and exitCode starts at -1, so a run that
// never finishes returns these defaults and fails the crash assertion instead of passing as a
// clean exit.
struct EditorRun {
    int exitCode = -1;
    bool crashed = true;
    QString out, err;
};

/// Runs the editor with @p args; without a display unless @p platform names one.
EditorRun runEditor(const QStringList &args, const QString &platform = QString())
{
    // The child gets the test's environment without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
    // With an empty platform it has no display to reach, which is how the help and version tests
    // show that those options answer before any window system is needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VISTREL_EDITOR), args);
    EditorRun run;
    // Gives the editor 30000 ms. On a timeout it is killed and waited for, so no process outlives
    // the test, and the untouched run is returned.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // The exit code only means something after a normal exit, so crashed is read from the exit
    // status.
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Both channels are read after the process has ended and are decoded with the local 8-bit
    // encoding.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The version text the editor must print. With parts 1, 2, 3 and 4 it reads "1.2.3 Build 4".
const QString Version = QStringLiteral("%1.%2.%3 Build %4")
                            .arg(VISTREL_VERSION_MAJOR)
                            .arg(VISTREL_VERSION_MINOR)
                            .arg(VISTREL_VERSION_PATCH)
                            .arg(VISTREL_VERSION_TWEAK);

} // namespace

TEST(EditorCommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay)
{
    // A file name after the option must not stop the help from answering: exit code 0, the usage
    // line first on standard output, and standard error left empty.
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const EditorRun run = runEditor({QString::fromLatin1(option), QStringLiteral("some.kbm")});
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: vistrel [options] [FILE...]\n")))
            << run.out.toStdString();
        // Each option and the FILE argument must appear somewhere in the help text.
        for (const char *listed : {"-h, --help", "-v, --version", "FILE"})
            EXPECT_TRUE(run.out.contains(QString::fromLatin1(listed))) << listed;
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    for (const char *option : {"--version", "-v"}) {
        SCOPED_TRACE(option);
        const EditorRun run = runEditor({QString::fromLatin1(option)});
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        // Compared whole, so the version answer is exactly one line with nothing before or after
        // it.
        EXPECT_EQ(run.out, QStringLiteral("vistrel ") + Version + QLatin1Char('\n'));
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(EditorCommandLine, UnknownOptionsAreRefusedOnStandardError)
{
    // The toolkit's own options are taken before the check.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--frobnicate")},
          QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-x")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // These runs get the offscreen platform because the refusal comes only after the toolkit
        // has taken its own options, whereas --help and --version answer with no platform at all.
        const EditorRun run = runEditor(args, QStringLiteral("offscreen"));
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, EditorCommandLine::ExitUsage);
        EXPECT_TRUE(run.out.isEmpty());
        // The expected name is the last argument after its last dash: "--frobnicate" gives
        // "frobnicate" and "-x" gives "x". In the second case "-style fusion" went to the toolkit
        // and only "-x" was refused.
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("Unknown option '%1'")
                                 .arg(args.last().mid(args.last().lastIndexOf(QLatin1Char('-')) + 1))))
            << run.err.toStdString();
        // The refusal also points the user to the help.
        EXPECT_TRUE(run.err.contains(QStringLiteral("vistrel --help")));
    }
}

TEST(EditorCommandLine, FilesKeepTheirOrderAndADoubleDashEndsTheOptions)
{
    // One row per argument list, giving the files strict must keep, in order, and the action it
    // must choose.
    const struct {
        QStringList args;
        QStringList files;
        EditorCommandLine::Action action;
    } cases[] = {
        {{}, {}, EditorCommandLine::Action::Open},
        {{"b.kbm", "a.kbm", "gone.kbm"}, {"b.kbm", "a.kbm", "gone.kbm"}, EditorCommandLine::Action::Open},
        {{"--", "-draft.kbm", "--help"}, {"-draft.kbm", "--help"}, EditorCommandLine::Action::Open},
        {{"a.kbm", "--bogus"}, {}, EditorCommandLine::Action::Refuse},
        {{"a.kbm", "--version"}, {}, EditorCommandLine::Action::ShowVersion},
    };
    // The rows check five things: an empty list opens nothing; names are kept as given, even one
    // for a file that does not exist; after "--" even "-draft.kbm" and "--help" are file names; a
    // refusal drops the files already read; and so does a version answer.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        // The list starts with the program name, as a process's argument list does, and the empty
        // row shows that name is not taken as a file.
        const EditorCommandLine read =
            EditorCommandLine::strict(QStringList{QStringLiteral("vistrel")} + row.args);
        EXPECT_EQ(read.action, row.action);
        EXPECT_EQ(read.files, row.files);
    }
    // Before the toolkit has taken its options, unknown ones are let through.
    const EditorCommandLine early =
        EditorCommandLine::early({QStringLiteral("vistrel"), QStringLiteral("-platform"),
                                  QStringLiteral("xcb"), QStringLiteral("a.kbm")});
    // early leaves the unknown "-platform xcb" alone and still chooses Open.
    EXPECT_EQ(early.action, EditorCommandLine::Action::Open);
}

TEST(EditorCommandLine, ToolkitOptionsAreNotReadAsBundledLetters)
{
    // Read letter by letter, each of these would hold -v or -h.
    const QStringList toolkitOptions[] = {
        {"-reverse"},
        {"-visual", "0x21"},
        {"-stylesheet", "x.qss"},
        {"-platformtheme", "x"},
        {"-platformpluginpath", "p"},
    };
    for (const QStringList &options : toolkitOptions) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const EditorCommandLine early =
            EditorCommandLine::early(QStringList{QStringLiteral("vistrel")} + options);
        // Open with empty text means that neither help nor version was set off by letters inside
        // these words.
        EXPECT_EQ(early.action, EditorCommandLine::Action::Open);
        EXPECT_TRUE(early.text.isEmpty()) << early.text.toStdString();
    }
    // The program's own short options still answer.
    EXPECT_EQ(EditorCommandLine::early({QStringLiteral("vistrel"), QStringLiteral("-v")}).action,
              EditorCommandLine::Action::ShowVersion);
    // A lone "-v" or "-h" still sets off version or help, so the toolkit options above are told
    // apart from them rather than every single-dash option being ignored.
    EXPECT_EQ(EditorCommandLine::early({QStringLiteral("vistrel"), QStringLiteral("-h")}).action,
              EditorCommandLine::Action::ShowHelp);
}
