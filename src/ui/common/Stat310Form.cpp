#include "ui/common/Stat310Form.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "data/MediaFunc.h"
#include "engine/base/ShareFunc.h"

namespace {

    constexpr std::array<int, 3> Digits = {0, 1, 3};

    QLabel* pickLabel(const char* name, QWidget* parent)
    {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1StringView(name));
        l->setMinimumWidth(150);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    }

} // namespace

TfrmStat310::TfrmStat310(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmStat310"));
    setWindowTitle(QStringLiteral("复式310统计"));
    resize(860, 520);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("号码推荐比例图"));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* series = new QBarSeries(chart);
    const QColor colours[3] = {QColor(Qt::yellow), QColor(0x40, 0x80, 0xC0), QColor(0xE0, 0x40, 0x40)};
    for (size_t j = 0; j < 3; ++j) {
        m_sets[j] = new QBarSet(QStringLiteral(" %1 ").arg(Digits[j]), series);
        m_sets[j]->setColor(colours[j]);
        m_sets[j]->setBorderColor(Qt::darkGray);
        series->append(m_sets[j]);
    }
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis(chart);
    for (int k = 1; k <= CurLotDef::MatchCount; ++k) {
        axisX->append(QString::number(k));
    }
    auto* axisY = new QValueAxis(chart);
    axisY->setRange(0, 100);
    axisY->setLabelFormat(QStringLiteral("%d%%"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignRight);

    m_chartCode = new QChartView(chart, this);
    m_chartCode->setObjectName(QStringLiteral("chartCode"));
    m_chartCode->setRenderHint(QPainter::Antialiasing);
    m_chartCode->setMinimumHeight(300);

    auto* summary = new QGroupBox(QStringLiteral("统计汇总情况"), this);
    summary->setObjectName(QStringLiteral("grpSummary"));
    auto* grid = new QGridLayout(summary);
    m_lbl310First = pickLabel("lbl310First", summary);
    m_lbl310Second = pickLabel("lbl310Second", summary);
    m_lbl310Third = pickLabel("lbl310Third", summary);
    grid->addWidget(new QLabel(QStringLiteral("第一媒体推荐："), summary), 0, 0);
    grid->addWidget(m_lbl310First, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("第二媒体推荐："), summary), 0, 2);
    grid->addWidget(m_lbl310Second, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("第三媒体推荐："), summary), 0, 4);
    grid->addWidget(m_lbl310Third, 0, 5);
    grid->setColumnStretch(6, 1);
    auto* btnReturn310 = new QPushButton(QStringLiteral("返回结果"), summary);
    btnReturn310->setObjectName(QStringLiteral("btnReturn310"));
    btnReturn310->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("取 消"), summary);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(btnReturn310, 0, 7);
    grid->addWidget(btnCancel, 0, 8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chartCode, 1);
    layout->addWidget(summary);

    connect(btnReturn310, &QPushButton::clicked, this, &TfrmStat310::btnReturn310Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmStat310::~TfrmStat310() = default;

bool TfrmStat310::Pick(
    const QStringList& bets, const QString& caption, QString& first, QString& second, QString& third, QWidget* parent)
{
    TfrmStat310 form(parent);
    if (!caption.isEmpty()) {
        form.setWindowTitle(caption);
    }
    form.SetBets(bets);
    form.CountBets();
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    first = form.FirstPick();
    second = form.SecondPick();
    third = form.ThirdPick();
    return true;
}

void TfrmStat310::SetBets(const QStringList& bets)
{
    m_bets = bets;
}

void TfrmStat310::CountBets()
{
    m_counts.Clear();
    for (const QString& bet : m_bets) {
        m_counts.CountLine(bet);
    }
    DrawChart();
}

void TfrmStat310::DrawChart()
{
    for (size_t j = 0; j < 3; ++j) {
        QList<qreal> values;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            // A match no line names has no share: it draws nothing.
            values.append(m_counts.Percent(Digits[j], k));
        }
        m_sets[j]->remove(0, m_sets[j]->count());
        m_sets[j]->append(values);
    }
    QString first, second, third;
    if (m_counts.HasLines()) {
        TMediaFunc::GetTopOutcomes(m_counts.Counters, first, second, third);
    }
    m_lbl310First->setText(first);
    m_lbl310Second->setText(second);
    m_lbl310Third->setText(third);
}

QString TfrmStat310::FirstPick() const
{
    return m_lbl310First->text();
}

QString TfrmStat310::SecondPick() const
{
    return m_lbl310Second->text();
}

QString TfrmStat310::ThirdPick() const
{
    return m_lbl310Third->text();
}

QList<qreal> TfrmStat310::BarValues(int digit) const
{
    const auto it = std::find(Digits.begin(), Digits.end(), digit);
    if (it == Digits.end()) {
        return {};
    }
    const QBarSet* set = m_sets[size_t(it - Digits.begin())];
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i) {
        values.append(set->at(i));
    }
    return values;
}

void TfrmStat310::btnReturn310Click()
{
    if (FirstPick().size() > 13) {
        accept();
        return;
    }
    TShareFunc::WarningBox(QStringLiteral("对不起，未提供投注复式，无法返回统计结果！"), this);
}
