/*
 * Implements FileDialogs with a modal QFileDialog. Open and save share one helper that differs
 * only in accept mode and file mode. A cancelled dialog, or one with no selection, gives no
 * answer.
 */
#include "common/QtFileDialogs.h"

#include <QFileDialog>

namespace vistrel {

namespace {
std::optional<QString> run(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // Open requires an existing file, while save accepts any name, new or existing.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(FileDialogs::toQtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt confirms overwrites by default, so the option is set only when the request does not ask
    // for confirmation.
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    // Only the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
} // namespace

std::optional<QString> QtFileDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    return run(parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    return run(parent, request, QFileDialog::AcceptSave);
}

} // namespace vistrel
