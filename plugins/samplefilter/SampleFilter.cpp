// A sample filter plug-in: keeps a bet when the number of matches with one outcome, among the
// matches in use, lies in a range. Settings "d:min-max", for example "3:4-9" (4 to 9 wins).
//
// Its settings window (FltOpen) takes the outcome and the range; "过滤助手" fills the range from the
// drawn history through the host's filter assistant. The window is made with the host's Qt, so the
// library runs only inside the program.
//
// Built three ways: the newer kind; the newer kind without FltSetBChipF and FltOpen
// (SAMPLE_NO_BCHIPF), which gets the digit form of each bet; and the older kind (SAMPLE_OLD_KIND).
// The settings "throw" make the test raise, to show what the host does with a faulty plug-in.
// SampleCallLog tells which calls the host made; SampleSetOpenAnswer answers for the settings window,
// which then does not open.

#define LTFLT_PLUGIN
#if !defined(SAMPLE_NO_BCHIPF) || defined(SAMPLE_OLD_KIND)
#define SAMPLE_WINDOW
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#endif

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/filter/FilterPluginApi.h"

namespace {

    constexpr int Matches = 14;

    std::string g_settings;
    int g_digit = -1;
    int g_min = 0;
    int g_max = 0;
    std::string g_mask(Matches, 'Y');
    std::string g_log;
    LtFltStatFunc g_stat = nullptr;
    bool g_scripted = false;
    int g_openAccept = 0;
    std::string g_openSettings;
#ifndef SAMPLE_OLD_KIND
    unsigned char g_bet[Matches] = {};
    bool g_haveBet = false;
#else
    std::string g_text;
#endif

    void note(const std::string& call)
    {
        g_log += call;
        g_log += ';';
    }

    bool readNumber(const std::string& s, size_t& i, int& value)
    {
        const size_t start = i;
        value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3) {
            value = value * 10 + (s[i] - '0');
            ++i;
        }
        return i > start;
    }

    void parseSettings()
    {
        g_digit = -1;
        const std::string& s = g_settings;
        if (s.size() < 5 || (s[0] != '0' && s[0] != '1' && s[0] != '3') || s[1] != ':') {
            return;
        }
        size_t i = 2;
        int lo = 0;
        int hi = 0;
        if (!readNumber(s, i, lo) || i >= s.size() || s[i] != '-') {
            return;
        }
        ++i;
        if (!readNumber(s, i, hi) || i != s.size()) {
            return;
        }
        g_digit = s[0] - '0';
        g_min = lo;
        g_max = hi;
    }

    bool inUse(int k)
    {
        return k < int(g_mask.size()) && g_mask[size_t(k)] == 'Y';
    }

    // The count from the bet text: one character per match.
    int countText(const char* bet)
    {
        int n = 0;
        for (int k = 0; k < Matches && bet && bet[k]; ++k) {
            if (inUse(k) && bet[k] == char('0' + g_digit)) {
                ++n;
            }
        }
        return n;
    }

#ifndef SAMPLE_OLD_KIND
    int digitOf(unsigned char value)
    {
#ifdef SAMPLE_NO_BCHIPF
        return value;
#else
        switch (value) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 8:
            return 3;
        default:
            return 9;
        }
#endif
    }

    // The count from the form that the host handed over before the test.
    int countHanded()
    {
        int n = 0;
        for (int k = 0; k < Matches; ++k) {
            if (inUse(k) && digitOf(g_bet[k]) == g_digit) {
                ++n;
            }
        }
        return n;
    }

    // 0 or 1 error; 100 when the host did not hand over the bet it asks about.
    int judge(const char* bet, int& count)
    {
        if (g_settings == "throw") {
            throw std::runtime_error("sample failure");
        }
        count = countText(bet);
        if (!g_haveBet || countHanded() != count) {
            return 100;
        }
        return (count >= g_min && count <= g_max) ? 0 : 1;
    }
#endif

    const char* caption()
    {
        switch (g_digit) {
        case 3:
            return "\xca\xa4\xb3\xa1\xca\xfd"; // 胜场数
        case 1:
            return "\xc6\xbd\xb3\xa1\xca\xfd"; // 平场数
        default:
            return "\xb8\xba\xb3\xa1\xca\xfd"; // 负场数
        }
    }

