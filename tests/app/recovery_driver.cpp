// The editor itself, as a test program: once started, it changes the document named on its
// command line (type, interval, its first frame removed) and makes a new one of three frames,
// copies them after 50 ms, and runs until it is ended (the test kills it).

#include "app/editormain.h"
#include "app/mainwindow.h"
#include "document/changepropertiescommand.h"
#include "document/kbmdocument.h"
#include "document/removeframescommand.h"
#include "editor/documentwindow.h"
#include "recovery/recoverysession.h"

#include <QImage>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>

namespace {

/// A frame whose colour codes @p id, as the tests' DocumentTest::frame makes it.
QImage frame(int id)
{
    QImage image(256, 64, QImage::Format_RGB32);
    image.fill(qRgb(17 * (id % 15), 17 * (id / 15 % 15), 51));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    return vistrel::runEditor(argc, argv, [](vistrel::MainWindow &window) {
        vistrel::RecoverySession *session = window.recoverySession();
        if (!session) {
            std::fputs("no recovery session\n", stderr);
            std::exit(3);
        }
        session->setIdleDelay(50);
        session->setMaxDelay(200);
        // Events run while the file loads: the edits wait until it has loaded.
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
            vistrel::DocumentWindow *opened = window.documentWindows().value(0);
            if (!opened || opened->isBusy() || !opened->document() || !opened->isSaved())
                return;
            poll->stop();
            vistrel::KbmDocument *file = opened->document();
            file->undoStack()->push(new vistrel::ChangePropertiesCommand(file, 1, 250));
            file->undoStack()->push(new vistrel::RemoveFramesCommand(file, {0}));

            vistrel::DocumentWindow *made =
                window.createDocumentWindow(window.newDocumentName(), true, false);
            for (int id = 5; id <= 7; ++id)
                made->appendFrame(frame(id));
            made->document()->undoStack()->push(
                new vistrel::ChangePropertiesCommand(made->document(), 0, 333));
        });
        poll->start(20);
    });
}
