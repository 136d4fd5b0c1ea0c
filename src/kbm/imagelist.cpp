/*
 * Keeps an ordered list of images and calls OnChange, when it is set, after every Add, Delete and
 * Move. Bad indexes throw std::out_of_range.
 */
#include "kbm/imagelist.h"

#include <stdexcept>

namespace vistrel {

int TImages::Add(const QImage &bitmap)
{
    bitmaps.push_back(bitmap);
    changed();
    // The image was appended, so its index is the last one.
    return Count() - 1;
}

void TImages::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TImages::Delete: index out of range");
    bitmaps.erase(bitmaps.begin() + index);
    changed();
}

void TImages::Move(int currentIndex, int newIndex)
{
    if (currentIndex < 0 || currentIndex >= Count() || newIndex < 0 || newIndex >= Count())
        throw std::out_of_range("TImages::Move: index out of range");
    if (currentIndex != newIndex) {
        QImage moved = std::move(bitmaps[size_t(currentIndex)]);
        bitmaps.erase(bitmaps.begin() + currentIndex);
        bitmaps.insert(bitmaps.begin() + newIndex, std::move(moved));
    }
    // Called even when the image stays in place.
    changed();
}

QImage &TImages::Items(int index)
{
    // A negative index wraps to a large size_t, so at() throws std::out_of_range, as it does for
    // an index past the end.
    return bitmaps.at(size_t(index));
}

const QImage &TImages::Items(int index) const
{
    return bitmaps.at(size_t(index));
}

void TImages::changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace vistrel
