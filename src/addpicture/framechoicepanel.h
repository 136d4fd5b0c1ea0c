#pragma once

#include "movie/framechoice.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vistrel {

/**
 * The row of the movie bar that chooses which frames of the range Apply
 * takes: every frame, every N-th frame, or M frames spread over the range;
 * beside it the interval at which they play at the clip's speed, the two
 * changes of the document Apply may make with them (its interval, its type)
 * and Preview, which plays them.
 *
 * The panel keeps the choice; the movie bar tells it the interval to show.
 */
class FrameChoicePanel : public QFrame {
    Q_OBJECT
public:
    /// Builds the panel with "Every frame" chosen.
    explicit FrameChoicePanel(QWidget *parent = nullptr);

    /// The choice the controls show.
    FrameChoice choice() const;
    /// Shows @p milliseconds as the interval at the clip's speed.
    void showInterval(int milliseconds);
    /// The interval shown last.
    int interval() const { return shownInterval; }
    /// Sets the count of a spread (the room left in the document, at least 1).
    void setSpreadCount(int count);

    /// Height the panel takes below the movie bar's controls.
    static constexpr int PanelHeight = 44;
    /// Largest step and spread the fields accept.
    static constexpr int MaxValue = 9999;

    QRadioButton *everyFrameButton = nullptr;
    QRadioButton *everyNthButton = nullptr;
    QSpinBox *stepField = nullptr;
    QLabel *stepSuffix = nullptr;
    QRadioButton *spreadButton = nullptr;
    QSpinBox *spreadField = nullptr;
    QLabel *spreadSuffix = nullptr;
    /// "plays at the clip's speed with interval X ms".
    QLabel *intervalLabel = nullptr;
    /// "Set the document's interval to X ms".
    QCheckBox *setIntervalBox = nullptr;
    /// "Set the type to Movie".
    QCheckBox *setMovieTypeBox = nullptr;
    /// "Preview": plays the chosen frames at the interval shown.
    QPushButton *previewButton = nullptr;

signals:
    /// The choice of frames changed (mode, step or count).
    void choiceChanged();

private:
    /// Enables the step and count fields of the chosen mode only.
    void updateFields();

    int shownInterval = 0;
};

} // namespace vistrel
