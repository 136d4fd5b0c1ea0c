#include "cli/command.h"
#include "cli/maketext.h"
#include "core/consolemessages.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char **argv)
{
    // The arguments are the command's alone: Qt is given none, so a text or a file
    // name such as "-reverse" is never taken for one of Qt's own options.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (vistrel::cli::drawsText(arguments)) {
        // Fonts need a QGuiApplication; the command line never shows a window, so it needs no
        // display either. Only then: starting one costs every other command about 10 ms.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    vistrel::ConsoleMessages console;
    vistrel::Messages::install(&console);
    return vistrel::cli::runProgram(arguments);
}
