#pragma once

#include <QString>

namespace AppInfo {

    inline QString productName()
    {
        return QStringLiteral("澜途");
    }

    inline QString versionText()
    {
        return QStringLiteral("1.7");
    }

    // The main window's caption: the product name and the version.
    inline QString caption()
    {
        return productName() + u' ' + versionText();
    }

} // namespace AppInfo
