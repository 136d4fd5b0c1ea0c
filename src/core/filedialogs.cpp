/*
 * Gives the program one replaceable FileDialogs object with a cancelling default, plus shared
 * helpers: filter conversion, a single-file fallback for multi-file opens, and the choice of a
 * starting folder. Each object remembers folders where a write failed, stored as cleaned absolute
 * paths, so that startFolder and writeFailedIn match them however the path is spelled.
 * noteFailedWrite adds to that set and forgetFailedWrites empties it.
 */
#include "core/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace vistrel {

namespace {
class CancellingDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    // Overrides noteFailedWrite to do nothing, so the default's folder set stays empty.
    void noteFailedWrite(const QString &) override {}
};
CancellingDialogs defaultDialogs;
// Not owned. The installer must keep the object alive, or install null before destroying it.
FileDialogs *installed = nullptr;

QString cleanFolder(const QString &folder)
{
    // A relative path is made absolute against the current folder, and "." and ".." are resolved,
    // so "a/../b" and "b" compare equal.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}
} // namespace

FileDialogs::~FileDialogs() = default;

void FileDialogs::install(FileDialogs *dialogs)
{
    installed = dialogs;
}

FileDialogs &FileDialogs::current()
{
    return installed ? *installed : defaultDialogs;
}

QString FileDialogs::toQtFilter(const QString &filter)
{
    // Qt takes the patterns from the parentheses of each entry, so an entry
    // whose description does not list its patterns gets them appended.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // The loop walks description/pattern pairs. An odd trailing description is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.contains(QLatin1Char('(')))
            entries << description.left(description.indexOf(QLatin1Char('('))).trimmed() +
                           QLatin1String(" (") + patterns + QLatin1Char(')');
        else
            entries << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

QString FileDialogs::filterSuffix(const QString &qtNameFilter)
{
    // Uses the first parenthesised group, or the whole filter when there is none, split on spaces.
    // "JPEG (*.jpg *.jpeg)" yields two patterns and so no suffix.
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
    // Only a plain "*.ext" pattern counts. "*" or "img*.png" gives an empty suffix.
    static const QRegularExpression single(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const QRegularExpressionMatch inside = patterns.match(qtNameFilter);
    const QStringList list =
        (inside.hasMatch() ? inside.captured(1) : qtNameFilter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (list.size() != 1)
        return QString();
    const QRegularExpressionMatch match = single.match(list.constFirst());
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList FileDialogs::openFiles(QWidget *parent, const FileDialogRequest &request)
{
    const std::optional<QString> chosen = openFile(parent, request);
    // A cancelled single-file dialog becomes an empty list.
    return chosen ? QStringList{*chosen} : QStringList();
}

void FileDialogs::noteFailedWrite(const QString &path)
{
    // The file's folder, not the file itself, is remembered. An empty path is ignored.
    if (!path.isEmpty())
        failedFolders.insert(cleanFolder(QFileInfo(path).absolutePath()));
}

bool FileDialogs::writeFailedIn(const QString &folder) const
{
    // Both sides are cleaned the same way, so a folder given relatively or with a trailing slash
    // still matches.
    return !folder.isEmpty() && failedFolders.contains(cleanFolder(folder));
}

void FileDialogs::forgetFailedWrites()
{
    failedFolders.clear();
}

QString FileDialogs::startFolder(const FileDialogRequest &request, const QString &lastFolder) const
{
    QStringList candidates;
    // A proposed name counts as naming a folder only when it contains a slash. A bare "photo.kbm"
    // moves on to lastFolder.
    if (request.initialName.contains(QLatin1Char('/')))
        candidates << QFileInfo(request.initialName).absolutePath();
    candidates << lastFolder << request.folder;
    for (const QString &candidate : std::as_const(candidates)) {
        // Candidates are tried in order, skipping any that are empty, are not existing folders, or
        // saw a failed write. If lastFolder failed, the request's folder is tried next.
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir() && !writeFailedIn(candidate))
            return cleanFolder(candidate);
    }
    // The home folder is the last resort and is not checked for failed writes.
    return QDir::homePath();
}

} // namespace vistrel
