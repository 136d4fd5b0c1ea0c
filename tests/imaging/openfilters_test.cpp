// The extensions of the open filters, from which the shell completion's lists of pictures and
// movies are made: every pattern of every entry, once, lowercase, and nothing else.

#include "imaging/openfilters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

/// Every "*.ext" of @p filter's entries, read from the descriptions' brackets, lowercase.
QSet<QString> extensionsInDescriptions(const QString &filter)
{
    QSet<QString> extensions;
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9]+))"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 2; i < parts.size(); i += 2)
        for (const QRegularExpressionMatch &match : pattern.globalMatch(parts[i]))
            extensions.insert(match.captured(1).toLower());
    return extensions;
}

} // namespace

TEST(FilterExtensions, ReadTheFirstEntrysPatterns)
{
    struct Case {
        const char *name;
        QString filter;
        QStringList extensions;
    };
    const Case cases[] = {
        {"one entry", "All movies (*.avi)|*.avi|AVI-Movie (*.avi)|*.avi", {"avi"}},
        {"order kept, repeats once, case folded",
         "All pictures (*.pcx,*.bmp,*.JPG,*.jpg)|*.pcx;*.bmp;*.JPG;*.jpg|PCX Image (*.pcx)|*.pcx",
         {"pcx", "bmp", "jpg"}},
        {"two-part extension", "All (*.tar.gz)|*.tar.gz", {"tar.gz"}},
        {"a pattern that is no extension is left out", "All (*,*.x)|*;*.x;;", {"x"}},
        {"no patterns", "All pictures", {}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vistrel::filterExtensions(c.filter), c.extensions);
    }
}

TEST(FilterExtensions, OfTheOpenFiltersNameEveryFormatOnce)
{
    struct Case {
        const char *name;
        QString filter;
        QStringList leading; ///< the formats the program always had, first
        QStringList further; ///< formats every machine of ours reads
    };
    const Case cases[] = {
        {"pictures",
         vistrel::pictureOpenFilter(),
         {"pcx", "bmp", "jpg", "jpeg"},
         {"png", "gif", "webp", "tif", "tiff", "tga", "sgi", "ras", "xwd", "qoi", "dpx"}},
        {"movies",
         vistrel::movieOpenFilter(),
         {"avi"},
         {"mp4", "m4v", "mov", "mkv", "webm", "ts", "mts", "m2ts", "gif", "webp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList extensions = vistrel::filterExtensions(c.filter);
        EXPECT_EQ(extensions.mid(0, c.leading.size()), c.leading);
        for (const QString &extension : c.further)
            EXPECT_TRUE(extensions.contains(extension)) << extension.toStdString();
        const QSet<QString> once(extensions.begin(), extensions.end());
        EXPECT_EQ(once.size(), extensions.size());
        EXPECT_EQ(once, extensionsInDescriptions(c.filter));
    }
}
