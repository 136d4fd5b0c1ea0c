// The console messages of the command line: the message, then its informative text on a line of its own.

#include "core/consolemessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace vistrel {
namespace {

/// What @p run writes to stderr.
QByteArray standardError(const std::function<void()> &run)
{
    // The temporary folder is removed when this function returns, which is after the captured file
    // has been read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stderr.txt"));
    // Anything already buffered is flushed first, so that earlier output is not written into the
    // capture.
    std::fflush(stderr);
    // The original stderr descriptor is kept so it can be put back after the run.
    const int saved = dup(STDERR_FILENO);
    std::FILE *capture = std::fopen(QFile::encodeName(path).constData(), "w");
    // If capturing fails, the test is failed and an empty array is returned, so the caller's
    // comparison fails as well.
    if (saved < 0 || !capture) {
        ADD_FAILURE() << "stderr cannot be captured";
        return {};
    }
    // Descriptor 2 now points at the capture file, so output from stdio and from direct writes to
    // stderr both land there.
    dup2(fileno(capture), STDERR_FILENO);
    run();
    // Flushing before restoring is needed: otherwise text still in stdio's buffer would go to the
    // real stderr and be missing from the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ConsoleMessages, TheInformativeTextFollowsOnALineOfItsOwn)
{
    ConsoleMessages console;
    const QString text = QStringLiteral("Could not save file!");
    const QString detail = QStringLiteral("/tmp/out.kbm: Permission denied");
    struct Case {
        const char *how;
        std::function<void()> run;
        QByteArray expected;
    };
    // Each case reaches the console in a different way and must give the same text. The two
    // questions are expected to answer false and No.
    const Case cases[] = {
        {"show with informative text", [&] { console.show(MessageIcon::Error, text, detail); },
         "Could not save file!\n/tmp/out.kbm: Permission denied\n"},
        {"show without", [&] { console.show(MessageIcon::Error, text); }, "Could not save file!\n"},
        {"ask with informative text", [&] { EXPECT_FALSE(console.ask(MessageIcon::Question, text, detail)); },
         "Could not save file!\n/tmp/out.kbm: Permission denied\n"},
        {"askWithCancel with informative text",
         [&] { EXPECT_EQ(console.askWithCancel(MessageIcon::Question, text, detail), MessageAnswer::No); },
         "Could not save file!\n/tmp/out.kbm: Permission denied\n"},
        {"the seam's helper",
         [&] {
             // The console is installed as the target of the Messages helpers only for this call.
             // It is removed again so that nothing later writes through this local console after
             // the test ends.
             Messages::install(&console);
             Messages::warning(text, detail);
             Messages::install(nullptr);
         },
         "Could not save file!\n/tmp/out.kbm: Permission denied\n"},
    };
    // Each case gets its own capture, so no case's output can appear in another's expected text.
    for (const Case &c : cases)
        EXPECT_EQ(standardError(c.run), c.expected) << c.how;
}

} // namespace
} // namespace vistrel
