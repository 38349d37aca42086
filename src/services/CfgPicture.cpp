#include "services/CfgPicture.h"

#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/QmDown.h"

namespace {

    const QString ImageSection = QStringLiteral("image");

} // namespace

bool DownImage(const QString& address, const QString& key)
{
    TDBIniFile* ini = UserIni();
    if (!ini || key.isEmpty()) {
        return false;
    }
    QByteArray picture;
    if (!TqmDownStream().Download(address, picture)) {
        return false;
    }
    return SavePictureStream(*ini, ImageSection, key, picture);
}

std::optional<QByteArray> LoadCfgPicture(const QString& key)
{
    const TDBIniFile* ini = UserIni();
    if (!ini) {
        return std::nullopt;
    }
    return LoadPicture(*ini, ImageSection, key);
}
