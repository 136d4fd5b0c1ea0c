#include "common/QtFileDialogs.h"
#include "common/QtMessages.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tellanor Vistrel"));
    vistrel::QtMessages messages;
    vistrel::Messages::install(&messages);
    vistrel::QtFileDialogs dialogs;
    vistrel::FileDialogs::install(&dialogs);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tellanor Vistrel"));
    window.show();
    return app.exec();
}
