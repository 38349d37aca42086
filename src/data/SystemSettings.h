#pragma once

// The settings of the dialog "系统设置": section "SYSTEM" of "lantu.ini". Most keys are read where
// they are used, the next time they are needed; Apply puts the others into effect at once: the
// default bet folder, whether the bet and filter runs show their summaries, and the undo ring.

#include <QString>

class TExtIniFile;

struct TSystemSettings
{
    static const QString& Section();

    // The choice of proxy, kept as three switches ("rdbUseProxy", "rdbUseSysProxy",
    // "rdbNotUseProxy"); the first one on wins, as for the downloader.
    enum class Proxy
    {
        System,
        None,
        Manual,
    };

    // The page of the dialog shown last.
    int PageConfig = 0;
    bool ShowExceed = true;
    bool AutoUpdate = true;
    // Empty: the program folder's "User/".
    QString DefaultChipDir;
    bool ShowChipInfo = true;
    bool ShowFltInfo = true;
    bool UncombineBeforeFlt = false;
    bool AutoLoadProj = true;
    bool ReDo = true;
    int RedoTimes = 5;
    Proxy ProxyMode = Proxy::System;
    QString ProxyIP;
    QString ProxyPort = QStringLiteral("80");
    // Whether an import of the advanced filters empties the list first: 0 ask, 1 yes, 2 no.
    int ClearFlt4Load = 0;

    static constexpr int MinRedoTimes = 1;
    static constexpr int MaxRedoTimes = 100;

    // The program folder's "User/".
    static QString DefaultChipDirOf();
    // Missing keys take the defaults; numbers outside their range are brought into it.
    static TSystemSettings Load(const TExtIniFile& ini);
    // Every key in one save; false with the reason when the file could not be saved.
    bool Save(TExtIniFile& ini, QString* error) const;
    // What must be right before the settings are kept: texts the settings file can hold and, with
    // the proxy of the settings, an address and a port from 1 to 65535. False with the message for
    // the user and the setting to correct.
    enum class Field
    {
        None,
        ChipDir,
        ProxyIP,
        ProxyPort,
    };
    bool Validate(QString* error, Field* field = nullptr) const;
    // Applies the keys that take effect at once to the current context.
    void Apply() const;

    bool operator==(const TSystemSettings&) const = default;
};
