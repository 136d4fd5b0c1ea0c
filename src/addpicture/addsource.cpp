#include "addpicture/addsource.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"
#include "movie/moviereader.h"
#include "widgets/progresswindow.h"

#include <QEventLoop>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>

namespace vistrel {

namespace {

/// How often the progress window looks at the decode, in milliseconds.
constexpr int ProgressPoll = 20;
/// The bar's steps from start to end when the decoder reports rows.
constexpr int ProgressSteps = 1000;

/// What the GUI thread and the thread decoding a picture share.
struct SharedDecode {
    std::atomic<qint64> rows{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    /// Written by the decoding thread before done is set.
    DecodedPicture result;
};

/// True when the picture of @p path is large enough to be read behind a progress window.
bool largePicture(const QString &path)
{
    const QSize size = pictureFileSize(path);
    return !size.isValid() || qint64(size.width()) * size.height() > LargePicturePixels;
}

/**
 * Reads @p path on a thread of the pool while a cancellable progress window
 * shows; the event loop runs meanwhile. Sets @p canceled and gives nothing
 * when the user cancels: a decoder that reports rows stops at its next row,
 * any other runs to its end and its picture is dropped there.
 */
DecodedPicture decodeBehindProgress(const QString &path, QSize placedSize, QWidget *parent, bool *canceled)
{
    auto shared = std::make_shared<SharedDecode>();
    QThreadPool::globalInstance()->start([shared, path, placedSize] {
        DecodedPicture decoded;
        try {
            decoded = decodePictureFile(path, placedSize, [&shared](qint64 rows, qint64 total) {
                shared->total.store(total, std::memory_order_relaxed);
                shared->rows.store(rows, std::memory_order_relaxed);
                return !shared->stop.load(std::memory_order_relaxed);
            });
        } catch (...) {
            // Memory ran out: no picture, as for a damaged one.
            decoded = DecodedPicture();
        }
        shared->result = std::move(decoded);
        shared->done.store(true, std::memory_order_release);
    });

    QPointer<ProgressWindow> progress = new ProgressWindow(parent);
    progress->setCancellable(true);
    progress->setActionText(QStringLiteral("Loading picture..."));
    progress->setMax(0); // a busy bar until the decoder reports rows
    progress->showCentred();
    while (!shared->done.load(std::memory_order_acquire)) {
        if (!progress || progress->wasCanceled())
            break;
        if (const qint64 total = shared->total.load(std::memory_order_relaxed); total > 0) {
            if (progress->getMax() != ProgressSteps)
                progress->setMax(ProgressSteps);
            progress->setPosition(int(shared->rows.load(std::memory_order_relaxed) * ProgressSteps / total));
        }
        QEventLoop wait;
        QTimer::singleShot(ProgressPoll, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // A Cancel that came as the decode ended discards it too.
    if (!progress || progress->wasCanceled()) {
        shared->stop.store(true, std::memory_order_relaxed);
        *canceled = true;
    }
    if (progress) {
        progress->close();
        delete progress.data();
    }
    return *canceled ? DecodedPicture() : std::move(shared->result);
}

} // namespace

ChosenPicture choosePicture(QWidget *parent, QSize placedSize)
{
    FileDialogRequest request;
    request.filter = pictureOpenFilter();
    const std::optional<QString> path = FileDialogs::current().openFile(parent, request);
    if (!path)
        return {};
    ChosenPicture chosen;
    chosen.path = *path;
    bool canceled = false;
    DecodedPicture decoded = largePicture(*path) ? decodeBehindProgress(*path, placedSize, parent, &canceled)
                                                 : decodePictureFile(*path, placedSize);
    chosen.picture = std::move(decoded.picture);
    chosen.fullSize = decoded.fullSize;
    if (chosen.picture.isNull() && !canceled)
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
