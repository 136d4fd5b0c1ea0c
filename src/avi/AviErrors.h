/*
 * Defines EAVIError, a runtime_error whose text goes through std::string as UTF-8 and comes back
 * through Message. The macro stamps out one empty subclass per error kind, each inheriting that
 * constructor. Callers can therefore catch one kind, or every kind as EAVIError, as TAviFile::Open
 * does.
 */
#pragma once

#include <QString>

#include <stdexcept>

namespace vistrel {

/// Failure of the movie reader; carries the full message text.
class EAVIError : public std::runtime_error {
public:
    explicit EAVIError(const QString &message) : std::runtime_error(message.toStdString()) {}
    /// The message text.
    QString Message() const { return QString::fromStdString(what()); }
};

// Undefined after its last use, so the name does not reach files that include this header.
#define VISTREL_AVI_ERROR(Name)                                                                              \
    class Name : public EAVIError {                                                                          \
    public:                                                                                                  \
        using EAVIError::EAVIError;                                                                          \
    };

VISTREL_AVI_ERROR(EAVIUnsupported)
VISTREL_AVI_ERROR(EAVIBadFormat)
VISTREL_AVI_ERROR(EAVIMemory)
VISTREL_AVI_ERROR(EAVIInternal)
VISTREL_AVI_ERROR(EAVIBadFlags)
VISTREL_AVI_ERROR(EAVIBadParam)
VISTREL_AVI_ERROR(EAVIBadSize)
VISTREL_AVI_ERROR(EAVIBadHandle)
VISTREL_AVI_ERROR(EAVIFileRead)
VISTREL_AVI_ERROR(EAVIFileWrite)
VISTREL_AVI_ERROR(EAVIFileOpen)
VISTREL_AVI_ERROR(EAVICompressor)
VISTREL_AVI_ERROR(EAVINoCompressor)
VISTREL_AVI_ERROR(EAVIReadOnly)
VISTREL_AVI_ERROR(EAVINoData)
VISTREL_AVI_ERROR(EAVIBufferTooSmall)
VISTREL_AVI_ERROR(EAVICantCompress)
VISTREL_AVI_ERROR(EAVIUserAbort)
VISTREL_AVI_ERROR(EAVIClassNotReg)

#undef VISTREL_AVI_ERROR

} // namespace vistrel
