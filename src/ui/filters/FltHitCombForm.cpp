/*
 * Edits a filter whose condition is a single text made of chips and ticked hit counts. The list
 * widget is the only store of the chips, and the button handlers fill, thin out, load and save it
 * directly. GetConditionText joins chips and counts, and SetConditionText takes the same text
 * apart, so the two must agree on the separators. ValidateInput and GetConditionText both need a
 * chip and a count, while GetAssistItem needs only a chip.
 */
#include "ui/filters/FltHitCombForm.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "filters/kinds/HitCombFilter.h"
#include "ui/common/FileFilters.h"
#include "ui/common/FormButtons.h"
#include "ui/common/InputForm.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FltShotAvgForm.h"

namespace {

    const QString NoChip = QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！");
    const QString NoValue = QStringLiteral("对不起，请至少选择一个以上保留值！");

    using FormButtons::button;

} // namespace

TfrmFltHitComb::TfrmFltHitComb(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltHitComb"));
    setWindowTitle(QStringLiteral("命中组合过滤"));
    SetHelpContext(31022);
    resize(760, 560);

    auto* chips = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("媒体推荐投注："), FilterPage()));
    m_lstMT = new QListWidget(FilterPage());
    m_lstMT->setObjectName(QStringLiteral("lstMT"));
    m_lstMT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_lstMT, 1);
    m_lblMTInfo = new QLabel(FilterPage());
    m_lblMTInfo->setObjectName(QStringLiteral("lblMTInfo"));
    left->addWidget(m_lblMTInfo);
    chips->addLayout(left, 1);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 20, 0, 0);
    // Each entry ties a caption and an object name to its handler through a member pointer, so a
    // further button needs only another entry.
    const struct
    {
        const char16_t* text;
        const char* name;
        void (TfrmFltHitComb::*click)();
    } buttons[] = {
        {u"录入", "btnInput1", &TfrmFltHitComb::btnInputClick},
        {u"删除", "btnDeleteChip", &TfrmFltHitComb::btnDeleteChipClick},
        {u"清空", "btnClearChip", &TfrmFltHitComb::btnClearChipClick},
        {u"导入", "btnLoadChip", &TfrmFltHitComb::btnLoadChipClick},
        {u"导出", "btnSaveChip", &TfrmFltHitComb::btnSaveChipClick},
    };
    for (const auto& b : buttons) {
        QPushButton* w = button(QString::fromUtf16(b.text), b.name, FilterPage());
        column->addWidget(w);
        connect(w, &QPushButton::clicked, this, b.click);
    }
    column->addStretch(1);
    chips->addLayout(column);
    FilterLayout()->addLayout(chips, 1);
    // This signal reports a change of the current row only. Adding chips, or deleting one below
    // the current row, changes the count without it, which is why the handlers that change the
    // list also call updateCounter themselves.
    connect(m_lstMT, &QListWidget::currentRowChanged, this, &TfrmFltHitComb::updateCounter);

    FilterLayout()->addWidget(
        new QLabel(QStringLiteral("在全部媒体投注集中至少存在一个媒体投注与之匹配"), FilterPage()));
    auto* group = new QGroupBox(FilterPage());
    group->setObjectName(QStringLiteral("chkgrpVal"));
    auto* grid = new QGridLayout(group);
    for (int v = 0; v < ValueCount; ++v) {
        auto* box = new QCheckBox(QString::number(v), group);
        box->setObjectName(QStringLiteral("chkVal%1").arg(v));
        // Eight boxes fill a row: 7 goes to row 0, column 7, and 8 starts row 1 at column 0.
        grid->addWidget(box, v / 8, v % 8);
        m_chkVal[size_t(v)] = box;
    }
    FilterLayout()->addWidget(group);
    FilterLayout()->addWidget(new QLabel(QStringLiteral("个号码的投注结果将被保留。"), FilterPage()));

    // A bet can miss at most all 15 counts.
    for (const char* name : {"edtCanErr1", "edtCanErr2"}) {
        // These spin boxes are not created in this constructor, so they are looked up by object
        // name; one that is not found is skipped.
        if (auto* spin = findChild<QSpinBox*>(QLatin1StringView(name))) {
            spin->setRange(0, 15);
        }
    }
    ShowSimulationPage(true);
    updateCounter();
}

TfrmFltHitComb::~TfrmFltHitComb() = default;

std::unique_ptr<TFilter> TfrmFltHitComb::NewFilter() const
{
    return std::make_unique<THitCombFilter>();
}

void TfrmFltHitComb::updateCounter()
{
    // Without a current row currentRow() is -1, so five chips show "0/5"; with the third one
    // current the label reads "3/5".
    m_lblMTInfo->setText(QStringLiteral("%1/%2").arg(m_lstMT->currentRow() + 1).arg(m_lstMT->count()));
}

QString TfrmFltHitComb::CheckedValues(bool warn) const
{
    QStringList values;
    for (const QCheckBox* box : m_chkVal) {
        // isEnabled() is also false while a parent widget is disabled, so a disabled group yields
        // no count, whatever is ticked.
        if (box->isChecked() && box->isEnabled()) {
            values.append(box->text().trimmed());
        }
    }
    if (values.isEmpty() && warn) {
        // The cast only gives the message box a parent window. The method has to be const because
        // the const override GetConditionText calls it.
        TShareFunc::WarningBox(NoValue, const_cast<TfrmFltHitComb*>(this));
    }
    return values.join(u',');
}

