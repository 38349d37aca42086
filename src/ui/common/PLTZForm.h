#pragma once

// "赔率回填": a compound bet from the odds of the current issue. Each outcome's probability is read
// from its odds (analysis/ShareBet.h); per match the bet keeps the outcomes whose probability
// reaches the slider's threshold, the favourite at least. The odds come from the grid, ".pl" files,
// the odds editor or the data window; the grid's odds and the threshold are kept in section
// "frmPLTZ" of the settings file ("PL", "Range").
//
// Callers: the main window's bet menu and the bet-entry dialog of "首次末选过滤" take the bet with
//     const QString bet = TfrmPLTZ::PickBet(this);   // empty when the player chose "取 消"
//     if (!bet.isEmpty()) { ... put it into the bet entry ... }

#include <array>

#include "analysis/ShareBet.h"
#include "ui/common/ShareBetBaseForm.h"

class TOddsFilePanel;

class TfrmPLTZ : public TfrmShareBetBase
{
    Q_OBJECT

public:
    explicit TfrmPLTZ(QWidget* parent = nullptr);
    ~TfrmPLTZ() override;

    // Shows the window modally over parent and returns its bet (a compact text of 14 items), or an
    // empty text when "取 消" closed it; the close box returns the bet.
    static QString PickBet(QWidget* parent = nullptr);

    // Set when "取 消" (or Escape) closed the window.
    bool Cancelled() const
    {
        return m_cancelled;
    }
    TOddsFilePanel* Panel() const
    {
        return m_panel;
    }
    // Per match the probabilities of home win, draw and away win; 0 until the cell was valued.
    const TOutcomePercents& Percents() const
    {
        return m_percents;
    }

protected:
    void RebuildBet() override;
    void SaveSettings() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    // The cell's probability, its bar and the bet, when its text changed (or always with force).
    void sgPLSetEditText(int row, int column, bool force = false);
    // Every cell after odds were loaded into the grid.
    void valueAllCells();
    void btnEditClick();
    void btnLoadDBClick();

    bool m_cancelled = false;
    bool m_shown = false;
    TOutcomePercents m_percents{};
    // The cell texts last valued: visiting a cell without changing it values nothing.
    std::array<std::array<QString, 3>, CurLotDef::MatchCount> m_cellTexts;
    TOddsFilePanel* m_panel = nullptr;
};
