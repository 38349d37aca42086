#pragma once

// The odds grid: a header row (" 主胜", "  平", " 客胜") and one row per match with the fixture in
// the first column and the win, draw and loss odds in the others. Cells take digits and one ".".
// The odds text holds the 42 cells row by row, each followed by "#".

#include "ui/common/BaseFrame.h"

class QLabel;
class QTableWidget;

class TfraBetEdit : public TfraBase
{
    Q_OBJECT

public:
    static constexpr int RowCount = 15;
    static constexpr int ColCount = 4;

    explicit TfraBetEdit(QWidget* parent = nullptr);
    ~TfraBetEdit() override;

    // The header row, the fixture column 200 pixels wide, the issue kept, then RefreshTeams.
    void Init(const QString& issue);
    // The fixture of the issue (the kept one when empty) in the first column; an issue without a
    // stored fixture shows the current match list. The match list and fixture text stay as they are.
    void RefreshTeams(const QString& issue);
    QString GetOddsText() const;
    void SetOddsText(const QString& text);
    // The label "胜负赔率" above the grid; windows that title the grid themselves hide it.
    void SetTitleVisible(bool visible);
    // The fixture column takes the width the odds columns leave (at least its own 200 pixels),
    // as the filter editors show the grid.
    void SetFixtureFill(bool on);

    // The grid itself, for owners that size it or watch its focus.
    QTableWidget* Grid() const
    {
        return m_sgPL;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeHeader();
    void fillFixture();

    QString m_issue;
    bool m_fixtureFill = false;
    QLabel* m_lblTitle = nullptr;
    QTableWidget* m_sgPL = nullptr;
};
