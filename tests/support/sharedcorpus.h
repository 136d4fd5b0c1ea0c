#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vistrel::test {

/**
 * The third-party test files, kept outside the repository in shared/corpus
 * beside the clone (<clone>/../shared/corpus). Found from the source folder
 * this test was built from, and else by looking upwards from the build folder
 * and from the test program; null when none of them has it.
 */
class SharedCorpus {
public:
    /// The corpus folder, or a null string when it is absent.
    static QString path()
    {
        for (const QString &candidate : candidates())
            if (QFileInfo(candidate).isDir())
                return QDir(candidate).canonicalPath();
        return QString();
    }

    /// Where path() looked, for the note of a skipped test.
    static QString searched() { return candidates().join(QStringLiteral(", ")); }

private:
    static QStringList candidates()
    {
        QStringList result{QStringLiteral(VISTREL_SOURCE_DIR "/../shared/corpus")};
        for (QString start : {QStringLiteral(VISTREL_BINARY_DIR), QCoreApplication::applicationDirPath()}) {
            QDir dir(start);
            do {
                const QString candidate = dir.absoluteFilePath(QStringLiteral("../shared/corpus"));
                if (!result.contains(QDir::cleanPath(candidate)))
                    result << QDir::cleanPath(candidate);
            } while (dir.cdUp());
        }
        return result;
    }
};

} // namespace vistrel::test
