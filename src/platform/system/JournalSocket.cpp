/*
 * Sends entries to the systemd journal as single datagrams through one unconnected socket, which
 * lives as long as the object. Send has Datagram encode the fields and names the destination anew
 * each time, so no connection needs restoring when the journal restarts. Failures are silent: the
 * entry is simply lost.
 */
#include "platform/system/JournalSocket.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

QString JournalSocket::DefaultPath() { return QStringLiteral("/run/systemd/journal/socket"); }

JournalSocket::JournalSocket(QString socketPath) : socketPath_(std::move(socketPath))
{
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

JournalSocket::~JournalSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray JournalSocket::Datagram(const QList<JournalField>& fields)
{
    QByteArray datagram;
    for (const auto& [name, value] : fields) {
        datagram += name;
        if (value.contains('\n')) {
            datagram += '\n';
            quint64 length = quint64(value.size());
            // Lowest byte first: a length of 258 becomes the bytes 2 and 1, then six zeros.
            for (int byte = 0; byte < 8; ++byte, length >>= 8)
                datagram += char(length & 0xff);
        } else {
            datagram += '=';
        }
        datagram += value;
        datagram += '\n';
    }
    return datagram;
}

void JournalSocket::Send(const QList<JournalField>& fields)
{
    const QByteArray path = QFile::encodeName(socketPath_);
    sockaddr_un address = {};
    // A path as long as `sun_path` is refused too, keeping room for the closing zero that the
    // cleared address supplies.
    if (fd_ < 0 || size_t(path.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const QByteArray datagram = Datagram(fields);
    // MSG_DONTWAIT: a journal that is slow to read costs the entry, never the clock.
    (void)::sendto(fd_, datagram.constData(), size_t(datagram.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&address), sizeof address);
}
