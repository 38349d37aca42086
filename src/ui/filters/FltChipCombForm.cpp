/*
 * Edits a condition of up to four parts, each a check box with a list of values. The constructor
 * fills m_parts from a local table, and the other methods work by looping over that array.
 * GetConditionText writes the checked parts and SetConditionText restores them by key, so the keys
 * and the list labels together form the stored text.
 */
#include "ui/filters/FltChipCombForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "filters/kinds/ChipCombFilter.h"
#include "ui/filters/FilterEditors.h"

TfrmFltChipComb::TfrmFltChipComb(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltChipComb"));
    setWindowTitle(QStringLiteral("单注组合特征过滤"));
    SetHelpContext(458);
    resize(620, 420);

    // These labels are written into the condition text and searched for when it is read, so
    // rewording one changes the format.
    const QStringList relations = {QStringLiteral("大于"),
                                   QStringLiteral("大于等于"),
                                   QStringLiteral("小于"),
                                   QStringLiteral("小于等于"),
                                   QStringLiteral("等于"),
                                   QStringLiteral("不等于")};
    // The key goes into the condition text, the name into the object names, and the two texts
    // stand on either side of the list.
    const struct
    {
        const char* key;
        const char* name;
        const char16_t* before;
        const char16_t* after;
    } rows[] = {
        {"SUM", "SumOdd", u"删除积分和为", u"的投注结果"},
        {"C3C0", "Count30", u"删除胜（3）场数", u"负（0）场数的投注结果"},
        {"C3C1", "Count31", u"删除胜（3）场数", u"平（1）场数的投注结果"},
        {"C1C0", "Count10", u"删除平（1）场数", u"负（0）场数的投注结果"},
    };
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(14);
    // Bounded by m_parts, so the table needs at least as many rows as that array has elements.
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const QString name = QString::fromLatin1(rows[i].name);
        auto* check = new QCheckBox(QString::fromUtf16(rows[i].before), FilterPage());
        check->setObjectName(QStringLiteral("chk") + name);
        auto* values = new QComboBox(FilterPage());
        values->setObjectName(QStringLiteral("cbx") + name);
        // Only the first row chooses a parity; the others compare two counts.
        values->addItems(i == 0 ? QStringList{QStringLiteral("奇数"), QStringLiteral("偶数")} : relations);
        values->setCurrentIndex(0);
        grid->addWidget(check, int(i), 0);
        grid->addWidget(values, int(i), 1);
        grid->addWidget(new QLabel(QString::fromUtf16(rows[i].after), FilterPage()), int(i), 2);
        m_parts[i] = {QString::fromLatin1(rows[i].key), check, values};
    }
    grid->setColumnStretch(3, 1);
    FilterLayout()->addLayout(grid);
    FilterLayout()->addStretch(1);
    ShowSimulationPage(true);
}

TfrmFltChipComb::~TfrmFltChipComb() = default;

std::unique_ptr<TFilter> TfrmFltChipComb::NewFilter() const
{
    return std::make_unique<TChipCombFilter>();
}

// With the first two boxes checked and their first values chosen the text is "SUM:奇数;C3C0:大于;".
// With no box checked it is empty.
QString TfrmFltChipComb::GetConditionText() const
{
    QString text;
    for (const TPart& p : m_parts) {
        if (p.check->isChecked()) {
            text += p.key + u':' + p.values->currentText() + u';';
        }
    }
    return text;
}

void TfrmFltChipComb::SetAllChecks(bool checked)
{
    for (const TPart& p : m_parts) {
        p.check->setChecked(checked);
    }
}

// Parts may be separated by semicolons or line breaks. All boxes are cleared first, so a part
// absent from the text ends up unchecked, though its list keeps its value. If a key occurs twice,
// the later value wins.
void TfrmFltChipComb::SetConditionText(const QString& text)
{
    QString lines = text;
    lines.replace(u';', u'\n');
    SetAllChecks(false);
    for (const QString& raw : lines.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(u':');
        // Also skips the empty piece that follows the final semicolon.
        if (colon < 0) {
            continue;
        }
        const QString key = line.left(colon);
        for (const TPart& p : m_parts) {
            if (p.key == key) {
                p.check->setChecked(true);
                // findText gives -1 for an unknown label, which leaves the list with no selection.
                p.values->setCurrentIndex(p.values->findText(line.mid(colon + 1)));
            }
        }
    }
}

template <> bool EditKind<TChipCombFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltChipComb>(filter, parent);
}
