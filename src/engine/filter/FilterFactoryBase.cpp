/*
 * Keeps the ordered filters of a plan, creates plug-in filters, and copies, prepares, saves and
 * loads the whole plan. The filters and their lookup keys sit in two parallel vectors, so both
 * have to change together. Saving checks every filter before it writes, and loading reads and
 * checks the whole file before it frees the current list, so a refused plan changes nothing.
 * Settings and tolerances are what gets copied or stored; the working data of a filter comes from
 * PrepareAll, which has to run again after a load or a copy. Very long settings texts can be
 * swapped for a scratch file name and resolved back later.
 */
#include "engine/filter/FilterFactoryBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/QmId.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilter.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/CompactText.h"

namespace {

    // These texts are the section and key names inside plan files, shared by SaveToIni and
    // LoadFromIni; changing one makes existing plans lose that part.
    const QString FilterSection = QStringLiteral("过滤");
    const QString ToleranceSection = QStringLiteral("容错");
    const QString CommonFilterName = QStringLiteral("常用过滤");
    const QString GroupKey = QStringLiteral("高级过滤");
    const QString TotalKey = QStringLiteral("总容错");

    constexpr qsizetype LongSettingsLimit = 2000;

    // Folds A to Z only, so every other character, Chinese text included, stays as it is in a key.
    QString asciiLower(const QString& s)
    {
        QString r = s;
        for (QChar& c : r) {
            if (c >= u'A' && c <= u'Z') {
                c = QChar(c.unicode() + (u'a' - u'A'));
            }
        }
        return r;
    }

    // "Y|min-max" or "N|min-max". The range is kept also while the switch is off, so that ticking
    // it later filters with the range the player saw; only a switched-on range must be readable.
    bool parseTotalTol(const QString& text, TTotalTol& tol)
    {
        tol = TTotalTol{};
        tol.Enabled = text.startsWith(u'Y') || text.startsWith(u'y');
        const qsizetype dash = text.indexOf(u'-');
        int min = 0;
        int max = 0;
        // For "Y|2-5" the dash is at 3, giving "2" and "5". A dash before position 2 would make
        // the length negative, which mid takes as the whole rest of the text.
        const bool read = dash >= 2 && TFilter::ParseDecimal(QStringView(text).mid(2, dash - 2), min) &&
                          TFilter::ParseDecimal(QStringView(text).mid(dash + 1), max);
        if (read) {
            tol.Min = min;
            tol.Max = max;
        }
        // A plan without this entry gives an empty text, which reads as switched off with range
        // 0-0 and is accepted.
        return read || !tol.Enabled;
    }

    // The long-settings files of this run: scratch files that StoreLongSettings made.
    bool isLongSettingsFile(const QString& text)
    {
        // The name alone is not enough: the file must also be registered as a scratch file and lie
        // directly in the run folder. Any other settings text that happens to end in ".mod" stays
        // plain text.
        return text.endsWith(QLatin1StringView(".mod")) && AppContext::current().tempFiles().Files().contains(text) &&
               QFileInfo(text).absolutePath() == QDir(AppContext::current().runFolder()).absolutePath();
    }

    // A second filter of one library gets a copy of it, so that its module has globals of its own.
    QString privateCopy(const QString& path, int counter)
    {
        const QString copy = GetTempFile(QStringLiteral("~dll%1.tmp").arg(counter));
        if (copy.isEmpty()) {
            // Never the shared original: the filter then fails to load and says so.
            return QString();
        }
        // The run folder is private to this user, so nothing can slip in between.
        QFile::remove(copy);
        // QFile::copy does not overwrite, which is why a file left under that name is removed
        // first.
        QFile::copy(path, copy);
        return copy;
    }

} // namespace

TFilterFactoryBase::TFilterFactoryBase()
{
    Reset();
}

TFilterFactoryBase::~TFilterFactoryBase() = default;

void TFilterFactoryBase::Reset()
{
    // Destroys the filters, so pointers obtained from Add, GetItem or FindByKey are invalid
    // afterwards.
    m_filters.clear();
    m_keys.clear();
    m_totalTolMin = 0;
    m_totalTolMax = 0;
}

