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
    int Add(const QImage &bitmap);
    /// Removes and destroys the bitmap at @p index; std::out_of_range for an invalid index.
    void Delete(int index);
    /// Takes the bitmap at @p currentIndex out and inserts it at @p newIndex; std::out_of_range for an
    /// invalid index.
    void Move(int currentIndex, int newIndex);
    /// The bitmap at @p index; no notification.
    QImage &Items(int index);
    const QImage &Items(int index) const;
    /// Number of bitmaps.
    int Count() const { return int(bitmaps.size()); }

private:
    void changed();
    std::vector<QImage> bitmaps;
};

} // namespace vistrel
