#include "core/messages.h"

#include <cstdio>

namespace vistrel {

namespace {
ConsoleMessages defaultMessages;
Messages *installed = nullptr;
} // namespace

Messages::~Messages() = default;

MessageAnswer Messages::askWithCancel(MessageIcon icon, const QString &text)
{
    return ask(icon, text) ? MessageAnswer::Yes : MessageAnswer::No;
}

void Messages::install(Messages *messages)
{
    installed = messages;
}

Messages &Messages::current()
{
    return installed ? *installed : defaultMessages;
}

void ConsoleMessages::show(MessageIcon, const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool ConsoleMessages::ask(MessageIcon icon, const QString &text)
{
    show(icon, text);
    return false;
}

} // namespace vistrel
