#pragma once

#include "addpicture/documentchanges.h"

#include <QFrame>
#include <QList>
#include <QSize>

#include <functional>
#include <utility>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace vistrel {

class CaptureMemory;
class FrameChoicePanel;
class RangeSlider;

/**
 * The movie bar of the Add Picture dialog: a track bar to browse the movie's
 * frames, the number of the frame shown, and the In and Out marks of the
 * range that Apply captures; below them which frames of the range Apply takes
 * (every frame, every N-th, a number spread over the range) and the interval
 * at which they play at the clip's speed.
 *
 * The bar only keeps positions; the dialog shows the frames. Each label's
 * "Tag" property holds the number its text shows.
 */
class MovieRangeBar : public QFrame {
    Q_OBJECT
public:
    explicit MovieRangeBar(QWidget *parent = nullptr);

    /// Sets the track bar to run over @p count frames (0 to count - 1).
    void setFrameCount(int count);
    /// Number of frames the document holds already; the room line shows the room left.
    void setDocumentFrameCount(int count);
    /// Frames the marks select now: the range between In and Out, or the frame shown without marks.
    int rangeFrameCount() const;
    /// Duration of one frame of the movie in milliseconds, for the interval at the clip's speed.
    void setFrameTime(int milliseconds);
    /// The frames Apply takes from the range prepareCapture() readied, in the order they are added.
    QList<int> chosenFrames() const;
    /// The changes of the document's interval and type the check boxes ask for.
    DocumentChanges documentChanges() const;
    /**
     * The first and last frame Apply takes as the marks stand: the frame
     * shown without marks, else In and Out in order (an unset mark counts as 0).
     */
    std::pair<int, int> orderedRange() const;

    /**
     * Readies the range for a capture: marks set in reverse order are
     * exchanged; without Set In and Set Out the range is the frame shown. A
     * range whose chosen frames of @p frameSize would not fit in the memory
     * @p memory has free is refused with an error box; more than LongRange + 1
     * chosen frames are captured only when the user agrees, told the memory
     * they need. False when the range was refused or the user declined.
     */
    bool prepareCapture(QSize frameSize, const CaptureMemory &memory);

    /// Raised with the track bar's position after the frame number shows it: the dialog shows that frame.
    std::function<void(int index)> onShowFrame;

    /// Plays the chosen frames of the range at the interval shown, then shows the slider's frame again.
    void playPreview();
    /// Stops the playing of the chosen frames; the frame shown stays.
    void stopPreview();
    /// True while Preview plays the chosen frames.
    bool isPreviewing() const;

    // Handlers.
    void sliderChanged();
    void setIn();
    void setOut();

    /// First and last frame index that Apply captures.
    int rangeStart = 0;
    int rangeEnd = 0;

    // Controls.
    QFrame *movieControls = nullptr;
    QLabel *movieValues = nullptr;
    /// The movie track bar ("tr"; the name tr is taken by QObject::tr).
    RangeSlider *slider = nullptr;
    QLabel *currentLabel = nullptr;
    QPushButton *setInButton = nullptr;
    QPushButton *setOutButton = nullptr;
    QFrame *infoPanel = nullptr;
    QLabel *infoValues = nullptr;
    QLabel *inValue = nullptr;
    QLabel *outValue = nullptr;
    QLabel *inLabel = nullptr;
    QLabel *outLabel = nullptr;
    /// The range line: "Frames A to B" for one frame, "Frames A to B: N frames" for more.
    QLabel *countLabel = nullptr;
    /// "room for M frames": the frames the document can still take.
    QLabel *roomLabel = nullptr;
    /// Which frames of the range Apply takes, and the interval that plays them at the clip's speed.
    FrameChoicePanel *choicePanel = nullptr;

    /// The height of the In, Out and slider row.
    static constexpr int ControlsHeight = 57;
    /// More frames than this plus one are captured only after a question.
    static constexpr int LongRange = 200;

private:
    /// Builds the Movie Control panel (slider, current frame, Set In, Set Out) into @p movieLayout.
    void buildControls(QHBoxLayout *movieLayout);
    /// Builds the Info panel (In, Out, the count of frames) into @p movieLayout.
    void buildInfo(QHBoxLayout *movieLayout);
    void updateCount();
    /// Widens the frame number (and narrows the slider) and the In and Out values to hold @p largest.
    void fitNumbers(int largest);
    static int labelTag(const QLabel *label);
    static void setLabelTag(QLabel *label, int value);

    /// Shows the next frame Preview plays, or the slider's frame after the last one.
    void showNextPreviewFrame();

    QTimer *previewTimer = nullptr;
    QList<int> previewFrames;
    qsizetype previewPosition = 0;
    bool inSet = false;
    bool outSet = false;
    int documentFrames = 0;
    int frameTime = 0;
};

} // namespace vistrel
