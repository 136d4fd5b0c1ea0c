// vistrel-cli info: the header of a KBM file, one "Key: value" line a field.

#include "cli/command.h"
#include "kbm/kbmfile.h"

namespace vistrel::cli {

namespace {

int runInfo(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("info takes exactly one KBM file"));
    TKBMFile document;
    if (!document.LoadFromFile(args[0]))
        return ExitRefused; // the loader has printed its message
    const TKBMHeader &h = document.Header();
    const std::pair<const char *, int> lines[] = {
        {"Version", h.Version},   {"Tech", h.Tech},         {"Type", h.Typ},
        {"MinRead", h.MinRead},   {"Width", h.Width},       {"Height", h.Height},
        {"Interval", h.Interval}, {"Frames", h.FrameCount}, {"DataBlocks", h.DataBlocks},
        {"Reserved", h.Reserved},
    };
    for (const auto &[key, value] : lines)
        printOut(QStringLiteral("%1: %2").arg(QLatin1String(key)).arg(value));
    return ExitDone;
}

} // namespace

VISTREL_CLI_COMMAND(info, "info", "info FILE.kbm", runInfo);

} // namespace vistrel::cli
