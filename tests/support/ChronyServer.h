#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A real NTP server for tests and benchmarks: chronyd serving this machine's
// clock on 127.0.0.1 and ::1 at a free port, with its own configuration, pid and
// drift files in a temporary folder and no control socket, so the machine's own
// chronyd keeps its. It never sets the clock (-x) and ends with the test. The
// binary is the one unpacked into the build folder, not an installed chrony.
class ChronyServer {
public:
    ChronyServer() = default;
    ~ChronyServer();
    ChronyServer(const ChronyServer&) = delete;
    ChronyServer& operator=(const ChronyServer&) = delete;

    // Starts chronyd and waits until it answers; the reason when it does not.
    std::optional<QString> Start();
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    void Stop();
    std::optional<QString> StartAt(quint16 port);

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
