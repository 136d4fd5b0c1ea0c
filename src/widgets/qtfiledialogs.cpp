/*
 * Implements the FileDialogs interface with a modal QFileDialog; openFile, openFiles and saveFile
 * all go through run() and differ only in mode and in how many names they keep. run() remembers
 * the folder of the first accepted file in lastFolder, which startFolder() receives on the next
 * call.
 */
#include "widgets/qtfiledialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vistrel {

QStringList QtFileDialogs::run(QWidget *parent, const FileDialogRequest &request, bool save, bool many)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save   ? QFileDialog::AnyFile
                       : many ? QFileDialog::ExistingFiles
                              : QFileDialog::ExistingFile);
    dialog.setNameFilter(FileDialogs::toQtFilter(request.filter));
    // Always set: Qt would otherwise start where the last dialog ended, even
    // where writing then failed.
    dialog.setDirectory(startFolder(request, lastFolder));
    if (save) {
        // In save mode the default suffix follows the selected filter and is set again whenever
        // the user picks another filter; a filter that names no suffix falls back to the request's
        // default.
        const auto followFilter = [&dialog, &request](const QString &filter) {
            const QString suffix = FileDialogs::filterSuffix(filter);
            dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
        };
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    } else {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Only the file name is preselected; the folder comes from setDirectory above.
    if (!request.initialName.isEmpty())
        dialog.selectFile(QFileInfo(request.initialName).fileName());
    // Cancelling, or accepting with nothing selected, gives an empty list, which openFile and
    // saveFile turn into nullopt; lastFolder then stays as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QStringList();
    const QStringList chosen = dialog.selectedFiles();
    lastFolder = QFileInfo(chosen.constFirst()).absolutePath();
    return chosen;
}

std::optional<QString> QtFileDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    const QStringList chosen = run(parent, request, false);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.constFirst());
}

QStringList QtFileDialogs::openFiles(QWidget *parent, const FileDialogRequest &request)
{
    return run(parent, request, false, true);
}

std::optional<QString> QtFileDialogs::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    const QStringList chosen = run(parent, request, true);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.constFirst());
}

} // namespace vistrel
