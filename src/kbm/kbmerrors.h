#pragma once

#include <QString>

#include <stdexcept>

namespace vistrel {

/// Failure of the KBM codec; carries only its message text.
class EKBMError : public std::runtime_error {
public:
    explicit EKBMError(const QString &message) : std::runtime_error(message.toStdString()) {}
    /// The message text.
    QString Message() const { return QString::fromStdString(what()); }
};

/// A version, technology or colour depth the program does not read.
class EKBMNotSupported : public EKBMError {
public:
    using EKBMError::EKBMError;
};

/// The file could not be opened.
class EKBMFileInUse : public EKBMError {
public:
    using EKBMError::EKBMError;
};

/// The header could not be read.
class EKBMHeaderError : public EKBMError {
public:
    using EKBMError::EKBMError;
};

/// The file's length or geometry does not fit its header.
class EKBMCorrupt : public EKBMError {
public:
    using EKBMError::EKBMError;
};

} // namespace vistrel
