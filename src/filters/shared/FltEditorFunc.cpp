/*
 * Holds window-free helpers for the filter editors. For a simulation, IsTestBet checks the length
 * of the bet, Simulate prepares the filter and fills the result, and IsRemoved turns a count of
 * failed conditions into a verdict. Simulate does not call the other two, so that order is up to
 * the caller.
 */
#include "filters/shared/FltEditorFunc.h"

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"

QStringList TFltEditorFunc::RangeItems(int fromValue, int toValue)
{
    QStringList items;
    const int step = toValue < fromValue ? -1 : 1;
    // The end is tested before stepping, so equal ends give one item, and 3 to 1 gives "3", "2",
    // "1".
    for (int64_t v = fromValue;; v += step) {
        items.append(QString::number(v));
        if (v == toValue) {
            break;
        }
    }
    return items;
}

bool TFltEditorFunc::AskClearBeforeImport(QObject* owner)
{
    switch (MainIni().ReadInteger(QStringLiteral("SYSTEM"), QStringLiteral("ClearFlt4Load"), 0)) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return TShareFunc::QuestionBox(QStringLiteral("导入文件前需要先清空原有数据吗？"),
                                       Prompter::Yes | Prompter::No,
                                       Prompter::Yes,
                                       owner) == Prompter::Yes;
    }
}

bool TFltEditorFunc::IsTestBet(const QString& bet)
{
    return bet.trimmed().size() == 14;
}

const QString& TFltEditorFunc::TestBetRefusal()
{
    static const QString text = QStringLiteral("对不起，所设置的投注结果错误，请重新设置！\r\n\r\n"
                                               "请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031");
    return text;
}

const QString& TFltEditorFunc::ConditionRefusal()
{
    static const QString text = QStringLiteral("对不起，过滤条件未设置或设置错误!");
    return text;
}

bool TFltEditorFunc::Simulate(
    TFilter& filter, const QString& conditionText, const QString& bet, const QString& matchMask, TDebugResult& result)
{
    // The filter keeps this text afterwards, even when preparing fails; result is then left
    // untouched.
    filter.Settings = conditionText;
    if (!filter.ParseAndPrepare()) {
        return false;
    }
    // Trimmed before masking, so that leading blanks do not shift the match positions.
    QString text = bet.trimmed();
    if (!matchMask.isEmpty()) {
        text = TAChipFunc::ApplyMatchMask(text, matchMask);
    }
    TBinChipF masks{};
    TAChipFuncBase::TextToMasks(text, masks);
    result = filter.DebugWithTolerance(TBetView::of(masks), true);
    return true;
}

bool TFltEditorFunc::IsRemoved(int errors, int lo, int hi)
{
    // Both ends are kept. With 1..3, a bet with no failed condition is removed just like one with
    // 4.
    return errors < lo || errors > hi;
}
