#include "text/textframes.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

/// Pixels between an aligned (or too long) text and the frame's edge.
constexpr int Margin = 2;
/// The largest layer a text is drawn on.
constexpr int MaxLayerSide = 32767;
constexpr qint64 MaxLayerPixels = qint64(1) << 24;
/// A line width no text reaches: lines end at their line breaks only.
constexpr qreal UnboundedWidth = 1 << 22;

/// Fonts and painting text need a QGuiApplication; without one there is nothing to draw.
bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

/// "Family" of "Family [Foundry]", as the font database names a family that several foundries make.
QString familyName(const QString &name)
{
    const qsizetype bracket = name.indexOf(QLatin1String(" ["));
    return bracket < 0 ? name : name.left(bracket);
}

QFont textFont(const TextStyle &style)
{
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Unantialiased glyphs are drawn from one-bit masks: every pixel has the pen's colour or none.
    font.setStyleStrategy(style.antialiasing ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

/// The box of the pixels of @p layer that are not fully transparent; null when there are none.
QRect inkBounds(const QImage &layer)
{
    int left = layer.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        int first = 0;
        while (first < layer.width() && qAlpha(line[first]) == 0)
            ++first;
        if (first == layer.width())
            continue;
        int last = layer.width() - 1;
        while (qAlpha(line[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

/// The end of every grapheme cluster of @p text, its line breaks left out.
std::vector<int> clusterEnds(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::vector<int> ends;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (!(end - start == 1 && text[start] == QLatin1Char('\n')))
            ends.push_back(int(end));
        start = end;
    }
    return ends;
}

/// @p value / 2 rounded down, also below 0.
int halfDown(int value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

/// @p value modulo @p period (positive), in 0 ... period - 1.
int wrapped(int value, int period)
{
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

} // namespace

TextFrames::TextFrames(const QString &text, const TextStyle &textStyle, QSize size)
    : style(textStyle), frameSize(size)
{
    style.pixelSize = std::clamp(style.pixelSize, TextStyle::MinPixelSize, TextStyle::MaxPixelSize);
    style.scrollFrames = std::max(1, style.scrollFrames);
    if (text.isEmpty() || frameSize.isEmpty() || !fontExists(style.family) || !layOut(text))
        return;
    const QImage layer = drawnLayer(wholeRuns);
    if (layer.isNull())
        return;
    inkBox = inkBounds(layer);
    if (!inkBox.isEmpty())
        wholeText = layer.copy(inkBox);
    switch (style.motion) {
    case TextStyle::Motion::Still:
        frames = 1;
        break;
    case TextStyle::Motion::ScrollLeft:
    case TextStyle::Motion::ScrollUp:
        frames = style.scrollFrames;
        break;
    case TextStyle::Motion::TypeOn:
        frames = int(typedEnds.size());
        break;
    }
    firstPosition = placeInk();
    planScroll();
}

bool TextFrames::fontExists(const QString &family)
{
    if (family.isEmpty() || !haveGuiApplication())
        return false;
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&family](const QString &known) {
        return known.compare(family, Qt::CaseInsensitive) == 0 ||
               familyName(known).compare(family, Qt::CaseInsensitive) == 0;
    });
}

bool TextFrames::layOut(const QString &text)
{
    const QFont font = textFont(style);
    // The family matched must be the one asked for, not a fallback the font system offers.
    if (familyName(QFontInfo(font).family()).compare(familyName(style.family), Qt::CaseInsensitive) != 0)
        return false;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout = std::make_shared<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    std::vector<QTextLine> lines;
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(UnboundedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        lines.push_back(line);
    }
    // The lines are aligned among themselves by their advance; the block as a whole by its ink.
    for (QTextLine &line : lines) {
        qreal x = 0;
        if (style.alignment & Qt::AlignRight)
            x = widest - line.naturalTextWidth();
        else if (!(style.alignment & Qt::AlignLeft))
            x = (widest - line.naturalTextWidth()) / 2;
        line.setPosition(QPointF(std::round(x), line.y()));
    }
    layout->endLayout();

    wholeRuns = layout->glyphRuns();
    // A frame's glyphs are taken when it is drawn: kept for every frame, a long text would
    // hold its glyphs as many times as it has characters.
    if (style.motion == TextStyle::Motion::TypeOn)
        typedEnds = clusterEnds(text);
    // Room for glyphs that reach past their metrics (hinting, italics) and for the outline.
    QRectF bounds;
    for (const QGlyphRun &run : std::as_const(wholeRuns))
        bounds |= run.boundingRect();
    const int pad = 4 + style.pixelSize / 8;
    const QRect scratch = bounds.toAlignedRect().adjusted(-pad, -pad, pad, pad);
    if (scratch.width() > MaxLayerSide || scratch.height() > MaxLayerSide ||
        qint64(scratch.width()) * scratch.height() > MaxLayerPixels)
        return false;
    scratchSize = scratch.size();
    scratchOrigin = -scratch.topLeft();
    return true;
}

QImage TextFrames::drawnLayer(const QList<QGlyphRun> &runs) const
{
    QImage layer(scratchSize, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::TextAntialiasing, style.antialiasing);
    const auto drawRuns = [&](QPoint offset) {
        for (const QGlyphRun &run : runs)
            painter.drawGlyphRun(scratchOrigin + offset, run);
    };
    if (style.outline.isValid()) {
        painter.setPen(QColor::fromRgb(style.outline.rgb()));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0)
                    drawRuns(QPoint(dx, dy));
            }
        }
    }
    painter.setPen(QColor::fromRgb(style.colour.rgb()));
    drawRuns(QPoint());
    return layer;
}

QPoint TextFrames::placeInk() const
{
    const int w = inkBox.width(), h = inkBox.height();
    int x = halfDown(frameSize.width() - w);
    if (style.alignment & Qt::AlignLeft)
        x = Margin;
    else if (style.alignment & Qt::AlignRight)
        x = frameSize.width() - Margin - w;
    int y = halfDown(frameSize.height() - h);
    if (style.motion == TextStyle::Motion::ScrollLeft && w > frameSize.width())
        x = Margin;
    if (style.motion == TextStyle::Motion::ScrollUp && h > frameSize.height())
        y = Margin;
    return QPoint(x, y);
}

void TextFrames::planScroll()
{
    const bool left = style.motion == TextStyle::Motion::ScrollLeft;
    if (frames == 0 || (!left && style.motion != TextStyle::Motion::ScrollUp))
        return;
    const int extent = left ? frameSize.width() : frameSize.height();
    const int ink = left ? inkBox.width() : inkBox.height();
    const qint64 least = std::max<qint64>(extent, qint64(ink) + style.pixelSize);
    stepPixels = int((least + frames - 1) / frames);
    period = stepPixels * frames;
}

bool TextFrames::fits() const
{
    if (frames == 0)
        return false;
    if (stepPixels > 0 || inkBox.isEmpty())
        return true;
    return QRect(QPoint(), frameSize).contains(inkRect());
}

QImage TextFrames::frame(int index, const QImage &backdrop) const
{
    if (index < 0 || index >= frames)
        return QImage();
    QImage out;
    if (backdrop.isNull()) {
        out = QImage(frameSize, QImage::Format_RGB32);
        if (out.isNull())
            return out;
        out.fill(style.background.rgb());
    } else {
        if (backdrop.size() != frameSize)
            return QImage();
        out = backdrop.convertToFormat(QImage::Format_RGB32);
    }
    if (inkBox.isEmpty())
        return out;
    const QImage text = style.motion == TextStyle::Motion::TypeOn
                            ? drawnLayer(layout->glyphRuns(0, typedEnds[size_t(index)])).copy(inkBox)
                            : wholeText;
    if (text.isNull())
        return QImage();
    QPainter painter(&out);
    QPoint at = firstPosition;
    if (style.motion == TextStyle::Motion::ScrollLeft) {
        // Every copy of the strip that reaches into the frame.
        int x = wrapped(at.x() - index * stepPixels, period);
        while (x + text.width() > 0)
            x -= period;
        for (x += period; x < frameSize.width(); x += period)
            painter.drawImage(QPoint(x, at.y()), text);
    } else if (style.motion == TextStyle::Motion::ScrollUp) {
        int y = wrapped(at.y() - index * stepPixels, period);
        while (y + text.height() > 0)
            y -= period;
        for (y += period; y < frameSize.height(); y += period)
            painter.drawImage(QPoint(at.x(), y), text);
    } else {
        painter.drawImage(at, text);
    }
    return out;
}

} // namespace vistrel