void TfrmFltHitComb::SetCheckedValues(const QString& values)
{
    // Commas around the whole list and around each number make only whole numbers match: "12" does
    // not tick 1 or 2. A blank after a comma would prevent the match, so "1, 2" ticks 1 alone;
    // CheckedValues writes no blanks.
    const QString list = u',' + values + u',';
    for (QCheckBox* box : m_chkVal) {
        box->setChecked(list.contains(u',' + box->text().trimmed() + u','));
    }
}

QString TfrmFltHitComb::GetConditionText() const
{
    if (m_lstMT->count() == 0) {
        TShareFunc::WarningBox(NoChip, const_cast<TfrmFltHitComb*>(this));
        return QString();
    }
    // The counts are read only after the chip test has passed, so one call shows at most one
    // warning.
    const QString values = CheckedValues(true);
    if (values.isEmpty()) {
        return QString();
    }
    QString text;
    for (int i = 0; i < m_lstMT->count(); ++i) {
        // The last chip gets the separator too: chips A and B with counts 2 and 3 give "A| B|
        // :2,3".
        text += m_lstMT->item(i)->text() + QStringLiteral("| ");
    }
    return text + u':' + values;
}

void TfrmFltHitComb::SetConditionText(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2) {
        return;
    }
    m_lstMT->clear();
    // For "A| B| :2,3" the splitter receives "A| B|", with the blank before the colon trimmed off.
    m_lstMT->addItems(THitCombFilter::SplitChips(QStringView(text).left(colon).trimmed()));
    // The limit of 500 characters leaves ample room, as all the counts from 0 to 14 joined by
    // commas take 34.
    SetCheckedValues(text.mid(colon + 1, 500).trimmed());
    updateCounter();
}

QString TfrmFltHitComb::GetAssistItem() const
{
    QStringList chips;
    for (int i = 0; i < m_lstMT->count(); ++i) {
        chips.append(m_lstMT->item(i)->text());
    }
    if (chips.isEmpty()) {
        TShareFunc::WarningBox(NoChip, const_cast<TfrmFltHitComb*>(this));
    }
    return chips.join(QStringLiteral("\r\n")).trimmed();
}

bool TfrmFltHitComb::ValidateInput()
{
    if (m_lstMT->count() == 0) {
        TShareFunc::WarningBox(NoChip, this);
        return false;
    }
    // CheckedValues shows the warning itself, so a false result has already been explained to the
    // user.
    return !CheckedValues(true).isEmpty();
}

void TfrmFltHitComb::btnInputClick()
{
    TfrmInput input(this);
    input.setWindowTitle(QStringLiteral("输入投注"));
    input.SetBetText(QString());
    input.exec();
    if (input.Cancelled()) {
        return;
    }
    const QString chip = input.GetBetText();
    // A text the hit count cannot read would count no hit at its matches.
    const QString error = chip.isEmpty() ? QStringLiteral("没有输入投注结果。") : TAChipFunc::CheckText(chip, 0);
    if (!error.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，所输入的投注结果错误，请重新输入！\r\n\r\n") + error, this);
        return;
    }
    m_lstMT->addItem(chip);
    m_lstMT->setCurrentRow(m_lstMT->count() - 1);
    updateCounter();
}

void TfrmFltHitComb::btnDeleteChipClick()
{
    const QList<QListWidgetItem*> items = m_lstMT->selectedItems();
    // The loop runs over a separate list of pointers and asks for each row anew, because every
    // removal shifts the rows below it. takeItem gives up ownership of the item, hence the delete.
    for (QListWidgetItem* item : items) {
        delete m_lstMT->takeItem(m_lstMT->row(item));
    }
    updateCounter();
}

void TfrmFltHitComb::btnClearChipClick()
{
    m_lstMT->clear();
    updateCounter();
}

void TfrmFltHitComb::btnLoadChipClick()
{
    const QString file = SelectOpenFile(FileFilters::betFiles(), TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    // The file is read into a local list first, so a failed read leaves the chips on the form
    // untouched.
    QStringList chips;
    QString error;
    if (!TfrmFltShotAvg::ReadBetFile(file, chips, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") + error, this);
        return;
    }
    // The question comes only after a successful read and only when there are chips to lose. If
    // the answer is not to clear, the loaded chips are added behind the present ones.
    if (m_lstMT->count() > 0 && AskClearBeforeImport(this)) {
        m_lstMT->clear();
    }
    m_lstMT->addItems(chips);
    updateCounter();
}

void TfrmFltHitComb::btnSaveChipClick()
{
    if (m_lstMT->count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，媒体投注为空，保存失败！"), this);
        return;
    }
    const QString file = SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        QStringLiteral("投注结果.txt"),
                                        QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QByteArray text;
    for (int i = 0; i < m_lstMT->count(); ++i) {
        text += m_lstMT->item(i)->text().toUtf8() + "\r\n";
    }
    QSaveFile out(file);
    // The chain stops at the first failure, so commit() is not reached after a short write.
    // QSaveFile replaces the target only on commit, which keeps an existing file intact when
    // saving fails. The size compared is in UTF-8 bytes, not characters.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，保存文件失败！\r\n") + out.errorString(), this);
    }
}

template <> bool EditKind<THitCombFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltHitComb>(filter, parent);
}
