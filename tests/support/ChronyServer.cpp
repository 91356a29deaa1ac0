/*
 * Runs a private chronyd for a test and reports it ready only once it has answered a real SNTP
 * request. Start picks a free port and hands it to StartAt, which writes the configuration,
 * launches the process and polls it with SntpClient. A failed attempt is stopped before the next
 * one, as all attempts share one process object and one folder.
 */
#include "support/ChronyServer.h"

#include "support/ChildProcesses.h"

#include "sync/SntpClient.h"

#include <QFile>
#include <QSignalSpy>
#include <QUdpSocket>

#include <unistd.h>

namespace {

// Port 0 lets the system choose a free port. The probe socket closes on return, which frees the
// port for chronyd.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

ChronyServer::~ChronyServer() { Stop(); }

// Asks first and kills after five seconds; the last wait lets QProcess see the end. It does
// nothing when no process runs, so the destructor may call it after a failed Start.
void ChronyServer::Stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
}

std::optional<QString> ChronyServer::Start()
{
    if (!QFile::exists(QStringLiteral(VELTRANE_CHRONYD)))
        return QStringLiteral("no chronyd at %1: `scripts/install-deps test BUILD_DIR` (part of make test) "
                              "unpacks it from the chrony package")
            .arg(QStringLiteral(VELTRANE_CHRONYD));
    // The port was free when asked for; another process may have taken it since.
    std::optional<QString> failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        failure = StartAt(FreeUdpPort());
        if (!failure)
            return std::nullopt;
        // StartAt can fail with chronyd still running but silent, and process_ cannot be started
        // again until that one has ended.
        Stop();
    }
    return failure;
}

std::optional<QString> ChronyServer::StartAt(quint16 port)
{
    // Set before anything else, as Address() builds the client's target from it.
    port_ = port;
    const QString config = dir_.filePath(QStringLiteral("chrony.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(config);
    // Both loopback addresses, as "localhost" may name either, ::1 first on an installed Debian.
    file.write(QStringLiteral("port %1\n"
                              "bindaddress 127.0.0.1\n"
                              "bindaddress ::1\n"
                              "local stratum 8\n"
                              "allow 127.0.0.1\n"
                              "allow ::1\n"
                              "cmdport 0\n"
                              "bindcmdaddress /\n"
                              "pidfile %2\n"
                              "driftfile %3\n")
                   .arg(port_)
                   .arg(dir_.filePath(QStringLiteral("chronyd.pid")), dir_.filePath(QStringLiteral("chrony.drift")))
                   .toUtf8());
    // QFile buffers what is written; closing puts the text into the file before chronyd reads it.
    file.close();
    // With -d chronyd stays in the foreground, so process_ follows the server itself and its log
    // arrives on the process's output.
    QStringList arguments{QStringLiteral("-x"), QStringLiteral("-d"), QStringLiteral("-f"), config};
    // As root chronyd would switch to its own user, who cannot reach the temporary folder.
    arguments << (geteuid() == 0 ? QStringList{QStringLiteral("-u"), QStringLiteral("root")}
                                 : QStringList{QStringLiteral("-U")});
    process_.setProcessChannelMode(QProcess::MergedChannels);
    EndWithThisTest(process_);
    process_.start(QStringLiteral(VELTRANE_CHRONYD), arguments);
    if (!process_.waitForStarted(5000))
        return QStringLiteral("chronyd did not start: ") + process_.errorString();

    SntpClient client;
    client.SetServer(Address());
    QSignalSpy done(&client, &TimeClient::Done);
    // At most 50 tries of up to 200 ms, about ten seconds. The loop ends early when chronyd exits,
    // for example because its port was taken. Done alone is not enough: the received time must be
    // valid too.
    for (int attempt = 0; attempt < 50 && process_.state() == QProcess::Running; ++attempt) {
        if (client.Start())
            break;
        if (done.wait(200) && client.Received().isValid())
            return std::nullopt;
        client.Cancel();
    }
    return QStringLiteral("chronyd does not answer: ") + QString::fromLocal8Bit(process_.readAll());
}
