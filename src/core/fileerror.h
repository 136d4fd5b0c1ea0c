#pragma once

#include <QString>

#include <stdexcept>

namespace vistrel {

/**
 * A failure met while reading or writing a file: the program's own message
 * text as the user sees it, and where known the file's path and the system's
 * reason. Each subsystem derives its own error type from it.
 */
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message, const QString &path = QString(),
                       const QString &reason = QString())
        : std::runtime_error(message.toStdString()), messageText(message), filePath(path),
          systemReason(reason)
    {
    }
    /// The message text.
    QString message() const { return messageText; }
    /// The file concerned; empty when unknown.
    QString path() const { return filePath; }
    /// What the system reported; empty when unknown.
    QString reason() const { return systemReason; }

private:
    QString messageText;
    QString filePath;
    QString systemReason;
};

} // namespace vistrel
