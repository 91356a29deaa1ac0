#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable (unsets it for an empty value) for as long as
// it lives, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
    {
        Set(value);
    }
    ~ScopedEnvironment()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name_);
        else
            qputenv(name_, value);
    }

    const char* name_;
    bool wasSet_;
    QByteArray before_;
};
