// The hidden option --list-extensions: the extensions of the open dialogs' filters, from which
// the build makes the shell completion's lists of pictures and movies.

#include "cli/command.h"
#include "imaging/openfilters.h"

namespace vistrel::cli {

int listExtensions(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("--list-extensions takes pictures or movies"));
    QString filter;
    if (args.first() == QLatin1String("pictures"))
        filter = pictureOpenFilter();
    else if (args.first() == QLatin1String("movies"))
        filter = movieOpenFilter();
    else
        return usageError(QStringLiteral("unknown list '%1' (pictures or movies)").arg(args.first()));
    for (const QString &extension : filterExtensions(filter))
        printOut(extension);
    return ExitDone;
}

} // namespace vistrel::cli
