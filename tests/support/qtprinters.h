#pragma once

// How GoogleTest prints the Qt values the tests compare, and an image
// comparison that names the first pixel that differs.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << ']';
}

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << 'x' << size.height();
}

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}

namespace vistrel::test {

/// The name of a QImage format as Qt spells it.
inline std::string formatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
        return "Format_Invalid";
    case QImage::Format_RGB32:
        return "Format_RGB32";
    case QImage::Format_ARGB32:
        return "Format_ARGB32";
    case QImage::Format_ARGB32_Premultiplied:
        return "Format_ARGB32_Premultiplied";
    case QImage::Format_RGB888:
        return "Format_RGB888";
    case QImage::Format_Indexed8:
        return "Format_Indexed8";
    case QImage::Format_Grayscale8:
        return "Format_Grayscale8";
    default:
        return "Format_" + std::to_string(int(format));
    }
}

/// A pixel as #AARRGGBB.
inline std::string pixelText(QRgb pixel)
{
    return QStringLiteral("#%1").arg(pixel, 8, 16, QLatin1Char('0')).toStdString();
}

/**
 * EXPECT_PRED_FORMAT2(sameImage, expected, actual): equal size, format and
 * pixels; a failure names the sizes, the formats or the first pixel that differs.
 */
inline testing::AssertionResult sameImage(const char *expectedText, const char *actualText,
                                          const QImage &expected, const QImage &actual)
{
    if (expected.isNull() != actual.isNull() || expected.size() != actual.size())
        return testing::AssertionFailure()
               << actualText << " is " << actual.width() << 'x' << actual.height()
               << (actual.isNull() ? " (null)" : "") << ", " << expectedText << " is " << expected.width()
               << 'x' << expected.height() << (expected.isNull() ? " (null)" : "");
    if (expected.format() != actual.format())
        return testing::AssertionFailure() << actualText << " is " << formatName(actual.format()) << ", "
                                           << expectedText << " is " << formatName(expected.format());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y), got = actual.pixel(x, y);
            if (want != got)
                return testing::AssertionFailure()
                       << expectedText << " and " << actualText << " (" << expected.width() << 'x'
                       << expected.height() << ' ' << formatName(expected.format()) << ") first differ at ("
                       << x << ", " << y << "): " << pixelText(want) << " against " << pixelText(got);
        }
    }
    return testing::AssertionSuccess();
}

} // namespace vistrel::test

/// Size, format and the first pixel; a comparison of two images is better made with sameImage.
inline void PrintTo(const QImage &image, std::ostream *out)
{
    if (image.isNull()) {
        *out << "QImage(null)";
        return;
    }
    *out << "QImage(" << image.width() << 'x' << image.height() << ' '
         << vistrel::test::formatName(image.format()) << ", first pixel "
         << vistrel::test::pixelText(image.pixel(0, 0)) << ')';
}
