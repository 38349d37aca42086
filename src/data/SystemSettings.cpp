#include "data/SystemSettings.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/UnDoList.h"

namespace {

    const QString KeyPage = QStringLiteral("pageConfig");
    const QString KeyShowExceed = QStringLiteral("chkShowExceed");
    const QString KeyAutoUpdate = QStringLiteral("autoupdate");
    const QString KeyChipDir = QStringLiteral("DefaultChipDir");
    const QString KeyShowChipInfo = QStringLiteral("ShowChipInfo");
    const QString KeyShowFltInfo = QStringLiteral("ShowFltInfo");
    const QString KeyUncombine = QStringLiteral("UncombineBeforeFlt");
    const QString KeyAutoLoad = QStringLiteral("AutoLoadProj");
    const QString KeyReDo = QStringLiteral("chkReDo");
    const QString KeyRedoTimes = QStringLiteral("edtRedoTimes");
    const QString KeyUseProxy = QStringLiteral("rdbUseProxy");
    const QString KeyProxyIP = QStringLiteral("edtProxyIP");
    const QString KeyProxyPort = QStringLiteral("edtProxyPort");
    const QString KeyUseSysProxy = QStringLiteral("rdbUseSysProxy");
    const QString KeyNotUseProxy = QStringLiteral("rdbNotUseProxy");
    const QString KeyClearFlt4Load = QStringLiteral("ClearFlt4Load");

} // namespace

const QString& TSystemSettings::Section()
{
    static const QString s = QStringLiteral("SYSTEM");
    return s;
}

QString TSystemSettings::DefaultChipDirOf()
{
    return AppContext::current().appFile(QStringLiteral("User/"));
}

TSystemSettings TSystemSettings::Load(const TExtIniFile& ini)
{
    const TSystemSettings d;
    const QString& sec = Section();
    TSystemSettings s;
    s.PageConfig = std::clamp(ini.ReadInteger(sec, KeyPage, d.PageConfig), 0, 1);
    s.ShowExceed = ini.ReadBool(sec, KeyShowExceed, d.ShowExceed);
    s.AutoUpdate = ini.ReadBool(sec, KeyAutoUpdate, d.AutoUpdate);
    s.DefaultChipDir = ini.ReadString(sec, KeyChipDir, DefaultChipDirOf());
    s.ShowChipInfo = ini.ReadBool(sec, KeyShowChipInfo, d.ShowChipInfo);
    s.ShowFltInfo = ini.ReadBool(sec, KeyShowFltInfo, d.ShowFltInfo);
    s.UncombineBeforeFlt = ini.ReadBool(sec, KeyUncombine, d.UncombineBeforeFlt);
    s.AutoLoadProj = ini.ReadBool(sec, KeyAutoLoad, d.AutoLoadProj);
    s.ReDo = ini.ReadBool(sec, KeyReDo, d.ReDo);
    s.RedoTimes = std::clamp(ini.ReadInteger(sec, KeyRedoTimes, d.RedoTimes), MinRedoTimes, MaxRedoTimes);
    if (ini.ReadBool(sec, KeyUseProxy, false)) {
        s.ProxyMode = Proxy::Manual;
    } else if (ini.ReadBool(sec, KeyUseSysProxy, true)) {
        s.ProxyMode = Proxy::System;
    } else {
        s.ProxyMode = Proxy::None;
    }
    s.ProxyIP = ini.ReadString(sec, KeyProxyIP, d.ProxyIP);
    s.ProxyPort = ini.ReadString(sec, KeyProxyPort, d.ProxyPort);
    s.ClearFlt4Load = ini.ReadInteger(sec, KeyClearFlt4Load, d.ClearFlt4Load);
    if (s.ClearFlt4Load < 0 || s.ClearFlt4Load > 2) {
        s.ClearFlt4Load = 0;
    }
    return s;
}

