#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace vistrel {

class RangeSlider;

/**
 * The movie bar of the Add Picture dialog: a track bar to browse the movie's
 * frames, the number of the frame shown, and the In and Out marks of the
 * range that Apply captures.
 *
 * The bar only keeps positions; the dialog shows the frames. Each label's
 * "Tag" property holds the number its text shows.
 */
class MovieRangeBar : public QFrame {
    Q_OBJECT
public:
    explicit MovieRangeBar(QWidget *parent = nullptr);

    /// Sets the track bar to run over @p count frames (0 to count - 1).
    void SetFrameCount(int count);
    /// Number of frames the document holds already; the count line shows the room left.
    void SetDocumentFrameCount(int count);
    /// Frames the marks select now: the range between In and Out, or the frame shown without marks.
    int RangeFrameCount() const;

    /**
     * Readies the range for a capture: marks set in reverse order are
     * exchanged; without Set In and Set Out the range is the frame shown. A
     * range of more than LongRange + 1 frames is captured only when the user
     * agrees. False when the user declined.
     */
    bool PrepareCapture();

    /// Raised with the track bar's position after the frame number shows it: the dialog shows that frame.
    std::function<void(int index)> OnShowFrame;

    // Handlers.
    void trChange();
    void btnSetInClick();
    void btnSetOutClick();

    /// First and last frame index that Apply captures.
    int RangeStart = 0;
    int RangeEnd = 0;

    // Controls.
    QFrame *pMovieControl = nullptr;
    QLabel *pMovieControlD = nullptr;
    /// The movie track bar ("tr"; the name tr is taken by QObject::tr).
    RangeSlider *trMovie = nullptr;
    QLabel *lblCurrent = nullptr;
    QPushButton *btnSetIn = nullptr;
    QPushButton *btnSetOut = nullptr;
    QFrame *pInfos = nullptr;
    QLabel *pInfosD = nullptr;
    QLabel *lblInD = nullptr;
    QLabel *lblOutD = nullptr;
    QLabel *lblIn = nullptr;
    QLabel *lblOut = nullptr;
    /// "N frames (room for M)": the frames of the range and those the document can still take.
    QLabel *lblCount = nullptr;

    /// A range longer than this many frames (Out - In) is captured only after a question.
    static constexpr int LongRange = 200;

private:
    void updateCount();
    static int labelTag(const QLabel *label);
    static void setLabelTag(QLabel *label, int value);

    bool inSet = false;
    bool outSet = false;
    int documentFrames = 0;
};

} // namespace vistrel
