/*
 * Takes a bet run from the stored settings to the current result list, and moves those settings in
 * and out of a plan file. Execute checks the compound, keeps a copy of the bet entry, calls
 * PrepareCompound and then CheckSettings, and lets runMode choose the virtual generator by
 * BetMode. The generator fills the stream behind Output(), and only a positive count within the
 * limit gets that stream swapped into the current result list. Failures travel as a return value
 * plus a text in the shared LastError, which Execute presets with a general message, so a
 * generator overwrites it only when it knows more.
 */
#include "engine/builder/ChipBase.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <new>

#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

namespace {

    const QString KeyIssue = QStringLiteral("彩票期号");
    // Read only when the key above gives nothing. SaveToIni writes the issue under KeyIssue alone.
    const QString KeyOldIssue = QStringLiteral("足彩期号");
    const QString KeySelectMode = QStringLiteral("选号方式");
    const QString KeyCompound = QStringLiteral("投注复式");
    const QString KeyBetMode = QStringLiteral("投注方式");
    const QString KeyBetSettings = QStringLiteral("投注设置");
    // Written by SaveToIni for information; LoadFromIni does not read it back.
    const QString KeySoftware = QStringLiteral("软件");
    const QString KeyKeepMask = QStringLiteral("复式保留");
    const QString KeyMatchSelection = QStringLiteral("场次选择");
    const QString KeyExtra = QStringLiteral("附加");

} // namespace

TChipBase::TChipBase()
{
    // Virtual dispatch cannot reach a derived Clear during base construction, and the qualified
    // call shows that. A derived class has to initialise its own state itself.
    TChipBase::Clear();
}

// Defined here because the header only forward-declares TChipStream, and deleting the unique_ptr's
// stream needs the complete type.
TChipBase::~TChipBase() = default;

QString TChipBase::TooManyBetsError()
{
    return QStringLiteral("投注结果的总注数超过 %1 注的上限，无法处理！").arg(TChipStreamBase::MaxCount);
}

const QString& TChipBase::SectionName()
{
    static const QString name = QStringLiteral("投注");
    return name;
}

const QString& TChipBase::ExecuteErrorText()
{
    static const QString text = QStringLiteral("执行投注操作时出错或投注结果为0注！");
    return text;
}

const QString& TChipBase::NoOutcomeText()
{
    static const QString text = QStringLiteral("对不起，您还没有选择任何投注号码，请先选择投注号码！");
    return text;
}

const QString& TChipBase::SettingsErrorText()
{
    static const QString text = QStringLiteral("对不起，投注条件设置错误或不完整！");
    return text;
}

int64_t TChipBase::GetBetCount() const
{
    const TChipStream* stream = CurrentResultStream();
    return stream ? stream->TotalBets() : 0;
}

// The base generators give no reason of their own, so a run that ends in one reports the text
// Execute preset in LastError.
int64_t TChipBase::BankerPermutation()
{
    return -1;
}

int64_t TChipBase::BankerDrag()
{
    return -1;
}

int64_t TChipBase::Stacking()
{
    return -1;
}

int64_t TChipBase::CompoundBankerDrag()
{
    return -1;
}

int64_t TChipBase::WaterFill()
{
    return -1;
}

int64_t TChipBase::ProbabilityRange()
{
    return -1;
}

int64_t TChipBase::PermuteConvert()
{
    return 0;
}

int64_t TChipBase::FullPermutation()
{
    const int64_t bets = TAChipFunc::TextBetCount(Compound);
    TChipStream& out = Output();
    if (out.FromText(Compound, bets, QStringLiteral("\r\n")) < 0) {
        LastError = out.ErrorString();
        return -1;
    }
    // Under Execute this count is set again from the records and bets: one record of 8 bets stays
    // at 1, one record of a single bet becomes 0.
    out.SetCompoundCount(1);
    return bets;
}

int64_t TChipBase::ShrinkMode()
{
    return -1;
}

bool TChipBase::CheckSettings()
{
    return true;
}

int TChipBase::PrepareCompound()
{
    OrigCompound = Compound;
    MatchItems = TAChipFunc::TextToStrArray(Compound);
    return 1;
}

void TChipBase::Clear()
{
    // Compound, Issue and Extra are not touched here; they keep their values across a Clear.
    LastError.clear();
    BetSettings.clear();
    BetMode.clear();
    SelectMode = 0;
    KeepMask.clear();
    MatchSelection.clear();
}

