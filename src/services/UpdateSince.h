#pragma once

// The data-change poll: the maker's API host tells, as a stamp, when its lottery data last changed
// ("/since?key=lantu", reply {"s": stamp}); the user settings keep the stamp of the data taken
// last (section "since"). The stamp is asked for until it is known; when it is newer than the one
// taken, the user is asked whether to update now. The poll runs only while its switch is on
// (TAppPath::DataChangePoll), which this program turns off.

#include <QByteArray>
#include <QString>

#include <functional>

class TUpdateSince
{
public:
    TUpdateSince() = delete;

    // The product the poll asks for; "lantu" until set.
    static QString Product();
    static void SetProduct(const QString& product);
    // The server's stamp; 0 until known.
    static int ServerStamp();
    static void SetServerStamp(int stamp);

    // "/since?key=" + product on the API host; empty when the API host is not configured.
    static QString SinceUrl();
    // The stamp of a reply: the integer "s" of a JSON object, 0 for anything else.
    static int ParseSince(const QByteArray& body);
};

// Asks the API host for the stamp on a background call while it is not known, then runs the
// completion on the main thread. False when no call was started (stamp known, no API host).
bool CheckUpdateSince(const std::function<void()>& completion);
// The worker of the poll: the stamp of the address's reply becomes the server stamp.
void GetUpdateSince(const QString& address);
// The stamp of the data taken last for the product ("since" of the user settings; 0 when none).
int GetLocalSince(const QString& product);
// Keeps the server stamp as the stamp of the data taken.
void SaveUpdateSince();
// The completion of the poll on the main thread: when the server has newer data and no data
// download is running, asks "检测到数据已有更新，是否现在更新？"; on "是" runs the download and keeps
// the stamp. True when the download ran.
bool AskDataUpdate(bool downloading, const std::function<void()>& download);
