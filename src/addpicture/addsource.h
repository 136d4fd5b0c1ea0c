#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QWidget;

namespace vistrel {

class MovieReader;

/// What choosePicture found: the path and the picture, or why there is none.
struct ChosenPicture {
    /// The file the user chose; empty when the user cancelled.
    QString path;
    /// The picture read from it; null on cancel or when it cannot be read.
    QImage picture;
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

/**
 * Asks for a picture file and reads it. Whatever cannot be read (a name
 * typed by hand included) comes back with its error and no picture: the
 * Add Picture dialog would otherwise show nothing and add a black frame.
 */
ChosenPicture choosePicture(QWidget *parent);

/**
 * Asks for a movie file and opens it. A movie without an index is read
 * through once, shown in a progress window owned by this call. The caller
 * owns the returned reader.
 */
ChosenMovie chooseMovie(QWidget *parent);

} // namespace vistrel
