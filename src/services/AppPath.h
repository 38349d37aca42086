#pragma once

// Where the program keeps its per-user data and who it is towards the maker's servers.
//
// Below the configuration folder ($XDG_CONFIG_HOME, normally ~/.config) the maker's folder "qm"
// holds what the maker's programs share: the registry file (TQmRegistry), the shared store "qm.user"
// with the client id, and the lock files of the stores. The data folder "qm/lantu/" holds the user
// store "user", and the logs "info.log", "stack.log" and "error.log".
//
// The user id and the client id identify this installation to the maker's servers: they are sent
// where a request asks for them and never logged.

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/base/AppContext.h"

class TDbIni;
class TDBIniFile;
class TQmRegistry;

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; without a trailing "/".
QString GetAppConfigDir();

class TAppPath : public ContextPart
{
public:
    // The maker's folder is configDir + "/qm/".
    explicit TAppPath(const QString& configDir);
    ~TAppPath() override;

    const QString& ConfigDir() const;
    // The maker's folder, with a trailing "/".
    const QString& QmFolder() const;
    TQmRegistry& Registry();

    // Makes the data folder, opens the user store and its INI object "user", reads the user id and
    // registers the logs. A second call for the same product does nothing. False with the reason
    // when the folder or the store cannot be made.
    bool Init(const QString& product, QString* error = nullptr);
    bool IsInitialized() const;
    // configDir + "/qm/" + product + "/"; empty before Init.
    QString DataFolder() const;

    // The user settings; nullptr before Init.
    TDBIniFile* UserIni() const;
    TDbIni* UserStore() const;

    // Reads or makes the user id (see readUserID).
    void ReadUserID();
    QString UserID() const;

    // The client id shared by the maker's programs; empty when it could not be read or made.
    QString ClientID();
    // The client id of the registry, made and stored there when missing; empty on failure.
    QString RegClientID();

    // The store seed of the registry; empty with the reason when it cannot be read or made.
    QString StoreSeed(QString* error = nullptr);

    // The INI object the dialog helpers keep their one-time tips in.
    void SetDialogIni(TDBIniFile* ini);
    TDBIniFile* DialogIni() const;

    // On while the data-change poll may run; the main window turns it off.
    std::atomic<bool>& DataChangePoll();

private:
    const QString m_configDir;
    const QString m_qmFolder;
    std::unique_ptr<TQmRegistry> m_registry;

    mutable std::mutex m_lock;
    QString m_product;
    QString m_dataFolder;
    std::unique_ptr<TDbIni> m_userStore;
    std::unique_ptr<TDBIniFile> m_userIni;
    TDBIniFile* m_dialogIni = nullptr;
    QString m_userId;
    QString m_seed;

    // Held while the client id is read or first written ("QM_DB_pid").
    std::mutex m_clientLock;
    QString m_clientId;

    std::atomic<bool> m_dataChangePoll{true};
};

// The folders and identities of the current context, installed over GetAppConfigDir() by the services'
// start-up step (InstallServicesParts).
TAppPath& AppPath();

// Sets up the data folder, the user store, the user id and the logs for the product ("lantu").
bool InitAppPath(const QString& product, QString* error = nullptr);
// Data folder + name (a bare name before InitAppPath).
QString GetAppPathFile(const QString& name);
// Data folder + "~" + a new object id + "_" + name, deleted at the end of the run; not created.
QString GetAppPathTempFile(const QString& name);
// The user id: "sys"/"id" of the user settings, else the client id, else a new one made from a GUID.
void readUserID();
QString UserID();
QString GetClientID();
QString GetRegClientID();
// The user settings ("user" of the user store); nullptr before InitAppPath.
TDBIniFile* UserIni();
