// The side file of a recovery copy: what is written reads back, and nothing else is taken.

#include "recovery/recoveryinfo.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace vistrel::test {
namespace {

// A header line, then seven key=value lines in a fixed order, each ending in a line feed;
// frames=43 needs two parts of at most 42 frames, which matches parts=2.
const QByteArray GoodSideFile = "Vistrel recovery 1\n"
                                "session=0123456789abcdef0123456789abcdef\n"
                                "name=clip.kbm\n"
                                "path=/home/user/clip.kbm\n"
                                "time=2026-12-13T23:45:12.345Z\n"
                                "frames=43\n"
                                "parts=2\n"
                                "generation=7\n";

/// GoodSideFile with @p from replaced by @p to.
QByteArray sideFileWith(const char *from, const QByteArray &to)
{
    QByteArray bytes = GoodSideFile;
    // A case whose search text is missing would test the unchanged good file; this check makes
    // such a typo fail on its own line.
    EXPECT_TRUE(bytes.contains(from)) << from;
    return bytes.replace(from, to);
}

TEST(RecoveryInfo, ReadsTheSideFileItWrites)
{
    const std::optional<RecoveryInfo> good = RecoveryInfo::parse(GoodSideFile);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->session, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(good->name, QStringLiteral("clip.kbm"));
    EXPECT_EQ(good->originalPath, QStringLiteral("/home/user/clip.kbm"));
    // The time reads back as UTC with its milliseconds kept.
    EXPECT_EQ(good->time, QDateTime(QDate(2026, 12, 13), QTime(23, 45, 12, 345), Qt::UTC));
    EXPECT_EQ(good->frames, 43);
    EXPECT_EQ(good->parts, 2);
    EXPECT_EQ(good->generation, 7);
    // Writing the parsed info gives back the same bytes, so reader and writer agree on one form.
    EXPECT_EQ(good->toBytes(), GoodSideFile);

    // Names and paths may hold anything a file name can: line breaks, "=", "%", other scripts.
    RecoveryInfo odd = *good;
    // Raw line feeds and non-ASCII bytes are refused in a side file (see the cases below), so for
    // these to round-trip, toBytes must encode them and parse must decode them.
    odd.name = QString::fromUtf8("a=b%c\nd\xC3\xA9.kbm");
    odd.originalPath = QString::fromUtf8("/tmp/line\nbreak/\xE2\x82\xAC %41.kbm");
    const std::optional<RecoveryInfo> back = RecoveryInfo::parse(odd.toBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, odd.name);
    EXPECT_EQ(back->originalPath, odd.originalPath);

    // An empty original path is accepted, unlike an empty name; the recovery fixture uses an empty
    // path for a document never saved.
    odd.originalPath.clear();
    ASSERT_TRUE(RecoveryInfo::parse(odd.toBytes()));
    EXPECT_TRUE(RecoveryInfo::parse(odd.toBytes())->originalPath.isEmpty());
}

// Each case differs from the good file in one way, so the one change is what parse must reject.
TEST(RecoveryInfo, RefusesEverythingButWhatItWrites)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short in the last line", GoodSideFile.chopped(3)},
        {"cut short after a line", GoodSideFile.left(GoodSideFile.indexOf("time="))},
        {"another first line", sideFileWith("Vistrel recovery 1", "Vistrel recovery 2")},
        {"a line too many", GoodSideFile + "extra=1\n"},
        {"lines swapped", sideFileWith("frames=43\nparts=2\n", "parts=2\nframes=43\n")},
        {"an unknown key", sideFileWith("generation=", "gen=")},
        {"a space before the value", sideFileWith("frames=43", "frames= 43")},
        {"carriage returns", QByteArray(GoodSideFile).replace("\n", "\r\n")},
        {"a raw non-ASCII byte", sideFileWith("clip.kbm\n", "cl\xC3\xA9p.kbm\n")},
        {"a NUL byte", sideFileWith("clip.kbm\n", QByteArray("cl\0p.kbm\n", 9))},
        {"a session of capitals",
         sideFileWith("0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF")},
        {"a short session", sideFileWith("0123456789abcdef0123456789abcdef", "0123456789abcdef")},
        {"an empty name", sideFileWith("name=clip.kbm", "name=")},
        {"a name encoded twice", sideFileWith("name=clip.kbm", "name=%63lip.kbm")},
        {"a name that is not UTF-8", sideFileWith("name=clip.kbm", "name=%FFclip.kbm")},
        {"a name too long", sideFileWith("name=clip.kbm", "name=" + QByteArray(256, 'a'))},
        {"a relative path", sideFileWith("path=/home/user/clip.kbm", "path=clip.kbm")},
        {"a time without milliseconds", sideFileWith("23:45:12.345Z", "23:45:12Z")},
        {"a time not in UTC", sideFileWith("23:45:12.345Z", "23:45:12.345+01:00")},
        {"a time that is no time", sideFileWith("2026-12-13T23:45:12.345Z", "2026-13-45T23:45:12.345Z")},
        {"no frames", sideFileWith("frames=43\nparts=2", "frames=0\nparts=0")},
        {"a number with a leading zero", sideFileWith("frames=43", "frames=043")},
        {"a negative number", sideFileWith("generation=7", "generation=-7")},
        {"a number too large", sideFileWith("frames=43\nparts=2", "frames=99999999999999999999\nparts=2")},
        {"more parts than the frames need", sideFileWith("parts=2", "parts=3")},
        {"fewer parts than the frames need", sideFileWith("parts=2", "parts=1")},
        {"too many parts", sideFileWith("frames=43\nparts=2", "frames=4201\nparts=101")},
        {"no generation", sideFileWith("generation=7", "generation=0")},
        {"longer than a side file may be", sideFileWith("name=clip.kbm", "name=" + QByteArray(17000, 'a'))},
    };
    // Each rejection must also fill in a reason.
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(RecoveryInfo::parse(c.bytes, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
}

} // namespace
} // namespace vistrel::test
