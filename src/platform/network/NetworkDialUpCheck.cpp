/*
 * Lists the machine's network interfaces afresh at each call and looks for a "ppp" one that is up;
 * none gives false.
 */
#include "platform/network/NetworkDialUpCheck.h"

#include <QNetworkInterface>

bool NetworkDialUpCheck::DialUpActive() const
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& i) {
        return i.name().startsWith(QLatin1String("ppp")) && i.flags().testFlag(QNetworkInterface::IsUp);
    });
}
