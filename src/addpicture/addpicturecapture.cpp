// Apply of the Add Picture dialog: the capture of the picture or of the frames chosen from the
// movie range, cancellable for a range, and what becomes of frames that cannot be decoded. The
// dialog's other members are in addpicturedialog.cpp.
#include "addpicture/addpicturedialog.h"

#include "addpicture/movierangebar.h"
#include "core/messages.h"
#include "imaging/framecapture.h"
#include "movie/movieframes.h"
#include "movie/rangecapture.h"
#include "widgets/progresswindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vistrel {

namespace {

/// The frame numbers of @p indexes (ascending) for a message: three or more in a row as
/// "3 to 6", the last joined with "and", at most eight named.
QString frameNumbers(const QList<int> &indexes)
{
    QStringList runs;
    for (qsizetype i = 0; i < indexes.size();) {
        qsizetype end = i;
        while (end + 1 < indexes.size() && indexes[end + 1] == indexes[end] + 1)
            ++end;
        if (end - i >= 2)
            runs << QStringLiteral("%1 to %2").arg(indexes[i]).arg(indexes[end]);
        else
            for (qsizetype k = i; k <= end; ++k)
                runs << QString::number(indexes[k]);
        i = end + 1;
    }
    constexpr int MostRuns = 8;
    if (runs.size() > MostRuns) {
        const qsizetype more = runs.size() - MostRuns;
        runs = runs.mid(0, MostRuns);
        runs << QStringLiteral("%1 more").arg(more);
    }
    const QString last = runs.takeLast();
    return runs.isEmpty() ? last : runs.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

/// Asks whether the @p decodable frames of a range of @p movie are added without the
/// @p undecodable ones, or says that none could be decoded; true to add them.
bool addDecodableFrames(const QList<int> &undecodable, qsizetype decodable, const QString &movie)
{
    const bool one = undecodable.size() == 1;
    const QString frames =
        (one ? QStringLiteral("Frame ") : QStringLiteral("Frames ")) + frameNumbers(undecodable);
    if (decodable == 0) {
        Messages::error(QStringLiteral("Could not get desired frame!"),
                        QStringLiteral("%1 of %2 could not be decoded.").arg(frames, movie));
        return false;
    }
    return Messages::question(QStringLiteral("%1 could not be decoded. Add the other %2 %3 without %4?")
                                  .arg(frames)
                                  .arg(decodable)
                                  .arg(decodable == 1 ? QStringLiteral("frame") : QStringLiteral("frames"),
                                       one ? QStringLiteral("it") : QStringLiteral("them")),
                              movie);
}

} // namespace

std::vector<QImage> AddPictureDialog::capturePicture(ProgressWindow &progress)
{
    progress.setPosition(progress.getPosition() + 1);
    // A picture that could not be read gives no frame at all.
    if (sourcePicture.isNull())
        throw std::runtime_error("no picture");
    // The pixels hold the detail the placement takes (read again finer if not).
    refineSource();
    const FrameCapture capture = FrameCapture::capture(
        sourcePicture, placement(), QSize(targetWidth, targetHeight), dithering(), adjustment());
    if (!capture.ok())
        throw std::bad_alloc();
    return {capture.frame()};
}

std::vector<QImage> AddPictureDialog::captureRange(const QList<int> &chosen, ProgressWindow &progress,
                                                   QList<int> &undecodable, bool &canceled)
{
    MovieFrames *source = movie;
    if (!source)
        throw std::runtime_error("no movie");
    // Decoded on one thread, placed, adjusted and dithered on another; this one shows how it goes.
    RangeCapture::Settings settings;
    settings.placement = placement();
    settings.frameSize = QSize(targetWidth, targetHeight);
    settings.adjustment = adjustment();
    settings.dithering = dithering();
    settings.keepPictures = true;
    settings.movie = source->fileName();
    const auto decode = [source](int index, QList<MovieError> &errors) {
        return source->decodedFrame(index, errors);
    };
    RangeCapture capture(decode, chosen, settings);
    while (!capture.atEnd()) {
        if (progress.wasCanceled()) {
            canceled = true;
            return {};
        }
        const std::optional<RangeCapture::Frame> frame = capture.takeFrame(std::chrono::milliseconds(20));
        if (!frame) {
            QCoreApplication::processEvents();
            continue;
        }
        progress.setPosition(progress.getPosition() + 1);
        // A frame that cannot be decoded is left out and named once, after the capture.
        if (!frame->decoded) {
            if (!frame->repeated)
                undecodable << frame->index;
            continue;
        }
        // The preview follows the capture.
        if (!frame->picture.isNull()) {
            sourcePicture = frame->picture;
            shownFrame = frame->index;
            updatePicture();
        }
        for (const MovieError &error : frame->errors)
            Messages::error(error.message());
    }
    std::vector<QImage> cuts = capture.finishedFrames();
    if (capture.failed())
        throw std::bad_alloc();
    return cuts;
}

void AddPictureDialog::apply()
{
    QList<int> chosen = {0};
    if (!addingPicture) {
        // Declining keeps the dialog open with nothing captured.
        if (!movieBar->prepareCapture(QSize(targetWidth, targetHeight), captureMemory))
            return;
        chosen = movieBar->chosenFrames();
    }

    // Frames the preview still waits for are not shown over the capture.
    if (movie)
        movie->cancelPreviews();
    setEnabled(false);
    QPointer<ProgressWindow> progress;
    QList<int> undecodable;
    bool canceled = false;
    try {
        frames = std::make_unique<FrameList>();
        progress = new ProgressWindow(this);
        // A range can be stopped (Cancel, Escape, the close box); a picture is a single frame.
        progress->setCancellable(!addingPicture);
        progress->showCentred();
        progress->setMax(int(chosen.size()) - 1);
        progress->setActionText(QStringLiteral("Capturing Frames..."));
        progress->setPosition(0);
        const std::vector<QImage> cuts = addingPicture
                                             ? capturePicture(*progress)
                                             : captureRange(chosen, *progress, undecodable, canceled);
        for (const QImage &cut : cuts)
            frames->append(cut);
    } catch (...) {
        // A range is added whole or not at all.
        frames.reset();
        undecodable.clear();
        Messages::error(QStringLiteral("Error while capturing the frames!"));
    }
    setEnabled(true);
    if (progress) {
        progress->close();
        delete progress.data();
    }
    if (canceled) {
        // A stopped capture keeps nothing; the dialog stays open for another range,
        // on the frame the slider shows.
        frames.reset();
        showMovieFrame(wantedFrame);
        return;
    }
    if (frames && !undecodable.isEmpty() &&
        !addDecodableFrames(undecodable, frames->count(), movie ? movie->fileName() : QString()))
        frames.reset();
    accept();
}

} // namespace vistrel
