// vistrel-cli info: the header of a KBM file, one "Key: value" line a field.

#include "cli/command.h"
#include "core/messages.h"
#include "format/kbmfile.h"

namespace vistrel::cli {

namespace {

// Takes --json anywhere among the arguments and removes every copy of it, then needs exactly one
// remaining word that does not start with '-'.
int runInfo(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("info takes exactly one KBM file"));
    KbmFile document;
    if (!document.load(args[0])) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    const KbmHeader &h = document.header();
    // One table feeds both forms of output, so the text lines and the JSON object list the same
    // keys in the same order, each value printed as an int.
    const std::pair<const char *, int> fields[] = {
        {"Version", h.version},   {"Tech", h.tech},         {"Type", h.typ},
        {"MinRead", h.minRead},   {"Width", h.width},       {"Height", h.height},
        {"Interval", h.interval}, {"Frames", h.frameCount}, {"DataBlocks", h.dataBlocks},
        {"Reserved", h.reserved},
    };
    if (json) {
        // Keys are plain ASCII and values integers: nothing needs escaping, and the order stays the header's.
        QStringList members;
        for (const auto &[key, value] : fields)
            members << QStringLiteral("\"%1\": %2").arg(QLatin1String(key)).arg(value);
        // Example: a header with version 1 and width 256 prints {"Version": 1, ..., "Width": 256,
        // ...} as a single line.
        printOut(QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}'));
        return ExitDone;
    }
    // Without --json each field gets a line of its own, such as "Width: 256".
    for (const auto &[key, value] : fields)
        printOut(QStringLiteral("%1: %2").arg(QLatin1String(key)).arg(value));
    return ExitDone;
}

} // namespace

VISTREL_CLI_COMMAND(
    info, {
              .name = "info",
              .summary = "Prints the header of a KBM file as \"Key: value\" lines, or as one JSON object.",
              .options = {{"--json", nullptr, "prints one JSON object with the same keys"}},
              .operands = {{"FILE.kbm", nullptr, "the KBM file to read"}},
              .run = runInfo,
          });

} // namespace vistrel::cli
