#pragma once

#include "core/messages.h"

namespace vistrel {

/**
 * Shows messages as modal QMessageBoxes titled with the program's title; an
 * informative text goes to the box's informative text, under the message.
 *
 * A box is at least as wide as its caption needs beside the window manager's
 * buttons (TitleBarAllowance), so that a short message never clips its caption.
 *
 * Top-level windows that carry the property HiddenDuringMessages (the
 * always-on-top progress windows) are hidden while a box shows, so that no box
 * ever opens underneath one of them; they come back when the box closes.
 */
class QtMessages : public Messages {
public:
    /// @p title captions every box; empty for the application's display name.
    explicit QtMessages(const QString &title = QString());

    /// Name of the Boolean property that hides a window while a message box shows.
    static constexpr const char *HiddenDuringMessages = "hiddenDuringMessages";
    /// Room a box keeps beside its caption, in its title bar's font, for the window manager's icon and
    /// buttons.
    static constexpr int TitleBarAllowance = 128;

    void show(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override;
    bool ask(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override;
    MessageAnswer askWithCancel(MessageIcon icon, const QString &text,
                                const QString &informativeText = QString()) override;

private:
    QString boxTitle() const;

    QString title;
};

} // namespace vistrel
