#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vistrel {

/// What an open or save dialog is asked to show.
struct FileDialogRequest {
    /// Window title; empty for the toolkit's default.
    QString title;
    /// Filter in the program's "Description|pattern;pattern|Description|pattern" form.
    QString filter;
    /// Extension appended when the user types none, without the dot ("kbm").
    QString defaultSuffix;
    /// Name (or path) proposed when the dialog opens.
    QString initialName;
    /// Ask before overwriting an existing file (save dialogs only).
    bool confirmOverwrite = false;
};

/**
 * The one way the program asks for file names.
 *
 * The editor installs QFileDialog-based dialogs; tests install answers from a
 * queue. Nothing is installed by default: asking then cancels.
 */
class FileDialogs {
public:
    virtual ~FileDialogs();

    /// Asks for an existing file; nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    /// Asks for a file to write; nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) = 0;

    /// Makes @p dialogs the current implementation (not owned; null restores the default).
    static void install(FileDialogs *dialogs);
    /// The current implementation.
    static FileDialogs &current();

    /// Turns "Desc|*.a;*.b|Desc2|*.c" into Qt's "Desc (*.a *.b);;Desc2 (*.c)" list of name filters.
    static QString toQtFilter(const QString &filter);
};

} // namespace vistrel