#ifdef SAMPLE_WINDOW
    // The statistic of the host's filter assistant that counts an outcome, in GBK.
    const char* const CommonFilter = "\xb3\xa3\xd3\xc3\xb9\xfd\xc2\xcb"; // 常用过滤

    // Texts of the window are made afresh rather than kept in the library: the host may still hold a
    // copy of one after it has unloaded the library.
    QString text(const char* utf8)
    {
        return QString::fromUtf8(utf8);
    }

    const char* captionOf(int digit)
    {
        const int saved = g_digit;
        g_digit = digit;
        const char* text = caption();
        g_digit = saved;
        return text;
    }

    // The settings window, over the host's window. True when the player confirmed; the settings are
    // then the ones chosen.
    bool editSettings(LtFltWindow parent)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            return false;
        }
        QDialog dialog(parent ? QWidget::find(WId(parent)) : nullptr);
        dialog.setObjectName(text("frmSampleFilter"));
        dialog.setWindowTitle(text("样例过滤"));
        dialog.setMinimumWidth(320);

        auto* outcome = new QComboBox(&dialog);
        outcome->setObjectName(text("cbxOutcome"));
        outcome->addItem(text("胜场数"), 3);
        outcome->addItem(text("平场数"), 1);
        outcome->addItem(text("负场数"), 0);
        auto* min = new QSpinBox(&dialog);
        min->setObjectName(text("spnMin"));
        auto* max = new QSpinBox(&dialog);
        max->setObjectName(text("spnMax"));
        min->setRange(0, Matches);
        max->setRange(0, Matches);
        if (g_digit >= 0) {
            outcome->setCurrentIndex(outcome->findData(g_digit));
            min->setValue(g_min);
            max->setValue(g_max);
        } else {
            max->setValue(Matches);
        }
        // The range stays a range.
        QObject::connect(min, &QSpinBox::valueChanged, max, [max](int value) {
            if (max->value() < value) {
                max->setValue(value);
            }
        });
        QObject::connect(max, &QSpinBox::valueChanged, min, [min](int value) {
            if (min->value() > value) {
                min->setValue(value);
            }
        });

        auto* assistant = new QPushButton(text("过滤助手"), &dialog);
        assistant->setObjectName(text("btnAssistant"));
        assistant->setToolTip(text("按历史开奖统计所选场数的范围"));
        assistant->setEnabled(g_stat != nullptr);
        QObject::connect(assistant, &QPushButton::clicked, &dialog, [outcome, min, max] {
            const char* range = g_stat(CommonFilter, captionOf(outcome->currentData().toInt()), 0);
            note(std::string("Stat=") + (range ? range : "(null)"));
            // "min~max"; nothing when the player cancelled.
            const QStringList parts = QString::fromLatin1(range ? range : "").split(u'~');
            bool lowOk = false;
            bool highOk = false;
            const int low = parts.value(0).toInt(&lowOk);
            const int high = parts.value(1).toInt(&highOk);
            if (parts.size() == 2 && lowOk && highOk && low >= 0 && low <= high && high <= Matches) {
                max->setValue(high);
                min->setValue(low);
            }
        });

        auto* hint = new QLabel(text("所选场次中该赛果的场数在范围之内的投注保留。"), &dialog);
        hint->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(text("确 定"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(text("btnOK"));
        ok->setDefault(true);
        buttons->addButton(text("取 消"), QDialogButtonBox::RejectRole)->setObjectName(text("btnCancel"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

        auto* layout = new QGridLayout(&dialog);
        layout->addWidget(new QLabel(text("赛果："), &dialog), 0, 0);
        layout->addWidget(outcome, 0, 1, 1, 3);
        layout->addWidget(new QLabel(text("场数："), &dialog), 1, 0);
        layout->addWidget(min, 1, 1);
        layout->addWidget(new QLabel(text("至"), &dialog), 1, 2);
        layout->addWidget(max, 1, 3);
        layout->addWidget(assistant, 0, 4, 2, 1);
        layout->addWidget(hint, 2, 0, 1, 5);
        layout->addWidget(buttons, 3, 0, 1, 5);

        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        g_settings = std::to_string(outcome->currentData().toInt()) + ':' + std::to_string(min->value()) + '-' +
                     std::to_string(max->value());
        parseSettings();
        return true;
    }

    int open(LtFltWindow parent)
    {
        if (!g_scripted) {
            return editSettings(parent) ? 1 : 0;
        }
        if (g_stat) {
            const char* range = g_stat(CommonFilter, caption(), 0);
            note(std::string("Stat=") + (range ? range : "(null)"));
        }
        if (g_openAccept) {
            g_settings = g_openSettings;
            parseSettings();
        }
        return g_openAccept;
    }
#endif

} // namespace

extern "C" {

LTFLT_EXPORT const char* GetFilterName(void)
{
    // Short enough for its row of the filter pane.
    return "\xd1\xf9\xc0\xfd\xb9\xfd\xc2\xcb"; // 样例过滤
}

LTFLT_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

LTFLT_EXPORT const char* GetAuthor(void)
{
    return "\xc0\xbd\xcd\xbe"; // 澜途
}

LTFLT_EXPORT const char* GetFilterStr(void)
{
    note("GetFilterStr");
    return g_settings.c_str();
}

LTFLT_EXPORT void SetFilterStr(const char* settings)
{
    g_settings = settings ? settings : "";
    note("SetFilterStr(" + g_settings + ")");
    parseSettings();
}

#ifndef SAMPLE_OLD_KIND

LTFLT_EXPORT int FltExecute(const char* bet)
{
    int count = 0;
    return judge(bet, count);
}

LTFLT_EXPORT void FltDebug(LtFltDebugResult* result, const char* bet, int showAll)
{
    int count = 0;
    const int errors = judge(bet, count);
    result->AddItem(result->host, caption(), std::to_string(count).c_str(), errors);
    if (showAll) {
        // 场数范围：
        result->SetText(result->host, ("\xb3\xa1\xca\xfd\xb7\xb6\xce\xa7\xa3\xba" + g_settings).c_str());
    }
    result->Errors = errors;
    result->SupErrors = 0;
}

#ifndef SAMPLE_NO_BCHIPF
LTFLT_EXPORT int FltOpen(LtFltWindow parent)
{
    note("FltOpen(" + std::string(parent ? "parent" : "none") + ")");
    return open(parent);
}

LTFLT_EXPORT void FltSetBChipF(const unsigned char* line)
{
    std::memcpy(g_bet, line, Matches);
    g_haveBet = true;
}
#endif

LTFLT_EXPORT void FltSetBChipD(const unsigned char* bet)
{
    std::memcpy(g_bet, bet, Matches);
    g_haveBet = true;
}

LTFLT_EXPORT int FltPrepare(void)
{
    note("FltPrepare");
    return g_digit >= 0 || g_settings == "throw";
}

LTFLT_EXPORT void FltSetTeamVs(const char* fixtures)
{
    const std::string all = fixtures ? fixtures : "";
    note("FltSetTeamVs(" + all.substr(0, all.find('\r')) + ")");
}

LTFLT_EXPORT void SetFltStatFunc(LtFltStatFunc callback)
{
    note("SetFltStatFunc");
    g_stat = callback;
}

LTFLT_EXPORT void SetZc9Selected(const char* matchMask)
{
    g_mask = matchMask ? matchMask : "";
    note("SetZc9Selected(" + g_mask + ")");
}

// Never used while FltExecute exists.
LTFLT_EXPORT int ZcExecute(const char*)
{
    return 77;
}

#else

LTFLT_EXPORT int ZcExecute(const char* bet)
{
    const int count = countText(bet);
    return (count >= g_min && count <= g_max) ? 0 : 1;
}

LTFLT_EXPORT const char* ZcDebug(const char* bet, int)
{
    g_text = std::string(caption()) + "=" + std::to_string(countText(bet));
    return g_text.c_str();
}

LTFLT_EXPORT int ZcOpen(LtFltWindow parent)
{
    note("ZcOpen(" + std::string(parent ? "parent" : "none") + ")");
    return open(parent);
}

LTFLT_EXPORT int ZcPrepare(void)
{
    note("ZcPrepare");
    return g_digit >= 0;
}

#endif

LTFLT_EXPORT const char* SampleCallLog(void)
{
    return g_log.c_str();
}

LTFLT_EXPORT void SampleClearLog(void)
{
    g_log.clear();
}

LTFLT_EXPORT void SampleSetOpenAnswer(int accept, const char* settings)
{
    g_scripted = true;
    g_openAccept = accept;
    g_openSettings = settings ? settings : "";
}

} // extern "C"
