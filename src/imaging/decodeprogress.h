#pragma once

#include <QtGlobal>

#include <functional>

namespace vistrel {

/**
 * Told by a picture decoder how many rows it has decoded (@p rows) of how
 * many it decodes in all (@p total; an interlaced picture counts each pass's
 * rows). Returns false to stop the decode, which then gives no picture.
 * Decoders that cannot tell rows never call it.
 */
using DecodeProgress = std::function<bool(qint64 rows, qint64 total)>;

} // namespace vistrel
