#pragma once

// "媒体回填": a compound bet from the media tips of the current issue. Each outcome's share is the
// part of the tips that recommend it (analysis/ShareBet.h); per match the bet keeps the outcomes
// whose share reaches the slider's threshold, the most recommended at least. The tips come from the
// database, bet files or the data window; the threshold is kept under "Range" in section "frmMTTZ".
//
// Callers: the main window's bet menu and the bet-entry dialog of "首次末选过滤" take the bet with
//     const QString bet = TfrmMTTZ::PickBet(this);   // empty unless the player chose "确 定"
//     if (!bet.isEmpty()) { ... put it into the bet entry ... }

#include "analysis/ShareBet.h"
#include "ui/common/ShareBetBaseForm.h"

class QListWidget;

class TfrmMTTZ : public TfrmShareBetBase
{
    Q_OBJECT

public:
    explicit TfrmMTTZ(QWidget* parent = nullptr);
    ~TfrmMTTZ() override;

    // Shows the window modally over parent and returns its bet (a compact text of 14 items) when
    // "确 定" closed it, else an empty text.
    static QString PickBet(QWidget* parent = nullptr);

    // The tips listed, one per line.
    QStringList Tips() const;
    void AddTips(const QStringList& tips);
    // Per match the shares of home win, draw and away win.
    const TOutcomePercents& Shares() const
    {
        return m_shares;
    }

protected:
    void RebuildBet() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Counts the tips again, redraws the bars and rebuilds the bet.
    void Recount();
    void btnLoadClick();
    void btnLoadDBClick();
    void btnDeleteClick();
    void btnClearClick();

    bool m_shown = false;
    TCommendCounters m_counters{};
    TOutcomePercents m_shares{};
    QListWidget* m_lstChip = nullptr;
};
