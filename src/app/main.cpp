#include "app/mainwindow.h"
#include "common/QtFileDialogs.h"
#include "common/QtMessages.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vistrel"));
    // No display name: the platform would append it to every window caption.
    const QString title = QStringLiteral("Tellanor Vistrel");
    QApplication::setDesktopFileName(QStringLiteral("org.tellanor.Vistrel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vistrel")));

    vistrel::QtMessages messages(title);
    vistrel::Messages::install(&messages);
    vistrel::QtFileDialogs dialogs;
    vistrel::FileDialogs::install(&dialogs);

    vistrel::TfrmMain window;
    window.show();
    window.OpenCommandLineFiles(QApplication::arguments().mid(1));
    return app.exec();
}
