/*
 * Edits a condition made of one of three items and a range of counts. kind() turns the radio
 * buttons into a number that feeds both ItemCode() and PairRanges(), so the code and the ranges
 * name the same item. ShowRanges() goes the other way, from a code and a range text back to the
 * controls, and TakeAssistRange() writes into the same two boxes.
 */
#include "ui/filters/FltMtSameHitForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "filters/kinds/MtSameHitFlt.h"
#include "ui/filters/FilterEditors.h"

template <> bool EditKind<TMtSameHitFlt>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltMtSameHit>(filter, parent);
}

TfrmFltMtSameHit::TfrmFltMtSameHit(QWidget* parent)
    : TfrmMediaPairBase(TPairKind::SameHit, parent)
{
    setObjectName(QStringLiteral("frmFltMtSameHit"));
    setWindowTitle(QStringLiteral("媒体同对同错过滤"));
    SetHelpContext(30101);
    auto* items = new QHBoxLayout;
    m_rdbSameHit = new QRadioButton(QStringLiteral("同对"), FilterPage());
    m_rdbSameHit->setObjectName(QStringLiteral("rdbSameHit"));
    m_rdbSameHit->setChecked(true);
    m_rdbSameErr = new QRadioButton(QStringLiteral("同错"), FilterPage());
    m_rdbSameErr->setObjectName(QStringLiteral("rdbSameErr"));
    m_rdbSameAll = new QRadioButton(QStringLiteral("同对+同错场次数"), FilterPage());
    m_rdbSameAll->setObjectName(QStringLiteral("rdbSameAll"));
    for (QRadioButton* r : {m_rdbSameHit, m_rdbSameErr, m_rdbSameAll}) {
        items->addWidget(r);
    }
    items->addStretch(1);
    RangeLayout()->addWidget(new QLabel(QStringLiteral("过滤项目："), FilterPage()), 0, 0);
    RangeLayout()->addLayout(items, 0, 1, 1, 4);
    m_cbxMin = rangeCombo("cbxMin", 0, 14, 0, FilterPage());
    m_cbxMax = rangeCombo("cbxMax", 0, 14, 14, FilterPage());
    RangeLayout()->addWidget(new QLabel(QStringLiteral("保留范围："), FilterPage()), 1, 0);
    RangeLayout()->addWidget(m_cbxMin, 1, 1);
    RangeLayout()->addWidget(new QLabel(QStringLiteral("~"), FilterPage()), 1, 2);
    RangeLayout()->addWidget(m_cbxMax, 1, 3);
    RangeLayout()->setColumnStretch(4, 1);
}

TfrmFltMtSameHit::~TfrmFltMtSameHit() = default;

std::unique_ptr<TFilter> TfrmFltMtSameHit::NewFilter() const
{
    return std::make_unique<TMtSameHitFlt>();
}

// Gives 1 for m_rdbSameErr, 2 for m_rdbSameAll and 0 otherwise. ShowRanges reads KindOfCode with
// the same numbers, so both must change together.
int TfrmFltMtSameHit::kind() const
{
    return m_rdbSameErr->isChecked() ? 1 : m_rdbSameAll->isChecked() ? 2 : 0;
}

QString TfrmFltMtSameHit::ItemCode() const
{
    return TMediaPairLines::SameHitCode(kind());
}

TPairRanges TfrmFltMtSameHit::PairRanges() const
{
    TPairRanges r;
    r.Min = m_cbxMin->currentText().toInt();
    r.Max = m_cbxMax->currentText().toInt();
    r.SameHitKind = kind();
    return r;
}

void TfrmFltMtSameHit::ShowRanges(QStringView code, QStringView ranges)
{
    // The default comes first, so a code whose kind is neither 1 nor 2 ends on m_rdbSameHit and
    // not on the previous choice.
    m_rdbSameHit->setChecked(true);
    const int k = TMtSameHitFlt::KindOfCode(code);
    if (k == 1) {
        m_rdbSameErr->setChecked(true);
    } else if (k == 2) {
        m_rdbSameAll->setChecked(true);
    }
    // "3~8" has its "~" at 1, so the boxes are given "3" and "8". A text without "~" leaves both
    // boxes as they were.
    const qsizetype t = ranges.indexOf(u'~');
    if (t >= 0) {
        selectText(m_cbxMin, ranges.left(t));
        selectText(m_cbxMax, ranges.mid(t + 1, 10));
    }
}

void TfrmFltMtSameHit::TakeAssistRange(int min, int max)
{
    selectText(m_cbxMin, QString::number(min));
    selectText(m_cbxMax, QString::number(max));
}

QString TfrmFltMtSameHit::AssistPrefix() const
{
    return ItemCode() + u':';
}

QString TfrmFltMtSameHit::ProposedTemplateName() const
{
    return QStringLiteral("媒体同对同错模板");
}
