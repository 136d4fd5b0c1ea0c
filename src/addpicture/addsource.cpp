#include "addpicture/addsource.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"
#include "movie/moviereader.h"
#include "widgets/progresswindow.h"

#include <QPointer>

namespace vistrel {

ChosenPicture choosePicture(QWidget *parent)
{
    FileDialogRequest request;
    request.filter = pictureOpenFilter();
    const std::optional<QString> path = FileDialogs::current().openFile(parent, request);
    if (!path)
        return {};
    ChosenPicture chosen;
    chosen.path = *path;
    chosen.picture = loadPictureFile(*path);
    if (chosen.picture.isNull())
        chosen.error = QStringLiteral("Could not load selected image. It probably is corrupt.");
    return chosen;
}

ChosenMovie chooseMovie(QWidget *parent)
{
    FileDialogRequest request;
    request.filter = movieOpenFilter();
    const std::optional<QString> path = FileDialogs::current().openFile(parent, request);
    if (!path)
        return {};
    ChosenMovie chosen;
    chosen.path = *path;
    auto reader = std::make_unique<MovieReader>();
    // A movie without an index is read through once: show how far, and keep the window alive.
    // Owned by this call; the pointer also notices should its owner window release it first.
    QPointer<ProgressWindow> progress;
    reader->onProgress = [&progress, parent](int position, int max, const QString &text) {
        if (!progress) {
            progress = new ProgressWindow(parent);
            progress->setMax(max);
            progress->setActionText(text);
            progress->showCentred();
        }
        progress->setPosition(position);
    };
    const bool opened = reader->open(*path);
    reader->onProgress = nullptr;
    // Shown while the progress window, if any, is still up.
    for (const MovieError &error : reader->errors())
        Messages::error(error.message());
    if (progress) {
        progress->close();
        delete progress.data();
    }
    if (opened)
        chosen.reader = std::move(reader);
    return chosen;
}

} // namespace vistrel