bool TSystemSettings::Save(TExtIniFile& ini, QString* error) const
{
    const QString& sec = Section();
    ini.BeginUpdate();
    bool ok = ini.WriteInteger(sec, KeyPage, PageConfig);
    ok = ini.WriteBool(sec, KeyShowExceed, ShowExceed) && ok;
    ok = ini.WriteBool(sec, KeyAutoUpdate, AutoUpdate) && ok;
    ok = ini.WriteString(sec, KeyChipDir, DefaultChipDir) && ok;
    ok = ini.WriteBool(sec, KeyShowChipInfo, ShowChipInfo) && ok;
    ok = ini.WriteBool(sec, KeyShowFltInfo, ShowFltInfo) && ok;
    ok = ini.WriteBool(sec, KeyUncombine, UncombineBeforeFlt) && ok;
    ok = ini.WriteBool(sec, KeyAutoLoad, AutoLoadProj) && ok;
    ok = ini.WriteBool(sec, KeyReDo, ReDo) && ok;
    ok = ini.WriteInteger(sec, KeyRedoTimes, RedoTimes) && ok;
    ok = ini.WriteBool(sec, KeyUseProxy, ProxyMode == Proxy::Manual) && ok;
    ok = ini.WriteString(sec, KeyProxyIP, ProxyIP) && ok;
    ok = ini.WriteString(sec, KeyProxyPort, ProxyPort) && ok;
    ok = ini.WriteBool(sec, KeyUseSysProxy, ProxyMode == Proxy::System) && ok;
    ok = ini.WriteBool(sec, KeyNotUseProxy, ProxyMode == Proxy::None) && ok;
    ok = ini.WriteInteger(sec, KeyClearFlt4Load, ClearFlt4Load) && ok;
    QString reason;
    const bool saved = ini.Commit(&reason);
    if (saved && !ok) {
        // Validate keeps such texts out; the keys that could be written were saved.
        reason = QStringLiteral("有的设置无法保存到设置文件中。");
    }
    if ((!ok || !saved) && error) {
        *error = reason;
    }
    return ok && saved;
}

bool TSystemSettings::Validate(QString* error, Field* field) const
{
    const auto fail = [error, field](Field which, const QString& text) {
        if (error) {
            *error = text;
        }
        if (field) {
            *field = which;
        }
        return false;
    };
    if (field) {
        *field = Field::None;
    }
    // The settings file holds one line per key, in GBK.
    const std::pair<Field, const QString*> texts[] = {
        {Field::ChipDir, &DefaultChipDir}, {Field::ProxyIP, &ProxyIP}, {Field::ProxyPort, &ProxyPort}};
    for (const auto& [which, text] : texts) {
        if (text->contains(u'\r') || text->contains(u'\n')) {
            return fail(which, QStringLiteral("设置中不能有换行。"));
        }
        if (!Gbk::canEncode(*text)) {
            return fail(which, Gbk::unencodableMessage(*text));
        }
    }
    if (ProxyMode != Proxy::Manual) {
        return true;
    }
    if (ProxyIP.trimmed().isEmpty()) {
        return fail(Field::ProxyIP, QStringLiteral("请输入代理服务器的地址！"));
    }
    bool number = false;
    const int port = ProxyPort.trimmed().toInt(&number);
    if (!number || port < 1 || port > 65535) {
        return fail(Field::ProxyPort, QStringLiteral("代理服务器的端口号必须是 1 到 65535 之间的数字！"));
    }
    return true;
}

void TSystemSettings::Apply() const
{
    TLotteryState& state = LotteryState();
    QString dir = QDir::fromNativeSeparators(DefaultChipDir.trimmed());
    if (!dir.isEmpty() && !dir.endsWith(u'/')) {
        dir += u'/';
    }
    state.DefaultChipDir = dir;
    state.ShowChipInfo = ShowChipInfo;
    state.ShowFltInfo = ShowFltInfo;
    TUnDoList& ring = UnDoList();
    ring.SetEnabled(ReDo);
    ring.SetCapacity(RedoTimes);
}
