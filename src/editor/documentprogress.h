#pragma once

#include <QPointer>

class QString;

namespace vistrel {

class DocumentWindow;
class ProgressWindow;

/**
 * The progress window of one operation of a document window: created with
 * the operation and released at the end of its scope, also when the
 * operation fails. While it lives the window's progress events
 * (DocumentWindow::KBMUpdateProgress) go to it, and
 * DocumentWindow::progressWindow() returns it.
 */
class DocumentProgress {
public:
    /// Creates the progress window of an operation of @p window, owned by this object.
    explicit DocumentProgress(DocumentWindow *window);
    ~DocumentProgress();
    DocumentProgress(const DocumentProgress &) = delete;
    DocumentProgress &operator=(const DocumentProgress &) = delete;

    /// Shows the window centred.
    void show();
    /// Shows @p position of @p maximum and @p text in the window, changing only what differs.
    void report(int position, int maximum, const QString &text);
    /// The window (null once it has been destroyed by someone else).
    ProgressWindow *window() const { return progress; }

private:
    QPointer<DocumentWindow> document;
    /// The operation's progress that this one stands in for while it lives.
    DocumentProgress *outer = nullptr;
    QPointer<ProgressWindow> progress;
};

} // namespace vistrel
