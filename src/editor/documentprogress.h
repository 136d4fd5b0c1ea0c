#pragma once

#include <QPointer>

class QString;
class QWidget;

namespace vistrel {

class ProgressWindow;

/**
 * The progress window of one document operation, made the shared
 * currentProgressWindow for as long as the object lives; released at the end of the
 * scope, also when the operation fails.
 */
class DocumentProgress {
public:
    /// Creates the window owned by @p owner and makes it the currentProgressWindow.
    explicit DocumentProgress(QWidget *owner);
    ~DocumentProgress();
    DocumentProgress(const DocumentProgress &) = delete;
    DocumentProgress &operator=(const DocumentProgress &) = delete;

    /// Shows the window centred.
    void show();
    /// Shows @p position of @p maximum and @p text in the currentProgressWindow, changing only what differs.
    static void report(int position, int maximum, const QString &text);
    /// The window (null once it has been destroyed by someone else).
    ProgressWindow *window() const { return progress; }

private:
    QPointer<ProgressWindow> progress;
};

} // namespace vistrel
