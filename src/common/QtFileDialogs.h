#pragma once

#include "common/FileDialogs.h"

namespace vistrel {

/// Asks for file names with QFileDialog.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) override;
};

} // namespace vistrel
