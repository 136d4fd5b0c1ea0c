#pragma once

#include "movie/moviereader.h"

#include <QStringList>

namespace vistrel::test {

/// What a reader says when it cannot decode the frame asked for.
inline const QString NoFrame = QStringLiteral("Could not get desired frame!");

/// The texts of what @p reader met in its last open() or frame(), in order.
inline QStringList errorTexts(const MovieReader &reader)
{
    QStringList texts;
    for (const MovieError &error : reader.errors())
        texts << error.message();
    return texts;
}

} // namespace vistrel::test
