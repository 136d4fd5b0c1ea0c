#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace vistrel::test {

/**
 * Sets (or, with std::nullopt, unsets) an environment variable for its
 * lifetime and then puts back what was there before, set or not.
 */
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, std::optional<QByteArray> value) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            earlier = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (earlier)
            qputenv(name, *earlier);
        else
            qunsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name;
    std::optional<QByteArray> earlier;
};

} // namespace vistrel::test
