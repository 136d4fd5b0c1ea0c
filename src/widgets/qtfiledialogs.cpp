#include "widgets/qtfiledialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vistrel {

std::optional<QString> QtFileDialogs::run(QWidget *parent, const FileDialogRequest &request, bool save)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(FileDialogs::toQtFilter(request.filter));
    // Always set: Qt would otherwise start where the last dialog ended, even
    // where writing then failed.
    dialog.setDirectory(startFolder(request, lastFolder));
    if (save) {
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
    if (!request.initialName.isEmpty())
        dialog.selectFile(QFileInfo(request.initialName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

std::optional<QString> QtFileDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    return run(parent, request, false);
}

std::optional<QString> QtFileDialogs::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    return run(parent, request, true);
}

} // namespace vistrel
