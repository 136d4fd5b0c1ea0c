/*
 * Draws a horizontal slider that adds a selection band with marks at its two ends.
 * setSelectionStart and setSelectionEnd store values in the slider's own units and repaint;
 * paintEvent maps them to pixels the way the style places the handle.
 */
#include "addpicture/rangeslider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vistrel {

RangeSlider::RangeSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

void RangeSlider::setSelectionStart(int value)
{
    selectionStartValue = value;
    update();
}

void RangeSlider::setSelectionEnd(int value)
{
    selectionEndValue = value;
    update();
}

void RangeSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    // Both at 0 counts as no selection, so marks set only at frame 0 are not drawn.
    if (selectionStartValue == 0 && selectionEndValue == 0)
        return;

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    // The handle's centre is the value's position, so positions start half a handle in from the
    // groove and run over its width less one handle.
    const int offset = groove.x() + handle.width() / 2;
    auto xOf = [&](int value) {
        // Clamping keeps marks inside the slider's range, for example after setMaximum shrinks it;
        // a span of 0 is used when the handle is wider than the groove.
        const int clamped = std::clamp(value, minimum(), maximum());
        return offset + QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, std::max(span, 0));
    };
    const int startX = xOf(selectionStartValue);
    const int endX = xOf(selectionEndValue);

    // The selection: a band along the bottom edge with a mark at each end.
    QPainter painter(this);
    painter.fillRect(
        QRect(QPoint(std::min(startX, endX), height() - 3), QPoint(std::max(startX, endX), height() - 1)),
        palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::WindowText));
    // Each end gets a 4-pixel tick at the top and another at the bottom, over the 3-pixel band.
    for (int x : {startX, endX}) {
        painter.drawLine(x, 0, x, 3);
        painter.drawLine(x, height() - 4, x, height() - 1);
    }
}

} // namespace vistrel
