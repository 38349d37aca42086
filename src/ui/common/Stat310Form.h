#pragma once

// "复式310统计": over a list of compound bets, how often each outcome of each match is picked, as
// three bar series " 0 ", " 1 ", " 3 " per match, and the first, second and third pick of every
// match. The super media filter's editor hands it its media tips:
//     QString first, second, third;
//     if (TfrmStat310::Pick(tips, QStringLiteral("媒体推荐复式号码统计"), first, second, third, this)) ...
// or, for a window of its own, SetBets, CountBets, exec and the three picks on OK.

#include <QStringList>

#include "analysis/ShareBet.h"
#include "ui/common/FileBaseForm.h"

class QBarSet;
class QChartView;
class QLabel;

class TfrmStat310 : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmStat310(QWidget* parent = nullptr);
    ~TfrmStat310() override;

    // The window with the caption, modal; true with the three picks (14 characters each) when
    // "返回结果" closed it.
    static bool Pick(const QStringList& bets,
                     const QString& caption,
                     QString& first,
                     QString& second,
                     QString& third,
                     QWidget* parent = nullptr);

    // Copies the bet texts.
    void SetBets(const QStringList& bets);
    // Counts them and draws; bets of other than 14 items count nothing.
    void CountBets();

    QString FirstPick() const;
    QString SecondPick() const;
    QString ThirdPick() const;
    const TCompoundCounts& Counts() const
    {
        return m_counts;
    }
    // The bar heights of an outcome (0, 1 or 3) per match.
    QList<qreal> BarValues(int digit) const;

private:
    void DrawChart();
    void btnReturn310Click();

    QStringList m_bets;
    TCompoundCounts m_counts;
    QChartView* m_chartCode = nullptr;
    // " 0 ", " 1 ", " 3 ".
    std::array<QBarSet*, 3> m_sets{};
    QLabel* m_lbl310First = nullptr;
    QLabel* m_lbl310Second = nullptr;
    QLabel* m_lbl310Third = nullptr;
};
