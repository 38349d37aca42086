/*
 * Edits the difference of two media's hits, A minus B, as a range and a tolerance range. Four
 * lists hold the bounds: PairRanges hands their values out as numbers and ShowRanges sets them
 * from a line's text. TakeAssistRange takes a given range and derives the tolerance from it.
 */
#include "ui/filters/FltSupMCompForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "filters/kinds/SupMCompFlt.h"
#include "ui/filters/FilterEditors.h"

template <> bool EditKind<TSupMCompFlt>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltSupMComp>(filter, parent);
}

TfrmFltSupMComp::TfrmFltSupMComp(QWidget* parent)
    : TfrmMediaPairBase(TPairKind::Compare, parent)
{
    setObjectName(QStringLiteral("frmFltSupMComp"));
    setWindowTitle(QStringLiteral("超级媒体对比过滤"));
    SetHelpContext(473);
    // With hits from 0 to 14 on either side the difference runs from 0-14 = -14 to 14-0 = 14. The
    // tolerance starts at -4~4, two wider on both sides than the range's -2~2.
    m_cbxMin = rangeCombo("cbxMin", -14, 14, -2, FilterPage());
    m_cbxMax = rangeCombo("cbxMax", -14, 14, 2, FilterPage());
    m_cbxErrMin = rangeCombo("cbxErrMin", -14, 14, -4, FilterPage());
    m_cbxErrMax = rangeCombo("cbxErrMax", -14, 14, 4, FilterPage());
    RangeLayout()->addWidget(new QLabel(QStringLiteral("媒体A-B 命中场次差范围："), FilterPage()), 0, 0);
    RangeLayout()->addWidget(m_cbxMin, 0, 1);
    RangeLayout()->addWidget(new QLabel(QStringLiteral("~"), FilterPage()), 0, 2);
    RangeLayout()->addWidget(m_cbxMax, 0, 3);
    RangeLayout()->addWidget(new QLabel(QStringLiteral("媒体A-B 命中场次差容错范围："), FilterPage()), 1, 0);
    RangeLayout()->addWidget(m_cbxErrMin, 1, 1);
    RangeLayout()->addWidget(new QLabel(QStringLiteral("~"), FilterPage()), 1, 2);
    RangeLayout()->addWidget(m_cbxErrMax, 1, 3);
    RangeLayout()->setColumnStretch(4, 1);
    ErrBoundButton()->show();
    ShowSuperTolerance(true);
}

TfrmFltSupMComp::~TfrmFltSupMComp() = default;

std::unique_ptr<TFilter> TfrmFltSupMComp::NewFilter() const
{
    return std::make_unique<TSupMCompFlt>();
}

// The limits are the same for any line, so the line is not looked at.
void TfrmFltSupMComp::GetBoundLimits(const QString&, int& lo, int& hi) const
{
    lo = -14;
    hi = 14;
}

TPairRanges TfrmFltSupMComp::PairRanges() const
{
    TPairRanges r;
    r.Min = m_cbxMin->currentText().toInt();
    r.Max = m_cbxMax->currentText().toInt();
    r.ErrMin = m_cbxErrMin->currentText().toInt();
    r.ErrMax = m_cbxErrMax->currentText().toInt();
    return r;
}

void TfrmFltSupMComp::ShowRanges(QStringView, QStringView ranges)
{
    // In "-2~2|-4~4" the bar is at 4, leaving "-2~2" as range and "-4~4" as tolerance. Without a
    // bar the tolerance is empty, has no "~", and its two lists stay as they were.
    const qsizetype bar = ranges.indexOf(u'|');
    const QStringView range = bar < 0 ? ranges : ranges.left(bar);
    const QStringView tol = bar < 0 ? QStringView() : ranges.mid(bar + 1);
    const auto show = [](QStringView r, QComboBox* min, QComboBox* max) {
        const qsizetype t = r.indexOf(u'~');
        if (t >= 0) {
            selectText(min, r.left(t));
            selectText(max, r.mid(t + 1, 10));
        }
    };
    show(range, m_cbxMin, m_cbxMax);
    show(tol, m_cbxErrMin, m_cbxErrMax);
}

void TfrmFltSupMComp::TakeAssistRange(int min, int max)
{
    // A bound the lists do not hold ends the step before the tolerance is changed.
    if (!selectText(m_cbxMin, QString::number(min)) || !selectText(m_cbxMax, QString::number(max))) {
        return;
    }
    // The four lists hold the same numbers in the same order, so two positions are a difference of
    // two. A minimum of -3 is at 11 and gives position 9, which is -5; at the ends the position
    // stops at the first or last entry.
    m_cbxErrMin->setCurrentIndex(std::max(m_cbxMin->currentIndex() - 2, 0));
    m_cbxErrMax->setCurrentIndex(std::min(m_cbxMax->currentIndex() + 2, m_cbxErrMax->count() - 1));
}
