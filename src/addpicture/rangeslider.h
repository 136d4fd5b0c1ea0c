#pragma once

#include <QSlider>

namespace vistrel {

/**
 * A horizontal track bar that also shows a selection range: a band along the
 * groove between the selection start and end, with a small mark at each end.
 * The ends are drawn where they are, also when the start lies after the end.
 */
class RangeSlider : public QSlider {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget *parent = nullptr);

    int selectionStart() const { return selectionStartValue; }
    int selectionEnd() const { return selectionEndValue; }
    void setSelectionStart(int value);
    void setSelectionEnd(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int selectionStartValue = 0;
    int selectionEndValue = 0;
};

} // namespace vistrel
