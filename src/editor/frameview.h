#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vistrel {

/**
 * The preview of the document window: one frame drawn at a zoomed size on a
 * white pane, its upper left corner at Origin.
 *
 * The frame is enlarged or reduced pixel for pixel (nearest neighbour: each
 * drawn pixel takes the frame pixel under its centre), and only the part that
 * is visible is computed, so the cost of a paint follows the pane, not the
 * zoomed size. When the zoomed frame does not fit the pane, scroll bars
 * appear.
 */
class FrameView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FrameView(QWidget *parent = nullptr);

    /// Where the frame's upper left corner lies in the unscrolled pane.
    static constexpr QPoint Origin{8, 11};

    /// Shows @p image (shared, not copied); a null image shows nothing.
    void setImage(const QImage &image);
    /// Shows nothing.
    void clear();
    /// The image shown (null when nothing is shown).
    const QImage &image() const { return frame; }

    /// Sets the size at which the frame is drawn; negative sizes count as 0.
    void setZoomedSize(const QSize &size);
    /// The size at which the frame is drawn.
    QSize zoomedSize() const { return zoomed; }
    /// The rectangle the frame covers in the viewport, after scrolling.
    QRect frameRect() const;

    /**
     * The pixels of the viewport rectangle @p area as painted: the frame's
     * nearest-neighbour pixels where it lies, white elsewhere.
     */
    QImage render(const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();

    QImage frame;
    QSize zoomed;
};

} // namespace vistrel
