#include "app/editormain.h"

#include "app/editorcommandline.h"
#include "app/mainwindow.h"
#include "recovery/recoverystore.h"
#include "widgets/qtfiledialogs.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace vistrel {

namespace {

/// Prints the answer of a command line that ends the program; its exit code.
int finish(const EditorCommandLine &commandLine)
{
    using Action = EditorCommandLine::Action;
    const QByteArray text = commandLine.text.toLocal8Bit();
    std::fputs(text.constData(), commandLine.action == Action::Refuse ? stderr : stdout);
    return commandLine.action == Action::Refuse ? EditorCommandLine::ExitUsage : 0;
}

} // namespace

int runEditor(int &argc, char **argv, const std::function<void(MainWindow &)> &prepare)
{
    using Action = EditorCommandLine::Action;
    {
        // --help and --version answer before any window system is touched.
        QCoreApplication early(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vistrel"));
        const auto commandLine = EditorCommandLine::early(QCoreApplication::arguments());
        if (commandLine.action != Action::Open)
            return finish(commandLine);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistrel"));
    // No display name: the platform would append it to every window caption.
    const QString title = QStringLiteral("Tellanor Vistrel");
    QApplication::setDesktopFileName(QStringLiteral("org.tellanor.Vistrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vistrel")));
    const auto commandLine = EditorCommandLine::strict(QApplication::arguments());
    if (commandLine.action != Action::Open)
        return finish(commandLine);

    QtMessages messages(title);
    Messages::install(&messages);
    QtFileDialogs dialogs;
    FileDialogs::install(&dialogs);

    MainWindow window;
    window.show();
    // Without a recovery folder the editor runs as before, keeping no copies.
    window.startRecovery(RecoveryStore::defaultFolder());
    if (prepare)
        prepare(window);
    window.openCommandLineFiles(commandLine.files);
    window.offerRecovery();
    return app.exec();
}

} // namespace vistrel
