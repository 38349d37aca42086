#pragma once

// "历史数据统计": the fixed statistics of the drawn results (tables of counts, sums, runs, other
// indicators, digit features, odds and prizes) and the trend charts of sixteen indicators, chosen
// in a group bar. Ids below 100000 are tables; an id of 100000 or more is the chart item
// id - 100000 (100501: one indicator over the selected matches).

#include "ui/analysis/StatForm.h"

class QButtonGroup;
class QToolBox;

class TfrmHisStat : public TfrmStat
{
    Q_OBJECT

public:
    // Chart items are offset by this from the tables.
    static constexpr int ChartItemBase = 100000;

    explicit TfrmHisStat(QWidget* parent = nullptr);
    ~TfrmHisStat() override;

    // A new window shown without blocking; it frees itself when it is closed.
    static TfrmHisStat* ShowWindow(QWidget* parent = nullptr);

    // Runs every item of the group bar and writes it as a page "DYJ<n>.htm" (n from 1) into
    // "soft/www/" of the program folder, charts as pictures in its folder "pic"; the number of
    // pages, 0 with the reason in error when one could not be written. Its button "生成网页" is
    // hidden.
    int CreateWebPages(QString& folder, QString* error);

protected:
    void RunStat(int statId) override;

private:
    void addGroup(const QString& caption, const QList<QAction*>& items);
    void btnCreateAllClick();
    // The strip under the display names what an empty item lacks.
    void showMissing(int statId);

    QToolBox* m_grpbLeft = nullptr;
    QButtonGroup* m_itemButtons = nullptr;
};
