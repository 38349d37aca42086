#pragma once

// The bet builder: the bet settings of a project (the user's compound, the bet mode and its
// parameter text), their section "投注" of a plan file, their validation, and the run that turns
// the compound into the current result list by the mode's generator.
//
// A run builds its bets in a stream of its own and puts it in place of the current result list only
// when the generator succeeds with at least one bet: a failed, cancelled or empty run leaves the
// list as it was. Generators write into Output() and return the number of single bets written, or
// a negative number with the reason in LastError.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>

#include "engine/base/BetEntryState.h"

class TChipStream;

// The bet-mode names, compared exactly.
namespace ChipMode {

    inline constexpr QStringView BankerDrag = u"普通胆拖";
    inline constexpr QStringView GroupBankerDrag = u"分组胆拖";
    inline constexpr QStringView CompoundBankerDrag = u"复式胆拖";
    inline constexpr QStringView GroupStacking = u"分组叠加";
    inline constexpr QStringView StandardStacking = u"标准叠加";
    inline constexpr QStringView TailStacking = u"尾号叠加";
    inline constexpr QStringView StandardShrink = u"标准缩水";
    inline constexpr QStringView CompoundShrink = u"复式缩水";
    inline constexpr QStringView BankerShrink = u"加胆缩水";
    inline constexpr QStringView FullPermutation = u"全排列";
    inline constexpr QStringView StandardWaterFill = u"标准注水";
    inline constexpr QStringView ColdWaterFill = u"冷号注水";
    inline constexpr QStringView BankerPermutation = u"设胆全排";
    inline constexpr QStringView PermuteConvert = u"全排转换";
    inline constexpr QStringView ProbabilityRange = u"概率区间";
    // Known to the dispatcher and the validation, but without a generator.
    inline constexpr QStringView SmartBankerDrag = u"智能胆拖";
    inline constexpr QStringView TheoreticalPrize = u"理论奖金";

} // namespace ChipMode

class TChipBase
{
public:
    TChipBase();
    virtual ~TChipBase();
    TChipBase(const TChipBase&) = delete;
    TChipBase& operator=(const TChipBase&) = delete;

    // The section of a plan file that holds the bet settings.
    static const QString& SectionName();
    // The first text of a run's LastError, kept when nothing more precise is known.
    static const QString& ExecuteErrorText();
    // Settings that a mode cannot read.
    static const QString& SettingsErrorText();
    // A compound without any outcome.
    static const QString& NoOutcomeText();

    // Copy of Compound taken when a run prepares it.
    QString OrigCompound;
    // Why the last run or check failed.
    QString LastError;
    // Compound split into one item per match.
    QStringList MatchItems;
    // "场次选择": kept for the bet entry, not read here.
    QString MatchSelection;
    // "投注复式": the user's compound in comma text.
    QString Compound;
    // "投注方式"
    QString BetMode;
    // "投注设置": the mode's parameter text.
    QString BetSettings;
    // "附加": free data of the main window (the issue's match list under "match").
    QJsonObject Extra;
    // "选号方式": kept for the bet entry.
    int SelectMode = 0;
    // "复式保留": 14 flags "Y"/"n"; a "Y" match keeps its outcomes whole when shrinking.
    QString KeepMask;
    // "彩票期号"
    QString Issue;

    // TotalBets of the current result list.
    virtual int64_t GetBetCount() const;

    // The generators of the modes (ChipMode); the base has none but the two below.
    virtual int64_t BankerPermutation();
    virtual int64_t BankerDrag();
    virtual int64_t Stacking();
    virtual int64_t CompoundBankerDrag();
    virtual int64_t WaterFill();
    virtual int64_t ProbabilityRange();
    // Base: nothing, 0.
    virtual int64_t PermuteConvert();
    // Base: the compound as one record.
    virtual int64_t FullPermutation();
    virtual int64_t ShrinkMode();

    // Adjusts the settings before a run; false stops the run.
    virtual bool CheckSettings();
    // Splits the compound into MatchItems; 1.
    virtual int PrepareCompound();
    // Empties the settings of a new run.
    virtual void Clear();
    // Runs the mode's generator over the compound, reading the bet entry the run was started
    // from. Returns the new list's TotalBets, or 0 or less (the list unchanged) with the reason in
    // LastError.
    virtual int64_t Execute(const BetEntryState& entry);
    // A compound of random picks in compact text.
    virtual QString RandomCompound();
    // Whether the settings are complete enough to run (a range of the mode in order, too); false
    // with the reason in LastError. The
    // odds it reads for the modes that need them are kept for the run, so the database is read on
    // the thread that validates.
    virtual bool ValidateSettings(const BetEntryState& entry);

    QString GetLastError() const
    {
        return LastError;
    }
    // The section "投注" of a plan file. False, with the reason in LastError and the settings
    // unchanged, when the file cannot be read.
    bool LoadFromIni(const QString& fileName);
    // False, with the reason in LastError, when the file cannot be written.
    bool SaveToIni(const QString& fileName);

    // "附加" as it is stored: compact JSON with every character beyond ASCII escaped.
    static QString ExtraToText(const QJsonObject& extra);
    // An object, or the empty object for anything else.
    static QJsonObject TextToExtra(const QString& text);

protected:
    // Why a run stopped whose result would hold more bets than a list can.
    static QString TooManyBetsError();

    // The stream the running generator writes into.
    TChipStream& Output();
    // The bet entry of the run.
    const BetEntryState& Entry() const
    {
        return m_entry;
    }
    // True when the user asked the run to stop; LastError then says so.
    bool Cancelled();

private:
    int64_t runMode();

    BetEntryState m_entry;
    std::unique_ptr<TChipStream> m_output;
};