int TFilterFactoryBase::Count() const
{
    return int(m_filters.size());
}

TFilter* TFilterFactoryBase::Add(std::unique_ptr<TFilter> filter)
{
    if (!filter) {
        return nullptr;
    }
    // The key goes in at the same index as its filter, and is taken before the move empties the
    // pointer. It is not updated if Name changes later. The returned pointer is not owning, but
    // stays valid while the list grows because the filter itself does not move.
    m_keys.push_back(KindKey(filter->Name));
    m_filters.push_back(std::move(filter));
    return m_filters.back().get();
}

TFilter* TFilterFactoryBase::GetItem(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return m_filters[size_t(index)].get();
}

void TFilterFactoryBase::FreeAll()
{
    Reset();
}

void TFilterFactoryBase::SetTotalTol(bool enabled, int min, int max)
{
    m_totalTolEnabled = enabled;
    m_totalTolMin = min;
    m_totalTolMax = max;
}

TTotalTol TFilterFactoryBase::GetTotalTol() const
{
    return {m_totalTolEnabled, m_totalTolMin, m_totalTolMax};
}

QString TFilterFactoryBase::KindKey(const QString& name)
{
    return asciiLower(name.trimmed());
}

TFilter* TFilterFactoryBase::FindByKey(const QString& key) const
{
    // Compares exactly, so the caller passes a text that went through KindKey. With several
    // filters of one kind the first one is found.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            return m_filters[i].get();
        }
    }
    return nullptr;
}

TFilter* TFilterFactoryBase::AddRegisteredPlugin(const QString& key)
{
    const QString value = MainIni().ReadString(QStringLiteral("过滤插件"), key, QString());
    if (value.isEmpty()) {
        return nullptr;
    }
    // The library path is the third field: "a&_&b&_&c.dll" gives "c.dll". An entry with fewer
    // fields adds no filter.
    const QStringList parts = value.split(QStringLiteral("&_&"));
    if (parts.size() < 3) {
        return nullptr;
    }
    return AddDll(key, parts[2].trimmed());
}

TFilter* TFilterFactoryBase::AddDll(const QString& name, const QString& dllPath)
{
    const QString key = KindKey(name);
    // A filter with this key wins over the path: the existing one is returned even if dllPath
    // names another library.
    if (TFilter* existing = FindByKey(key)) {
        return existing;
    }
    AppContext& ctx = AppContext::current();
    QString path = dllPath;
    if (!path.isEmpty() && QDir::isRelativePath(QDir::fromNativeSeparators(path))) {
        path = ctx.appFile(path);
    }
    // Brings different spellings of one path to the same text, so that the lookup in the load list
    // below recognises a library it already holds.
    path = QDir::cleanPath(QDir::fromNativeSeparators(path));

    QString use = path;
    // In this mode even the first filter of a library gets a copy, numbered by this list's own
    // counter, and the shared load list is neither read nor changed. A library that is not allowed
    // is not copied; its own path goes to CreatePlugin.
    if (m_ownPluginCopies) {
        if (TDllFilter::IsAllowedLibrary(path)) {
            use = privateCopy(path, ++m_ownCopyCount);
        }
        return Add(TDllFilter::CreatePlugin(key, use));
    }
    TDllLoadList& loaded = DllLoadList();
    // Counts every load, not just repeated ones, so the number in a copy's name differs from load
    // to load. If x.dll is loaded first and again straight after, the first filter uses x.dll
    // itself and the second asks for a copy with the next number.
    ++loaded.LoadCount;
    if (!loaded.Paths.contains(path)) {
        loaded.Paths.append(path);
    } else if (TDllFilter::IsAllowedLibrary(path)) {
        use = privateCopy(path, loaded.LoadCount);
    }
    return Add(TDllFilter::CreatePlugin(key, use));
}

void TFilterFactoryBase::SetOwnPluginCopies(bool on)
{
    m_ownPluginCopies = on;
}

