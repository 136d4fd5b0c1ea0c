#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel {

/**
 * An image control: shows a picture at its own size, from the control's upper
 * left corner or from a given point inside the control, and reports clicks.
 *
 * When transparency is set, the pixels that have the colour of the picture's
 * lower left pixel are not drawn, so whatever lies below shows through.
 */
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget *parent = nullptr);

    /// The picture shown (a copy is kept).
    const QImage &picture() const { return sourcePicture; }
    /// Shows @p image with its upper left corner at @p origin of the control.
    void setPicture(const QImage &image, QPoint origin = QPoint());
    /// Where the picture's upper left corner lies in the control.
    QPoint pictureOrigin() const { return origin; }
    /// Removes the picture.
    void clear();

    /// True when the colour of the picture's corner is drawn see-through.
    bool isTransparent() const { return transparent; }
    void setTransparent(bool value);

    /// The picture as it is drawn (transparent pixels with alpha 0).
    const QImage &displayedPicture() const { return displayed; }

signals:
    /// A left-button press and release on the control.
    void clicked();
    /// The mouse moved over the control.
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void rebuildDisplay();

    QImage sourcePicture;
    QImage displayed;
    QPoint origin;
    bool transparent = false;
    bool pressed = false;
};

} // namespace vistrel
