// Auto of the Add Picture dialog: the picture covers the target window where it shows what
// draws the eye. The dialog's other members are in addpicturedialog.cpp.
#include "addpicture/addpicturedialog.h"

#include "addpicture/cropmarks.h"
#include "addpicture/movierangebar.h"
#include "addpicture/picturewidget.h"
#include "imaging/subjectfinder.h"
#include "movie/movieframes.h"

#include <QGuiApplication>

namespace vistrel {

void AddPictureDialog::autoPlace()
{
    const QSize frame(targetWidth, targetHeight);
    const QSize own = sourceFullSize();
    // Fill first: the picture takes the cover size (read again finer if it must be, as Apply
    // will read it) and the crop marks; then it moves to the subject.
    placeWithAspect(true);
    if (!cropMarks || pictureWidget->size() != SubjectFinder::coverSize(own, frame))
        return;
    SubjectFinder finder(own, frame);
    if (addingPicture) {
        finder.addPicture(sourcePicture);
    } else if (movie) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto [first, last] = movieBar->orderedRange();
        for (int index : SubjectFinder::sampleFrames(first, last))
            finder.addPicture(movie->captureFrame(index));
        QGuiApplication::restoreOverrideCursor();
    }
    const QRect placed = finder.placement();
    if (placed.isNull())
        return;
    const QPoint origin = targetOrigin();
    cropMarks->setBounds(origin.y() + placed.y(), origin.x() + placed.x(), placed.width(), placed.height());
}

} // namespace vistrel