void TFilterFactoryBase::CopyPlan(const TFilterFactoryBase& plan)
{
    // Without this, FreeAll below would empty the very plan that is to be copied.
    if (&plan == this) {
        return;
    }
    FreeAll();
    // Each copy is made while the list is empty, so that the kind lookups never find an earlier copy:
    // a plan may hold several filters of one kind (a batch of condition files).
    std::vector<std::unique_ptr<TFilter>> copies;
    std::vector<QString> copyKeys;
    copies.reserve(plan.m_filters.size());
    for (const auto& source : plan.m_filters) {
        const auto* plugin = dynamic_cast<const TDllFilterBase*>(source.get());
        // A plug-in is recreated from its library path, any other filter from its kind name.
        TFilter* f = plugin ? AddDll(plugin->Name, plugin->DllPath) : FindOrCreate(source->Name);
        // Only a filter that was really added to the list just now is taken over; a kind that
        // cannot be created is left out of the copy.
        if (f && !m_filters.empty() && m_filters.back().get() == f) {
            f->Settings = source->Settings;
            f->InTolGroup = source->InTolGroup;
            f->CapAtOne = source->CapAtOne;
            f->SetToleranceItems(source->GetToleranceItems());
            copies.push_back(std::move(m_filters.back()));
            copyKeys.push_back(m_keys.back());
        }
        // Emptied on every pass: the moved-out entry is a null pointer that the next lookup must
        // not meet, and a leftover key would make AddDll return it instead of creating a filter.
        m_filters.clear();
        m_keys.clear();
    }
    m_filters = std::move(copies);
    m_keys = std::move(copyKeys);
    // Comes last because FreeAll has set the range to 0.
    SetTotalTol(plan.m_totalTolEnabled, plan.m_totalTolMin, plan.m_totalTolMax);
}

bool TFilterFactoryBase::PrepareAll()
{
    for (const auto& f : m_filters) {
        if (f->ParseAndPrepare()) {
            continue;
        }
        // On Yes the filter stays in the list, marked as failed, and the loop goes on. On No the
        // loop ends at once, so the filters after it keep whatever state they had before.
        QString question = f->Name + QStringLiteral(" 过滤条件设置错误，忽略并继续吗？");
        if (!f->PrepareProblem().isEmpty()) {
            question += QStringLiteral("\r\n\r\n") + f->PrepareProblem();
        }
        if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No) != Prompter::Yes) {
            return false;
        }
    }
    return true;
}

