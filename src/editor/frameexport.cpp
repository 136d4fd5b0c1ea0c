/*
 * Asks for export file names through the application's FileDialogs and writes the chosen frames as
 * pictures. Picture export opens one save dialog per requested row. It proposes a name built from
 * the document's file name, or its caption, plus the frame caption, and reports each frame it
 * cannot write. The animation chooser only returns the chosen path and writes nothing.
 */
#include "editor/frameexport.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "document/kbmdocument.h"
#include "export/animationwriter.h"
#include "format/raster.h"

#include <QFileInfo>

namespace vistrel {

namespace {

/**
 * The name proposed for exporting the frame captioned @p caption of the document file @p fileName;
 * a document without a file is named by its caption @p title.
 */
QString proposedExportName(const QString &fileName, const QString &title, const QString &caption)
{
    // Traced with "/x/clip.kbm" and caption "Image4": "clip.kbm", cut at the last dot to "clip",
    // becomes "clip.bmp", then ".bmp" is replaced to give "clip_Image4". Without a file, title
    // "Untitled1" gives "Untitled1_Image4".
    QString name = fileName.isEmpty() ? title + QStringLiteral(".kbm") : QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    name += QStringLiteral(".bmp");
    name.replace(QStringLiteral(".bmp"), QStringLiteral("_") + caption);
    return name;
}

/// The picture format for the extension of @p path; empty for other extensions.
QByteArray pictureFormat(const QString &path)
{
    // The extension is compared case-insensitively, so "JPG" gives "jpg". Any other extension,
    // such as "png", gives an empty format.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("bmp"))
        return "bmp";
    if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg"))
        return "jpg";
    return {};
}

} // namespace

void exportFramesAsPictures(QWidget *owner, const KbmDocument &document, const QList<int> &rows,
                            const QString &fileName, const QString &title)
{
    for (int row : rows) {
        FileDialogRequest request;
        request.title = QStringLiteral("Export Picture");
        request.filter = QStringLiteral("JPEG-Grafikdatei (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
        request.defaultSuffix = QStringLiteral("bmp");
        request.initialName = proposedExportName(fileName, title, document.caption(row));
        // Unlike the animation dialog, this dialog does not ask before overwriting.
        request.confirmOverwrite = false;
        if (!fileName.isEmpty())
            request.folder = QFileInfo(fileName).absolutePath();
        const std::optional<QString> chosen = FileDialogs::current().saveFile(owner, request);
        // A cancelled dialog skips only this row; the later rows are still asked for.
        if (!chosen)
            continue;
        // The dialog has given a name without extension that of the chosen filter.
        const QByteArray format = pictureFormat(*chosen);
        // An unknown extension, a row past the frame count and a non-empty result from
        // writePictureFile all end in the same message.
        if (format.isEmpty() || row >= document.frameCount() ||
            !writePictureFile(document.frame(row), *chosen, format).isEmpty()) {
            // Only a file that was actually attempted is passed to noteFailedWrite.
            if (!format.isEmpty())
                FileDialogs::current().noteFailedWrite(*chosen);
            Messages::error(QStringLiteral("Could not export file!"));
        }
    }
}

std::optional<QString> chooseAnimationFile(QWidget *owner, const QString &fileName, const QString &title)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export Animation");
    request.filter = QStringLiteral("GIF Animation (*.gif)|*.gif|WebP Animation (*.webp)|*.webp|"
                                    "MP4 Video (*.mp4)|*.mp4");
    request.defaultSuffix = QStringLiteral("gif");
    // "/x/clip.kbm" proposes "clip.gif"; with no file name, the title is used as the stem.
    const QString stem = QFileInfo(fileName).completeBaseName();
    request.initialName = (stem.isEmpty() ? title : stem) + QStringLiteral(".gif");
    request.confirmOverwrite = true;
    if (!fileName.isEmpty())
        request.folder = QFileInfo(fileName).absolutePath();
    return FileDialogs::current().saveFile(owner, request);
}

} // namespace vistrel
