#pragma once

#include <QImage>

#include <functional>
#include <vector>

namespace vistrel {

/**
 * An owning list of frame bitmaps that tells its owner after every change.
 *
 * Add, Delete and Move raise onChange (when connected) after the change.
 */
class FrameList {
public:
    /// Change notification; the sender is the list.
    std::function<void(FrameList *sender)> onChange;

    /// Appends @p bitmap; returns its index.
    int append(const QImage &bitmap);
    /// Removes and destroys the bitmap at @p index; std::out_of_range for an invalid index.
    void remove(int index);
    /// Takes the bitmap at @p currentIndex out and inserts it at @p newIndex; std::out_of_range for an
    /// invalid index.
    void move(int currentIndex, int newIndex);
    /// The bitmap at @p index; no notification.
    QImage &at(int index);
    const QImage &at(int index) const;
    /// Number of bitmaps.
    int count() const { return int(bitmaps.size()); }

private:
    void changed();
    std::vector<QImage> bitmaps;
};

} // namespace vistrel
