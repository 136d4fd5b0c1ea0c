/*
 * Keeps one process-wide Messages object: a console default unless another is installed. Also
 * implements that console version, which prints to stderr. Unless overridden, askWithCancel
 * reduces to ask and so yields only Yes or No.
 */
#include "core/messages.h"
#include "core/consolemessages.h"

#include <cstdio>

namespace vistrel {

namespace {
ConsoleMessages defaultMessages;
Messages *installed = nullptr;
} // namespace

Messages::~Messages() = default;

MessageAnswer Messages::askWithCancel(MessageIcon icon, const QString &text, const QString &informativeText)
{
    return ask(icon, text, informativeText) ? MessageAnswer::Yes : MessageAnswer::No;
}

void Messages::install(Messages *messages)
{
    installed = messages;
}

Messages &Messages::current()
{
    return installed ? *installed : defaultMessages;
}

void ConsoleMessages::show(MessageIcon, const QString &text, const QString &informativeText)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!informativeText.isEmpty())
        std::fprintf(stderr, "%s\n", informativeText.toLocal8Bit().constData());
}

bool ConsoleMessages::ask(MessageIcon icon, const QString &text, const QString &informativeText)
{
    show(icon, text, informativeText);
    // After printing the question, the console always answers No, since there is no one to reply.
    return false;
}

} // namespace vistrel
