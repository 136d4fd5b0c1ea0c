#pragma once

#include "kbm/imagelist.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

namespace vistrel {

class TAviFile;
class TMarks;

/// Path chosen by OpenPictureFile or OpenMovieFile.
extern QString SourceFileName;
/// True while the dialog is run for one still picture, false for movie frames.
extern bool AddingPicture;
/// The open movie while a movie is added; owned by the document window's command.
extern TAviFile *SourceMovie;

/// Asks for a picture and test-loads it; false (after its message) when it cannot be read or on cancel.
bool OpenPictureFile(QWidget *parent);
/**
 * Asks for a movie and opens it in a new SourceMovie; false on cancel (no
 * reader created) or when Open failed (the reader stays in SourceMovie for
 * the caller to close and free).
 */
bool OpenMovieFile(QWidget *parent);

/**
 * The "Add Picture" dialog: places and scales a picture (or the frames of a
 * movie range) over the target window and cuts the frames.
 *
 * Use: set AddingPicture and the source, construct, SetFrameSize, ApplyFrameSize,
 * exec(). After Accepted, takeFrames() hands over the captured frames (null
 * when nothing was captured).
 */
class TfrmAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdd(QWidget *owner = nullptr);
    ~TfrmAdd() override;

    void SetFrameWidth(int value);
    void SetFrameHeight(int value);
    int FrameWidth() const;
    int FrameHeight() const;
    /// Puts the picture over the target window at the frame size.
    void ApplyFrameSize();
    /// The frames captured by Apply; the caller owns them afterwards.
    std::unique_ptr<TImages> takeFrames();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vistrel
