#include "app/editorcommandline.h"
#include "app/mainwindow.h"
#include "widgets/qtfiledialogs.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

/// Prints the answer of a command line that ends the program; its exit code.
int finish(const vistrel::EditorCommandLine &commandLine)
{
    using Action = vistrel::EditorCommandLine::Action;
    const QByteArray text = commandLine.text.toLocal8Bit();
    std::fputs(text.constData(), commandLine.action == Action::Refuse ? stderr : stdout);
    return commandLine.action == Action::Refuse ? vistrel::EditorCommandLine::ExitUsage : 0;
}

} // namespace

int main(int argc, char **argv)
{
    using Action = vistrel::EditorCommandLine::Action;
    {
        // --help and --version answer before any window system is touched.
        QCoreApplication early(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vistrel"));
        const auto commandLine = vistrel::EditorCommandLine::early(QCoreApplication::arguments());
        if (commandLine.action != Action::Open)
            return finish(commandLine);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistrel"));
    // No display name: the platform would append it to every window caption.
    const QString title = QStringLiteral("Tellanor Vistrel");
    QApplication::setDesktopFileName(QStringLiteral("org.tellanor.Vistrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vistrel")));
    const auto commandLine = vistrel::EditorCommandLine::strict(QApplication::arguments());
    if (commandLine.action != Action::Open)
        return finish(commandLine);

    vistrel::QtMessages messages(title);
    vistrel::Messages::install(&messages);
    vistrel::QtFileDialogs dialogs;
    vistrel::FileDialogs::install(&dialogs);

    vistrel::MainWindow window;
    window.show();
    window.openCommandLineFiles(commandLine.files);
    return app.exec();
}
