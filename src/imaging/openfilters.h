#pragma once

#include <QString>
#include <QStringList>

namespace vistrel {

/**
 * The filter of the picture open dialog, in the program's "Description|patterns"
 * form: "All pictures" with every name below, then the BMP, PCX and JPEG
 * entries the program always had, then one entry per further format this
 * machine reads (PNG, GIF, WebP, TIFF, TGA, SGI, Sun raster, XWD, QOI,
 * HEIF/HEIC, ... as Qt's image plugins, FFmpeg's image decoders and libheif
 * provide them). The reader goes by the content, so the names
 * only help the user find the files.
 */
QString pictureOpenFilter();

/**
 * The filter of the movie open dialog: "All movies" with every name below,
 * then "AVI-Movie (*.avi)", then one entry per further container (MP4, MOV,
 * MKV, WebM, MPEG-TS, animated GIF and WebP).
 */
QString movieOpenFilter();

/**
 * The file name extensions of @p filter's first entry ("All pictures", "All
 * movies"), lowercase and without the dot ("*.tif" gives "tif"), each once,
 * in the filter's order. The shell completion of vistrel-cli is made from them.
 */
QStringList filterExtensions(const QString &filter);

} // namespace vistrel
