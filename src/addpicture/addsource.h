#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace vistrel {

class MovieReader;

/// What choosePicture found: the path and the picture, or why there is none.
struct ChosenPicture {
    /// The file the user chose; empty when the user cancelled.
    QString path;
    /// The picture read from it, reduced when the placement allows; null on cancel or when it cannot be
    /// read.
    QImage picture;
    /// The picture's upright size at full scale (picture's size unless it was decoded reduced).
    QSize fullSize;
    /// The message for the caller to show when the picture cannot be read; empty otherwise.
    QString error;
};

/// What chooseMovie found: the path and the open movie.
struct ChosenMovie {
    /// The file the user chose; empty when the user cancelled.
    QString path;
    /// The open movie; null on cancel or when it could not be opened (the reader has said why).
    std::unique_ptr<MovieReader> reader;
};

/// Pictures of more pixels than this, or of a size their header does not tell, are read behind a progress
/// window.
inline constexpr qint64 LargePicturePixels = qint64(4096) * 4096;

/**
 * Asks for a picture file and reads it once, for a placement at
 * @p placedSize (a large JPEG photo is then decoded reduced, see
 * decodePictureFile()). Whatever cannot be read (a name typed by hand
 * included) comes back with its error and no picture: the Add Picture dialog
 * would otherwise show nothing and add a black frame.
 *
 * A large picture (see LargePicturePixels) is read off the GUI thread behind
 * a progress window that can be cancelled: it follows the decoder's rows
 * where the decoder reports them (JPEG, PNG), else it shows a busy bar.
 * Cancelled, the reading is abandoned and its picture discarded; the result
 * is then as if the user had cancelled the file dialog, with the path set.
 */
ChosenPicture choosePicture(QWidget *parent, QSize placedSize = QSize());

/**
 * Asks for a movie file and opens it. A movie without an index is read
 * through once, shown in a progress window owned by this call. The caller
 * owns the returned reader.
 */
ChosenMovie chooseMovie(QWidget *parent);

} // namespace vistrel
