#include "format/framelist.h"

#include <stdexcept>

namespace vistrel {

int FrameList::Add(const QImage &bitmap)
{
    bitmaps.push_back(bitmap);
    changed();
    return Count() - 1;
}

void FrameList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("FrameList::Delete: index out of range");
    bitmaps.erase(bitmaps.begin() + index);
    changed();
}

void FrameList::Move(int currentIndex, int newIndex)
{
    if (currentIndex < 0 || currentIndex >= Count() || newIndex < 0 || newIndex >= Count())
        throw std::out_of_range("FrameList::Move: index out of range");
    if (currentIndex != newIndex) {
        QImage moved = std::move(bitmaps[size_t(currentIndex)]);
        bitmaps.erase(bitmaps.begin() + currentIndex);
        bitmaps.insert(bitmaps.begin() + newIndex, std::move(moved));
    }
    changed();
}

QImage &FrameList::Items(int index)
{
    return bitmaps.at(size_t(index));
}

const QImage &FrameList::Items(int index) const
{
    return bitmaps.at(size_t(index));
}

void FrameList::changed()
{
    if (onChange)
        onChange(this);
}

} // namespace vistrel
