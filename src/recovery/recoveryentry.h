#pragma once

#include "recovery/recoveryinfo.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace vistrel {

/**
 * A recovery copy found in the recovery folder: its side file's description
 * and its parts, or why it cannot be recovered (damaged).
 */
struct RecoveryEntry {
    /// The copy's stem: session and document number, "SESSION-N".
    QString stem;
    /// The side file's path (it may be missing for a damaged copy).
    QString sideFile;
    /// The description; for a damaged copy whatever could be read (possibly nothing).
    RecoveryInfo info;
    /// The part files in frame order (empty for a damaged copy).
    QStringList parts;
    /// Every file of the copy, side file and parts of every generation.
    QStringList files;
    /// The first frame, for a thumbnail (null for a damaged copy).
    QImage firstFrame;
    /// Why the copy cannot be recovered; empty when it can.
    QString damage;

    /// True when the copy cannot be recovered.
    bool isDamaged() const { return !damage.isEmpty(); }
};

} // namespace vistrel
