// Prints where the program would look for its help file and which one it
// takes, as seen from wherever this probe is placed (the install test copies
// it beside the installed vistrel).

#include "help/helpsystem.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(vistrel::HelpSystem().helpFilePath())));
    return 0;
}
