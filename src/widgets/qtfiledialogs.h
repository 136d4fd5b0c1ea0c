#pragma once

#include "core/filedialogs.h"

namespace vistrel {

/**
 * Asks for file names with QFileDialog.
 *
 * Every dialog starts in a folder chosen by startFolder(), never in
 * one where a write failed. In a save dialog a name typed without extension
 * gets that of the selected filter (when it names one), else the request's
 * default extension.
 */
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) override;
    QStringList openFiles(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) override;

private:
    /// The files chosen in an open (@p many: of one or more) or save dialog; empty when cancelled.
    QStringList run(QWidget *parent, const FileDialogRequest &request, bool save, bool many = false);

    /// Folder of the last file chosen.
    QString lastFolder;
};

} // namespace vistrel
