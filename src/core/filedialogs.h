#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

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
    /// Folder to fall back on (the document's own); empty for the home folder.
    QString folder;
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
    /**
     * Asks for one or more existing files; empty when cancelled. By default
     * the open dialog of openFile(), which chooses one.
     */
    virtual QStringList openFiles(QWidget *parent, const FileDialogRequest &request);
    /// Asks for a file to write; nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget *parent, const FileDialogRequest &request) = 0;

    /// Makes @p dialogs the current implementation (not owned; null restores the default).
    static void install(FileDialogs *dialogs);
    /// The current implementation.
    static FileDialogs &current();

    /// Turns "Desc|*.a;*.b|Desc2|*.c" into Qt's "Desc (*.a *.b);;Desc2 (*.c)" list of name filters.
    static QString toQtFilter(const QString &filter);
    /// The extension (without dot) of a Qt name filter that names exactly one, as "jpg" of "JPEG (*.jpg)".
    static QString filterSuffix(const QString &qtNameFilter);

    /**
     * Remembers that writing @p path failed: no dialog of these starts in its
     * folder afterwards. The cancelling default remembers nothing.
     */
    virtual void noteFailedWrite(const QString &path);
    /// True when a write into @p folder failed before, as noted to these dialogs.
    bool writeFailedIn(const QString &folder) const;
    /// Forgets every failed write.
    void forgetFailedWrites();
    /**
     * The folder a dialog starts in: the folder of the proposed name when it
     * names one, else @p lastFolder (where the last dialog ended), else the
     * request's own folder, else the home folder; the first of these that
     * exists and where no write failed.
     */
    QString startFolder(const FileDialogRequest &request, const QString &lastFolder) const;

private:
    /// Folders (cleaned absolute paths) where a write failed.
    QSet<QString> failedFolders;
};

} // namespace vistrel