int64_t TChipBase::Execute(const BetEntryState& entry)
{
    LastError = ExecuteErrorText();
    if (Compound.trimmed().isEmpty()) {
        LastError = QStringLiteral("对不起，投注复式错误！");
        return -1;
    }
    // A compound of "#" only counts as one bet of nothing: it would be written, printed and
    // exported as a slip without a single pick.
    if (!TAChipFunc::HasOutcome(Compound)) {
        LastError = NoOutcomeText();
        return -1;
    }
    ProgressInfo(QStringLiteral("进行投注操作"));
    // Has to come before the two calls below and the generator, because overrides read the entry
    // through Entry().
    m_entry = entry;
    PrepareCompound();
    if (!CheckSettings()) {
        return -1;
    }
    // Looked up before the generator runs: without a current list the bets would have nowhere to
    // go.
    TChipStream* target = CurrentResultStream();
    if (!target) {
        return -1;
    }

    // A fresh stream for each run, so nothing left in Output() by an earlier call can mix with the
    // new bets.
    m_output = std::make_unique<TChipStream>();
    int64_t result = -1;
    try {
        result = runMode();
    } catch (const std::bad_alloc&) {
        LastError = QStringLiteral("内存不足，无法完成投注操作！");
        result = -1;
    }
    // Taking the stream out of the member frees the partial bets on each of the returns below.
    // After the swap it holds the previous list, which is freed on leaving.
    const std::unique_ptr<TChipStream> out = std::move(m_output);
    if (result <= 0) {
        return result;
    }
    // Tested while the count is still 64 bits wide, before the narrowing cast below.
    if (result > TChipStreamBase::MaxCount) {
        LastError = TooManyBetsError();
        return -1;
    }
    out->SetTotalBets(int32_t(result));
    out->RecountRecords();
    // 0 stands for a list of single bets only: 10 records with 10 bets give 0, 4 records with 24
    // bets give 4.
    out->SetCompoundCount(out->RecordCount() == out->TotalBets() ? 0 : out->RecordCount());
    target->Swap(*out);
    // LastError is not cleared on success, so callers must go by the return value.
    return GetBetCount();
}

int64_t TChipBase::runMode()
{
    using namespace ChipMode;
    // Names that are also member functions need the ChipMode:: prefix below: inside the class a
    // plain BankerDrag finds the method before the using-directive's constant. GroupBankerDrag and
    // the like have no such namesake.
    const QString& m = BetMode;
    if (m == ChipMode::BankerDrag || m == GroupBankerDrag) {
        return BankerDrag();
    }
    if (m == ChipMode::CompoundBankerDrag) {
        return CompoundBankerDrag();
    }
    if (m == GroupStacking || m == StandardStacking || m == TailStacking) {
        return Stacking();
    }
    if (m == StandardShrink || m == CompoundShrink || m == BankerShrink) {
        return ShrinkMode();
    }
    if (m == ChipMode::FullPermutation) {
        return FullPermutation();
    }
    if (m == StandardWaterFill || m == ColdWaterFill) {
        return WaterFill();
    }
    if (m == ChipMode::BankerPermutation) {
        return BankerPermutation();
    }
    if (m == ChipMode::PermuteConvert) {
        return PermuteConvert();
    }
    if (m == ChipMode::ProbabilityRange) {
        return ProbabilityRange();
    }
    // "智能胆拖", "理论奖金" and unknown names.
    return -1;
}

QString TChipBase::RandomCompound()
{
    return QString();
}

bool TChipBase::ValidateSettings(const BetEntryState& /*entry*/)
{
    using namespace ChipMode;
    const QString& m = BetMode;
    // Only the presence of the text is checked here; its ranges are parsed by the generators. The
    // compound shrink mode fails on empty settings too, since they cannot contain the required
    // character.
    const bool needsSettings = m == GroupStacking || m == GroupBankerDrag || m == ColdWaterFill ||
                               m == StandardWaterFill || m == TailStacking || m == ChipMode::BankerPermutation;
    if ((needsSettings && BetSettings.isEmpty()) || (m == CompoundShrink && !BetSettings.contains(u'复'))) {
        LastError = SettingsErrorText();
        return false;
    }
    return true;
}

TChipStream& TChipBase::Output()
{
    // Serves a generator that is called without Execute; the next Execute replaces this stream.
    if (!m_output) {
        m_output = std::make_unique<TChipStream>();
    }
    return *m_output;
}

