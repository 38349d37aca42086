/*
 * Keeps the outcome counts of up to 14 matches and draws them as percentage bars. SetCounts, Clear
 * and a real change in SetStacked alter the stored state and then call rebuild, which throws the
 * old series away and makes new ones. Each bar height comes from Value, so a caller asking Value
 * gets the number that was handed to the chart.
 */
#include "ui/shell/OutcomeChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPercentBarSeries>
#include <QValueAxis>

#include "ui/common/BaseForm.h"

TOutcomeChart::TOutcomeChart(QWidget* parent)
    : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    chart()->setFont(TfrmBase::standardFont());
    chart()->legend()->setFont(TfrmBase::standardFont());
    setMinimumSize(360, 220);
    // The axes stay; only the series are made anew.
    m_axisX = new QBarCategoryAxis(this);
    m_axisX->setLabelsFont(TfrmBase::standardFont());
    m_axisY = new QValueAxis(this);
    m_axisY->setRange(0, 100);
    m_axisY->setLabelFormat(QStringLiteral("%d%%"));
    m_axisY->setLabelsFont(TfrmBase::standardFont());
    chart()->addAxis(m_axisX, Qt::AlignBottom);
    chart()->addAxis(m_axisY, Qt::AlignLeft);
    chart()->legend()->setVisible(true);
    rebuild();
}

TOutcomeChart::~TOutcomeChart() = default;

void TOutcomeChart::SetCounts(const TOutcomeCounts& counts, int64_t total, int matchCount)
{
    m_counts = counts;
    m_total = total;
    // The limit keeps match - 1 within 0 to 13 when Value indexes the counts.
    m_matches = std::clamp(matchCount, 0, 14);
    rebuild();
}

void TOutcomeChart::Clear()
{
    m_counts = {};
    m_total = 0;
    m_matches = 0;
    rebuild();
}

void TOutcomeChart::SetStacked(bool stacked)
{
    if (m_stacked != stacked) {
        m_stacked = stacked;
        rebuild();
    }
}

int TOutcomeChart::Value(int match, int digit) const
{
    // Digit 2 passes this test although it is no drawn outcome; rebuild asks only for 0, 1 and 3.
    if (match < 1 || match > m_matches || digit < 0 || digit > 3) {
        return 0;
    }
    return TResultAdjust::Shares(m_counts[size_t(match - 1)], m_total)[size_t(digit)];
}

void TOutcomeChart::rebuild()
{
    QChart* c = chart();
    // The chart deletes the series it removes, so no pointer to one may be kept across a rebuild.
    c->removeAllSeries();
    QAbstractBarSeries* series = m_stacked ? static_cast<QAbstractBarSeries*>(new QPercentBarSeries)
                                           : static_cast<QAbstractBarSeries*>(new QBarSeries);
    const struct
    {
        int digit;
        QColor color;
    } outcomes[] = {{0, QColor(0x2f, 0x6f, 0xc0)}, {1, QColor(0x3c, 0xa0, 0x50)}, {3, QColor(0xd0, 0x40, 0x30)}};
    QStringList categories;
    for (int q = 1; q <= m_matches; ++q) {
        categories << QString::number(q);
    }
    for (const auto& o : outcomes) {
        auto* set = new QBarSet(QString::number(o.digit));
        set->setColor(o.color);
        for (int q = 1; q <= m_matches; ++q) {
            *set << Value(q, o.digit);
        }
        series->append(set);
    }
    // The chart takes ownership here. A series can be attached only to axes of the chart it
    // already belongs to, so attachAxis has to come after this call.
    c->addSeries(series);
    m_axisX->setCategories(categories);
    series->attachAxis(m_axisX);
    series->attachAxis(m_axisY);
}