bool TFilterFactoryBase::SaveToIni(const QString& fileName, QString* error) const
{
    // Every text is checked before the first write: a plan that cannot be saved whole, or that
    // LoadFromIni would refuse or read otherwise, is not saved.
    if (Count() > MaxPlanFilters) {
        if (error) {
            *error = QStringLiteral("方案有 %1 条过滤条件，超过方案文件 %2 条的上限，未保存。")
                         .arg(Count())
                         .arg(MaxPlanFilters);
        }
        return false;
    }
    for (const auto& f : m_filters) {
        // The encoded text is what goes into the file, so it is the one tested for GBK and for
        // length; LoadFromIni measures the same form before decoding.
        const QString written = TSupFilter::EncodeSettings(f->Settings);
        // The checks run in order and each is skipped once a reason is found, so the message names
        // the first problem.
        QString why = Gbk::unencodableMessage(f->Name);
        if (why.isEmpty()) {
            why = Gbk::unencodableMessage(written);
        }
        if (why.isEmpty()) {
            const QString problem = TSupFilter::OneLineProblem(f->Settings);
            if (!problem.isEmpty()) {
                why = QStringLiteral("设置中%1，未保存。").arg(problem);
            }
        }
        if (why.isEmpty() && written.size() > MaxSettingsChars) {
            why = QStringLiteral("设置长达 %1 个字符，超过方案文件 %2 个字符的上限，未保存。")
                      .arg(written.size())
                      .arg(MaxSettingsChars);
        }
        if (why.isEmpty() && f->Name == CommonFilterName) {
            const QString items = f->GetToleranceItems();
            why = Gbk::unencodableMessage(items);
            if (why.isEmpty() && items.size() > MaxSettingsChars) {
                why = QStringLiteral("容错设置长达 %1 个字符，超过方案文件 %2 个字符的上限，未保存。")
                          .arg(items.size())
                          .arg(MaxSettingsChars);
            }
        }
        if (!why.isEmpty()) {
            if (error) {
                *error = QStringLiteral("过滤条件“%1”无法保存：%2").arg(f->Name, why);
            }
            return false;
        }
    }
    TExtIniFile ini(fileName);
    // The file is written once, when every line is in place.
    ini.BeginUpdate();
    QString failure;
    // Keeps the first failure and lets the later writes go on, so the message points at the cause
    // and not at a follow-up error.
    const auto write = [&](const QString& section, const QString& key, const QString& value) {
        if (!ini.WriteString(section, key, value) && failure.isEmpty()) {
            failure = ini.errorString();
            if (failure.isEmpty()) {
                failure = QStringLiteral("过滤条件“%1”无法写入方案文件：%2").arg(key, fileName);
            }
        }
    };
    // Collects names as "A|B|". The common filter is not among them: its tolerance items are
    // stored under its own key instead.
    QString group;
    for (const auto& f : m_filters) {
        write(FilterSection, f->Name, TSupFilter::EncodeSettings(f->Settings));
        if (f->Name == CommonFilterName) {
            write(ToleranceSection, CommonFilterName, f->GetToleranceItems());
        } else if (f->InTolGroup) {
            group += f->Name + u'|';
        }
    }
    // Written even when no filter is in the group, so that a list from an earlier save of the same
    // file does not remain.
    write(ToleranceSection, GroupKey, group);
    // The range is stored also while switched off, as in "N|2-5", which parseTotalTol reads back.
    write(ToleranceSection,
          TotalKey,
          (m_totalTolEnabled ? QStringLiteral("Y|") : QStringLiteral("N|")) +
              QStringLiteral("%1-%2").arg(m_totalTolMin).arg(m_totalTolMax));
    QString committed;
    // Commit runs whether or not a write failed before; its own message is used only when there is
    // no earlier one.
    if (!ini.Commit(&committed) && failure.isEmpty()) {
        failure = committed;
    }
    if (error) {
        *error = failure;
    }
    return failure.isEmpty();
}

bool TFilterFactoryBase::IsPlanFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        return false;
    }
    const TExtIniFile ini(fileName);
    if (!ini.errorString().isEmpty()) {
        return false;
    }
    QStringList sections;
    ini.ReadSections(sections);
    // One of the two sections is enough, so a plan without filters still counts through its
    // tolerance section.
    return sections.contains(FilterSection) || sections.contains(ToleranceSection);
}