bool TChipBase::Cancelled()
{
    if (!StopRequested()) {
        return false;
    }
    // Generators only have to return a negative number after this. Execute then skips the swap,
    // which is what makes the message true.
    LastError = QStringLiteral("投注操作已取消，投注结果保持不变。");
    return true;
}

bool TChipBase::LoadFromIni(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        LastError = QStringLiteral("方案文件不存在：%1").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    const TExtIniFile ini(fileName);
    if (!ini.errorString().isEmpty()) {
        LastError =
            QStringLiteral("无法读取方案文件：%1\r\n%2").arg(QDir::toNativeSeparators(fileName), ini.errorString());
        return false;
    }
    const QString& s = SectionName();
    // A file without bet settings is no project (a picture renamed, a filter plan alone): read
    // anyway, every setting would come back empty and empty the bet entry that shows them.
    QStringList sections;
    ini.ReadSections(sections);
    if (!sections.contains(s)) {
        LastError =
            QStringLiteral("文件 %1 中没有投注设置，不是投注方案文件。").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    // Every failing return lies above this line, which keeps the old settings intact on failure.
    // From here on a missing key simply gives an empty text, 0 or an empty object.
    Issue = ini.ReadString(s, KeyIssue, QString()).trimmed();
    if (Issue.isEmpty()) {
        Issue = ini.ReadString(s, KeyOldIssue, QString()).trimmed();
    }
    SelectMode = ini.ReadInteger(s, KeySelectMode, 0);
    Compound = ini.ReadString(s, KeyCompound, QString());
    BetMode = ini.ReadString(s, KeyBetMode, QString());
    BetSettings = ini.ReadString(s, KeyBetSettings, QString());
    KeepMask = ini.ReadString(s, KeyKeepMask, QString());
    MatchSelection = ini.ReadString(s, KeyMatchSelection, QString());
    // Damaged JSON does not fail the load; it becomes an empty object.
    Extra = TextToExtra(ini.ReadString(s, KeyExtra, QStringLiteral("{}")));
    return true;
}

bool TChipBase::SaveToIni(const QString& fileName)
{
    // Checked before the first write: settings that cannot be saved whole are not saved.
    for (const QString* text : {&Issue, &Compound, &BetMode, &BetSettings, &KeepMask, &MatchSelection}) {
        // Extra is missing from the list because ExtraToText already reduces it to ASCII.
        const QString why = Gbk::unencodableMessage(*text);
        if (!why.isEmpty()) {
            LastError = QStringLiteral("投注设置无法保存：%1").arg(why);
            return false;
        }
    }
    TExtIniFile ini(fileName);
    // The file is written once, when every line is in place.
    ini.BeginUpdate();
    QString failure;
    const auto write = [&](const QString& key, const QString& value) {
        // Once one write has failed the later ones are skipped, so the message names the first
        // cause.
        if (failure.isEmpty() && !ini.WriteString(SectionName(), key, value)) {
            failure = ini.errorString();
            if (failure.isEmpty()) {
                failure =
                    QStringLiteral("投注设置“%1”无法写入方案文件：%2").arg(key, QDir::toNativeSeparators(fileName));
            }
        }
    };
    write(KeyIssue, Issue);
    write(KeySelectMode, QString::number(SelectMode));
    write(KeyCompound, Compound);
    write(KeyBetMode, BetMode);
    write(KeyBetSettings, BetSettings);
    write(KeySoftware, AppInfo::productName());
    if (!KeepMask.isEmpty()) {
        write(KeyKeepMask, KeepMask);
    }
    write(KeyMatchSelection, MatchSelection);
    write(KeyExtra, ExtraToText(Extra));
    QString committed;
    if (failure.isEmpty() && !ini.Commit(&committed)) {
        failure = committed;
    }
    if (!failure.isEmpty()) {
        LastError = failure;
        return false;
    }
    return true;
}

QString TChipBase::ExtraToText(const QJsonObject& extra)
{
    const QString json = QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact));
    QString text;
    text.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() < 0x80) {
            text.append(c);
        } else {
            text.append(QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0')));
        }
    }
    return text;
}

QJsonObject TChipBase::TextToExtra(const QString& text)
{
    // The parser undoes the escapes. Unreadable text gives a null document, which is not an
    // object.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}
