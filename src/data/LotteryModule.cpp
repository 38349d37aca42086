#include "data/LotteryModule.h"

#include <QDir>

#include "data/LotterySchema.h"
#include "engine/base/AppContext.h"

namespace {

    QString quoteValue(const QString& value)
    {
        const bool needsQuotes = value.contains(u';') || value.contains(u'"') || value.contains(u'\'') ||
                                 (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
        if (!needsQuotes) {
            return value;
        }
        QString quoted = value;
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }

    // Splits "key=value;key=value" where a value may be quoted with " (a doubled " inside).
    QList<std::pair<QString, QString>> splitPairs(const QString& text)
    {
        QList<std::pair<QString, QString>> pairs;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            const qsizetype eq = text.indexOf(u'=', i);
            if (eq < 0) {
                break;
            }
            const QString key = text.mid(i, eq - i).trimmed();
            i = eq + 1;
            while (i < n && text[i] == u' ') {
                ++i;
            }
            QString value;
            if (i < n && text[i] == u'"') {
                ++i;
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            value += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
                while (i < n && text[i] != u';') {
                    ++i;
                }
            } else {
                const qsizetype end = text.indexOf(u';', i);
                value = text.mid(i, end < 0 ? n - i : end - i).trimmed();
                i = end < 0 ? n : end;
            }
            if (i < n && text[i] == u';') {
                ++i;
            }
            if (!key.isEmpty()) {
                pairs.append({key, value});
            }
        }
        return pairs;
    }

} // namespace

TdmLottery::TdmLottery() = default;

TdmLottery::~TdmLottery() = default;

QStringList TdmLottery::ScriptTables() const
{
    return LotterySchema::TableNames();
}

bool TdmLottery::OpenDatabase(const QString& connectString)
{
    QString fileName;
    QString password;
    if (!ParseConnectString(connectString, fileName, password)) {
        SetLastError(QStringLiteral("数据库连接设置中没有数据库文件名"));
        return false;
    }
    Database& db = conShare();
    m_connectString.clear();
    if (!db.open(fileName, password)) {
        SetLastError(db.lastError());
        return false;
    }
    QString error;
    if (!LotterySchema::Upgrade(db, &error)) {
        SetLastError(QStringLiteral("无法使用数据库文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), error));
        db.close();
        return false;
    }
    m_connectString = connectString;
    return true;
}

bool TdmLottery::ScriptConnection(QString& fileName, QString& key)
{
    if (!conShare().isOpen() || !ParseConnectString(m_connectString, fileName, key)) {
        SetLastError(QStringLiteral("数据库没有打开"));
        return false;
    }
    return true;
}

QString TdmLottery::MakeConnectString(const QString& fileName, const QString& password)
{
    QString text = QStringLiteral("Data Source=") + quoteValue(fileName) + u';';
    if (!password.isEmpty()) {
        text += QStringLiteral("Password=") + quoteValue(password);
    }
    return text;
}

bool TdmLottery::ParseConnectString(const QString& connectString, QString& fileName, QString& password)
{
    fileName.clear();
    password.clear();
    for (const auto& [key, value] : splitPairs(connectString)) {
        if (key.compare(QLatin1StringView("Data Source"), Qt::CaseInsensitive) == 0) {
            fileName = value;
        } else if (key.compare(QLatin1StringView("Password"), Qt::CaseInsensitive) == 0) {
            password = value;
        }
    }
    return !fileName.isEmpty();
}

TdmLottery& InstallLotteryModule(AppContext& ctx)
{
    if (auto* dm = ctx.part<TdmLottery>()) {
        return *dm;
    }
    return ctx.addPart(std::make_unique<TdmLottery>());
}

TdmLottery& dmLottery()
{
    auto* dm = AppContext::current().part<TdmLottery>();
    if (!dm) {
        qFatal("dmLottery: no lottery data module in the context; the data layer's start-up step installs it "
               "(InstallLotteryModule).");
    }
    return *dm;
}
