/*
 * Draws a horizontal slider with a highlighted band between selStart and selEnd, plus short tick
 * marks at both bounds along the top and bottom edges; each setter stores a bound and schedules a
 * repaint.
 */
#include "import/trackbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vistrel {

TTrackBar::TTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

void TTrackBar::SetSelStart(int value)
{
    selStart = value;
    update();
}

void TTrackBar::SetSelEnd(int value)
{
    selEnd = value;
    update();
}

void TTrackBar::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    // Both bounds at zero count as no selection, so a range of exactly 0..0 is never drawn.
    if (selStart == 0 && selEnd == 0)
        return;

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Bounds are mapped over the groove width less one handle, starting half a handle in, so they
    // land on handle centres; a negative span counts as zero.
    const int span = groove.width() - handle.width();
    const int offset = groove.x() + handle.width() / 2;
    auto xOf = [&](int value) {
        const int clamped = std::clamp(value, minimum(), maximum());
        return offset + QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, std::max(span, 0));
    };
    const int startX = xOf(selStart);
    const int endX = xOf(selEnd);

    QPainter painter(this);
    const QColor band = palette().color(QPalette::Highlight);
    const int bandTop = groove.center().y() - 2;
    // min and max let selEnd lie before selStart; the band is 4 pixels high around the groove's
    // centre line.
    painter.fillRect(
        QRect(QPoint(std::min(startX, endX), bandTop), QPoint(std::max(startX, endX), bandTop + 3)), band);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(startX, 0, startX, 3);
    painter.drawLine(endX, 0, endX, 3);
    painter.drawLine(startX, height() - 4, startX, height() - 1);
    painter.drawLine(endX, height() - 4, endX, height() - 1);
}

} // namespace vistrel
