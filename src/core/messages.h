#pragma once

#include <QString>

namespace vistrel {

/// Icon of a modal message box.
enum class MessageIcon { None, Error, Warning, Information, Question };

/// The answer to a question that offers Cancel besides Yes and No.
enum class MessageAnswer { Yes, No, Cancel };

/**
 * The one way the program shows a modal message box.
 *
 * The editor installs a QMessageBox implementation, the command line one that
 * prints to stderr, and tests a recorder that answers from a queue. Until
 * something is installed, messages go to stderr and questions are answered No.
 *
 * Every box may carry an informative text (a file's path, what the system
 * reported) shown under the program's own message; it is empty for none.
 */
class Messages {
public:
    virtual ~Messages();

    /// Shows @p text with @p icon, @p informativeText under it, and a single OK button.
    virtual void show(MessageIcon icon, const QString &text, const QString &informativeText = QString()) = 0;
    /// Asks @p text with @p icon, @p informativeText under it, and the buttons Yes and No; true for Yes.
    virtual bool ask(MessageIcon icon, const QString &text, const QString &informativeText = QString()) = 0;
    /**
     * Asks @p text with @p icon, @p informativeText under it, and the buttons
     * Yes, No and Cancel; Escape and the window's close box mean Cancel.
     * Implementations that cannot offer Cancel answer as ask() does.
     */
    virtual MessageAnswer askWithCancel(MessageIcon icon, const QString &text,
                                        const QString &informativeText = QString());

    /// Makes @p messages the current implementation (not owned; null restores the default).
    static void install(Messages *messages);
    /// The current implementation.
    static Messages &current();

    /// Error box with OK.
    static void error(const QString &text, const QString &informativeText = QString())
    {
        current().show(MessageIcon::Error, text, informativeText);
    }
    /// Warning box with OK.
    static void warning(const QString &text, const QString &informativeText = QString())
    {
        current().show(MessageIcon::Warning, text, informativeText);
    }
    /// Information box with OK.
    static void information(const QString &text, const QString &informativeText = QString())
    {
        current().show(MessageIcon::Information, text, informativeText);
    }
    /// Box without icon, with OK.
    static void plain(const QString &text, const QString &informativeText = QString())
    {
        current().show(MessageIcon::None, text, informativeText);
    }
    /// Confirmation (question icon), Yes and No; true for Yes.
    static bool question(const QString &text, const QString &informativeText = QString())
    {
        return current().ask(MessageIcon::Question, text, informativeText);
    }
    /// Confirmation (question icon), Yes, No and Cancel.
    static MessageAnswer questionWithCancel(const QString &text, const QString &informativeText = QString())
    {
        return current().askWithCancel(MessageIcon::Question, text, informativeText);
    }
};

} // namespace vistrel
