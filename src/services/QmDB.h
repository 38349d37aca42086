#pragma once

// The program store "qm.cfg" in the program folder and its INI object "sys", which holds the
// pictures the program ships. One per context, opened at start-up.

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

#include "engine/base/AppContext.h"

class TDbIni;
class TDBIniFile;

class TQmDB : public ContextPart
{
public:
    // lockFolder holds the store's lock file (the data folder).
    TQmDB(const QString& programFolder, const QString& seed, const QString& lockFolder);
    ~TQmDB() override;

    bool isOpen() const;
    QString errorString() const;
    TDbIni& Store();
    // Made on first use; owned here.
    TDBIniFile& GetSysIni();

    // Puts the pictures the program ships (section "image" of "sys") into the store where they are
    // missing; a picture already there stays. False with the reason when one could not be written.
    bool InstallShippedPictures(QString* error = nullptr);
    // The names of the shipped pictures: "splash.jpg", the slip pictures and the flags.
    static QStringList ShippedPictureNames();

private:
    std::unique_ptr<TDbIni> m_store;
    std::once_flag m_sysOnce;
    std::unique_ptr<TDBIniFile> m_sys;
};

// The program store of the current context, or nullptr while none was opened.
TQmDB* QmDB();
