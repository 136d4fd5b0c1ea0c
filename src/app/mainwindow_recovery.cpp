// Recovery copies: the main window's session in the recovery folder, the copying of each
// document, the report of a copy that cannot be written, and the offer at start.

#include "app/mainwindow.h"

#include "app/recoverydialog.h"
#include "core/messages.h"
#include "document/kbmdocument.h"
#include "editor/documentwindow.h"
#include "recovery/documentrecovery.h"
#include "recovery/recoverysession.h"
#include "recovery/recoverywriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace vistrel {

bool MainWindow::startRecovery(const QString &folder)
{
    if (recovery)
        return true;
    auto *session = new RecoverySession(folder, this);
    if (!session->start()) {
        delete session;
        return false;
    }
    recovery = session;
    recoveryStatus = new QLabel(StatusBar);
    recoveryStatus->setObjectName(QStringLiteral("recoveryStatus"));
    StatusBar->addWidget(recoveryStatus, 1);
    connect(recovery->writer(), &RecoveryWriter::failed, this, &MainWindow::reportRecoveryFailure);
    connect(recovery->writer(), &RecoveryWriter::written, this, [this] {
        // Copies are written again: a later failure is news again.
        recoveryStatus->clear();
        recoveryFailureShown = false;
    });
    for (DocumentWindow *window : documentWindows())
        watchForRecovery(window);
    return true;
}

void MainWindow::watchForRecovery(DocumentWindow *window)
{
    if (!recovery || !window || !window->document())
        return;
    DocumentRecovery *copy = recovery->watch(window->document());
    if (!copy)
        return;
    copy->identify = [window = QPointer<DocumentWindow>(window)] {
        return window ? DocumentRecovery::Identity{window->windowTitle(), window->fileName()}
                      : DocumentRecovery::Identity();
    };
    connect(window, &DocumentWindow::busyChanged, copy, &DocumentRecovery::setBusy);
    copy->setBusy(window->isBusy());
}

void MainWindow::reportRecoveryFailure(const QString &, const QString &name, const QString &reason)
{
    // Once, not once per attempt: the copies are retried with every change anyway.
    if (recoveryFailureShown)
        return;
    recoveryFailureShown = true;
    recoveryStatus->setText(QStringLiteral("Could not keep a recovery copy of %1: %2").arg(name, reason));
}

int MainWindow::offerRecovery()
{
    if (!recovery)
        return 0;
    const QList<RecoveryEntry> entries = recovery->store().entries();
    if (entries.isEmpty())
        return 0;
    RecoveryDialog dialog(entries, this);
    dialog.exec();
    int recovered = 0;
    const QList<int> rows = dialog.chosenRows();
    switch (dialog.choice()) {
    case RecoveryDialog::Choice::Later:
        break;
    case RecoveryDialog::Choice::Discard:
        for (int row : rows)
            if (!recovery->store().discard(entries.at(row)))
                Messages::error(QStringLiteral("Could not delete the recovery copy of %1.")
                                    .arg(entries.at(row).info.name.isEmpty() ? entries.at(row).stem
                                                                             : entries.at(row).info.name),
                                QDir::toNativeSeparators(recovery->store().folder()));
        break;
    case RecoveryDialog::Choice::Recover:
        for (int row : rows)
            if (!entries.at(row).isDamaged() && recoverCopy(entries.at(row)))
                ++recovered;
        break;
    }
    return recovered;
}

bool MainWindow::recoverCopy(const RecoveryEntry &entry)
{
    // Saved under its original name to its original file, unless that file is open already:
    // then an untitled document named after it; a document never saved gets a new untitled name.
    QString path = entry.info.originalPath;
    QString title = entry.info.name;
    if (path.isEmpty()) {
        title = newDocumentName();
    } else if (windowHolding(path)) {
        title = QFileInfo(path).fileName() + QStringLiteral(" (recovered)");
        path.clear();
    }
    QPointer<DocumentWindow> window = createDocumentWindow(title, true, false);
    if (!window || !window->loadRecovered(entry.parts, path, entry.info.time) || !window)
        return false;
    if (DocumentRecovery *copy = window->document()->findChild<DocumentRecovery *>()) {
        // This session's copy takes over; the old one goes once the new one is written.
        copy->replaceAfterWriting(entry.files);
        copy->writeNow();
    }
    return true;
}

} // namespace vistrel
