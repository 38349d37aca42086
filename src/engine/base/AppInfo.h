#pragma once

#include <QString>

namespace AppInfo {

    inline QString productName()
    {
        return QStringLiteral("澜途");
    }

    // The version of the build ("1.7").
    QString versionText();
    // The release date of the build, "yyyy-MM-dd".
    QString releaseDate();

    // The main window's caption: the product name and the version.
    inline QString caption()
    {
        return productName() + u' ' + versionText();
    }

} // namespace AppInfo
