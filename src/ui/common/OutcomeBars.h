#pragma once

// One horizontal bar per match and outcome whose length is a percent (235 pixels stand for 100 %),
// a dotted marker at the threshold, and the legend "图例". The bars are named "shp" + match + "S",
// "P" or "F" (home win, draw, away win), the marker "shpSelectPL".

#include <QWidget>

#include <array>

#include "engine/model/CurLotDef.h"

class QFrame;

class TOutcomeBars : public QWidget
{
    Q_OBJECT

public:
    // The length of a bar at 100 %.
    static constexpr int FullLength = 235;

    explicit TOutcomeBars(QWidget* parent = nullptr);
    ~TOutcomeBars() override;

    // match 0 to 13, outcome 0 home win, 1 draw, 2 away win; percent 0 to 100.
    void SetPercent(int match, int outcome, int percent);
    void SetMarker(int position);
    // The x of the bars' left edge inside this widget.
    int BarsLeft() const;

private:
    std::array<std::array<QFrame*, 3>, CurLotDef::MatchCount> m_bars{};
    QWidget* m_marker = nullptr;
};
