// The import of an issue from the match service's JSON, and the reading back of what it stored.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FuzzContext.h"
#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryInit.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    // The database is set up and opened once, in the temporary folder's context, and stays open
    // across inputs.
    TLotteryInit::Init();
    if (!InstallLotteryModule(AppContext::current()).OpenDatabase(LotConnectString())) {
        fuzz::fail("cannot open the lottery database", dmLottery().LastError());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Anything but an array is wrapped as one match, so {"a":1} becomes [{"a":1}]. Invalid JSON
    // gives one empty object, and the import still runs.
    const QJsonArray matches = doc.isArray() ? doc.array() : QJsonArray{QJsonValue(doc.object())};
    const QString issue = QStringLiteral("2024001");
    TIssueImportSkips skips;
    // A return other than the issue number is a refusal, which is a valid outcome; the checks
    // below apply to an accepted import only.
    if (TLotIssue::ImportIssueJson(2024001, matches, &skips) != 2024001) {
        return 0;
    }
    // Whatever was stored reads back: a closing day in the lottery's years and 42 odds.
    const QString endText =
        dmLottery().QueryString(QStringLiteral("SELECT EndTime FROM FL_Issue WHERE LotIssue = ?"), QString(), {issue});
    bool ok = false;
    const double end = DayNumber::fromDbText(endText, &ok);
    const int year = DayNumber::toDate(end).year();
    // A closing day may fall one year past MaxIssueYear.
    if (!ok || year < MinIssueYear || year > MaxIssueYear + 1) {
        fuzz::fail("a stored closing day does not read back:", endText);
    }
    const QString odds = dmLottery().QueryString(
        QStringLiteral("SELECT LossRatio FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = 1"), QString(), {issue});
    // Empty parts are dropped, so a "#" at either end does no harm, while a missing value in the
    // middle lowers the count.
    const QStringList values = odds.split(u'#', Qt::SkipEmptyParts);
    if (values.size() != 42) {
        fuzz::fail("stored odds are not 42 values:", odds);
    }
    for (const QString& v : values) {
        bool number = false;
        const double x = v.toDouble(&number);
        // The length is limited besides the value: "9999.99" fits in 7 characters, "1234.567" does
        // not.
        if (!number || x < 0 || x >= 10000 || v.size() > 7) {
            fuzz::fail("a stored odds value is no odds:", v);
        }
    }
    // These readers run over the stored issue for crashes only; what they return is not compared.
    TLotIssue::GetIssueMatchesJson(issue);
    TLotIssue::GetIssueInfo(issue, true);
    TLotIssue::GetTeamVsList(issue);
    return 0;
}
