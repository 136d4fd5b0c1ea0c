#pragma once

#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace vistrel {

class KbmFile;

/// The device chooser for a new document, owned by @p owner: the chosen file version, or nothing after
/// Escape.
std::optional<int> chooseDeviceVersion(QWidget *owner);

/**
 * The Save KBM as dialog, owned by @p owner, starting in the folder of the document file @p fileName
 * (when it has one) and proposing @p proposed; the chosen path, or nothing when cancelled.
 */
std::optional<QString> chooseKbmFile(QWidget *owner, const QString &fileName, const QString &proposed);

/// The Properties dialog on @p file, owned by @p owner: the type and interval after OK, or nothing.
std::optional<std::pair<quint8, quint16>> askForProperties(QWidget *owner, const KbmFile &file);

} // namespace vistrel
