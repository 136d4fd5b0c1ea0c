/*
 * Keeps one process-wide FileDialogs implementation. install stores a pointer that current
 * returns, and current falls back to a static implementation that cancels every request.
 * toQtFilter turns the program's pipe-separated filters into Qt's name-filter lists.
 */
#include "common/FileDialogs.h"

#include <QStringList>

namespace vistrel {

namespace {
// Answers every request with nothing, as if the user had cancelled.
class CancellingDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
};
CancellingDialogs defaultDialogs;
// Not owned. The installer must keep the object alive, or install null before destroying it.
FileDialogs *installed = nullptr;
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
    // The loop walks description/pattern pairs. A trailing description without patterns is
    // dropped, so "A|*.a|B" gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The text from the first parenthesis on is replaced, so "Images (old)|*.png" becomes
        // "Images (*.png)".
        if (description.contains(QLatin1Char('(')))
            entries << description.left(description.indexOf(QLatin1Char('('))).trimmed() +
                           QLatin1String(" (") + patterns + QLatin1Char(')');
        else
            entries << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

} // namespace vistrel
