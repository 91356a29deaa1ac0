#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The computer's time zone for one test, given back at its end: a zone with
// daylight time (America/Chicago) where the test environment's UTC has none.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : before_(qgetenv("TZ")), wasSet_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (wasSet_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray before_;
    bool wasSet_;
};
