#pragma once

#include <QStringList>

// The internet clocks offered to the operator; the first is the default.
inline QStringList TimeServers()
{
    return {QStringLiteral("time.nist.gov"),    QStringLiteral("pool.ntp.org"),
            QStringLiteral("time.google.com"),  QStringLiteral("time.cloudflare.com"),
            QStringLiteral("time.windows.com"), QStringLiteral("ntp.ubuntu.com")};
}