bool TFilterFactoryBase::LoadFromIni(const QString& fileName, QString* error, QString* warning)
{
    if (warning) {
        warning->clear();
    }
    if (!QFileInfo(fileName).isFile()) {
        if (error) {
            *error = QStringLiteral("方案文件不存在：%1").arg(fileName);
        }
        return false;
    }
    const TExtIniFile ini(fileName);
    if (!ini.errorString().isEmpty()) {
        if (error) {
            *error = QStringLiteral("无法读取方案文件：%1\r\n%2").arg(fileName, ini.errorString());
        }
        return false;
    }
    const QString groupText = ini.ReadString(ToleranceSection, GroupKey, QString());
    const QString totalText = ini.ReadString(ToleranceSection, TotalKey, QString());
    // Held in a local until the list has been replaced, since a later check may still refuse the
    // file.
    TTotalTol total;
    if (!parseTotalTol(totalText, total)) {
        if (error) {
            *error = QStringLiteral("方案文件的总容错设置有误：%1").arg(totalText);
        }
        return false;
    }

    // Whole names: "sp过滤" is not in a group that holds "分组sp过滤".
    const QStringList group = groupText.split(u'|', Qt::SkipEmptyParts);
    QStringList keys;
    QList<int> badLines;
    ini.ReadSection(FilterSection, keys, &badLines);
    // Bounded before anything is looked up, so a plan of thousands of lines is refused at once.
    if (keys.size() + badLines.size() > MaxPlanFilters) {
        if (error) {
            *error = QStringLiteral("方案文件 %1 有 %2 条过滤条件，超过 %3 条的上限，未载入。")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(keys.size() + badLines.size())
                         .arg(MaxPlanFilters);
        }
        return false;
    }
    // Parallel to keys: settings[i] belongs to keys[i]. All texts are read before the current plan
    // is touched.
    QStringList settings;
    settings.reserve(keys.size());
    for (const QString& key : std::as_const(keys)) {
        const QString written = ini.ReadString(FilterSection, key, QString());
        if (written.size() > MaxSettingsChars) {
            if (error) {
                *error = QStringLiteral("方案文件 %1 中“%2”的条件长达 %3 个字符，超过 %4 个字符的上限，未载入。")
                             .arg(QDir::toNativeSeparators(fileName), key)
                             .arg(written.size())
                             .arg(MaxSettingsChars);
            }
            return false;
        }
        settings.append(TSupFilter::DecodePlanValue(written));
    }
    const QString commonTolerance = ini.ReadString(ToleranceSection, CommonFilterName, QString());
    if (commonTolerance.size() > MaxSettingsChars) {
        if (error) {
            *error = QStringLiteral("方案文件 %1 中常用过滤的容错设置超过 %2 个字符的上限，未载入。")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(MaxSettingsChars);
        }
        return false;
    }

    // The point of no return: every check that can refuse the file lies above, and nothing below
    // returns false.
    FreeAll();
    // A name that is no GBK cannot be read back by its name: that filter is left out and said.
    if (warning && !badLines.isEmpty()) {
        QStringList lines;
        for (int line : std::as_const(badLines)) {
            lines.append(QString::number(line));
        }
        *warning = QStringLiteral("方案文件 %1 第 %2 行的过滤条件名称不是有效的 GBK 文字，这些过滤条件未载入。")
                       .arg(QDir::toNativeSeparators(fileName), lines.join(QStringLiteral("、")));
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A name for which no filter can be made is skipped, and the rest of the plan still loads.
        TFilter* f = FindOrCreate(keys[i]);
        if (!f) {
            continue;
        }
        f->Settings = settings[i];
        if (f->Name == CommonFilterName) {
            f->SetToleranceItems(commonTolerance);
        } else {
            // The match is case-sensitive and uses the name the created filter carries, not the
            // key as written in the file.
            f->InTolGroup = group.contains(f->Name);
        }
    }
    // Has to follow FreeAll, which zeroes the range.
    SetTotalTol(total.Enabled, total.Min, total.Max);
    // A successful load clears error but may still leave text in warning, so callers that pass
    // both need to look at both.
    if (error) {
        error->clear();
    }
    return true;
}

QString TFilterFactoryBase::StoreLongSettings(const QString& text, const QString& name)
{
    // A text of exactly 2000 characters is still returned as it is; from 2001 on it goes to a
    // file.
    if (text.size() <= LongSettingsLimit) {
        return text;
    }
    QString safeName = name;
    // A slash in the filter name would otherwise be taken as a folder: "a/b" becomes "a_b".
    safeName.replace(u'/', u'_').replace(u'\\', u'_');
    const QString file = GetTempFile(QStringLiteral("~%1-%2.mod").arg(safeName, GenId()));
    if (file.isEmpty()) {
        return text;
    }
    // A scratch file of this run only: UTF-8 keeps every character of the text.
    QSaveFile out(file);
    // Nothing appears under the final name until commit succeeds. On any failure the text itself
    // is returned, so the caller still has usable settings, only long ones.
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        return text;
    }
    return file;
}

QString TFilterFactoryBase::ResolveSettings(const QString& text)
{
    // A quick search that spares ordinary settings the look through the scratch file list. It
    // starts at index 1, so a text that is nothing but ".mod" is not taken for a file name.
    if (text.indexOf(QLatin1StringView(".mod"), 1) < 1 || !isLongSettingsFile(text)) {
        return text;
    }
    QFile in(text);
    if (!in.open(QIODevice::ReadOnly)) {
        // A scratch file that cannot be opened gives empty settings, so its path is never parsed
        // as condition lines.
        return QString();
    }
    return QString::fromUtf8(in.readAll());
}
