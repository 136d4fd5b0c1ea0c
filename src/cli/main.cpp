#include "cli/command.h"
#include "core/consolemessages.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vistrel::ConsoleMessages console;
    vistrel::Messages::install(&console);
    return vistrel::cli::runProgram(QCoreApplication::arguments().mid(1));
}
