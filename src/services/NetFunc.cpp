#include "services/NetFunc.h"

#include <QNetworkInterface>
#include <QStringList>

QString TNetFunc::GetMacAddress(int adapterIndex)
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        if (i.type() == QNetworkInterface::Loopback || (i.flags() & QNetworkInterface::IsLoopBack)) {
            continue;
        }
        QString hex = i.hardwareAddress();
        hex.remove(u':');
        if (hex.size() != 12 || hex == QLatin1StringView("000000000000")) {
            continue;
        }
        addresses.append(hex.toUpper());
    }
    if (adapterIndex < 0 || adapterIndex >= addresses.size()) {
        return QString();
    }
    return addresses[adapterIndex];
}

int TNetFunc::GetWinVersion()
{
    return -1;
}
