/*
 * Keeps the frame bitmaps in a vector and calls changed() after each append, remove or move, which
 * forwards to onChange when one is set. at() gives direct access without notification. Bad indices
 * make remove and move throw std::out_of_range before anything changes.
 */
#include "format/framelist.h"

#include <stdexcept>

namespace vistrel {

int FrameList::append(const QImage &bitmap)
{
    bitmaps.push_back(bitmap);
    changed();
    return count() - 1;
}

void FrameList::remove(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("FrameList::Delete: index out of range");
    bitmaps.erase(bitmaps.begin() + index);
    changed();
}

// The insert happens after the erase, so newIndex counts positions after removal: moving 0 to 2 in
// [A, B, C] gives [B, C, A]. Equal indices still notify.
void FrameList::move(int currentIndex, int newIndex)
{
    if (currentIndex < 0 || currentIndex >= count() || newIndex < 0 || newIndex >= count())
        throw std::out_of_range("FrameList::Move: index out of range");
    if (currentIndex != newIndex) {
        QImage moved = std::move(bitmaps[size_t(currentIndex)]);
        bitmaps.erase(bitmaps.begin() + currentIndex);
        bitmaps.insert(bitmaps.begin() + newIndex, std::move(moved));
    }
    changed();
}

QImage &FrameList::at(int index)
{
    return bitmaps.at(size_t(index));
}

const QImage &FrameList::at(int index) const
{
    return bitmaps.at(size_t(index));
}

void FrameList::changed()
{
    if (onChange)
        onChange(this);
}

} // namespace vistrel
