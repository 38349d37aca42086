#pragma once

// "首次末选过滤": the three outcomes of every match ranked first, second and last choice (from a
// compound bet, the odds or its media tips); ticked choices form a chip, and a line keeps
// or deletes the bets whose hits on it lie in a range: "K|codes:flags:min~max", codes and flags
// three groups of 14 joined by ",".

#include <array>

#include "engine/model/CurLotDef.h"
#include "ui/common/FzFltBaseForm.h"

class QCheckBox;

class TfrmFltRank : public TfrmFzFltBase
{
    Q_OBJECT

public:
    static constexpr int Choices = 3;

    explicit TfrmFltRank(QWidget* parent = nullptr);
    ~TfrmFltRank() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The choice flags, after "赔率|" or "媒体|" by the last history button used.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    // The captions from a bet text: per match the outcomes it holds in the order written, then the
    // others (3, 1, 0). A text without 14 items changes nothing.
    void SetCodesFromBet(const QString& bet);
    // Three groups joined by ",": the captions (SetCodes) or the ticks, "Y" (SetFlags).
    void SetCodes(const QString& text);
    void SetFlags(const QString& text);
    // The captions as three groups joined by ",".
    QString GetCodes() const;

    // Box of match 1..14, choice 1..3.
    QCheckBox* ChoiceBox(int match, int choice) const
    {
        return m_chkTeam[size_t(match - 1)][size_t(choice - 1)];
    }

private:
    // The ticks as three groups; empty, with the warning, when nothing is ticked.
    QString flagsOrWarn() const;
    // "首", "次", "末": every usable box of the column takes the opposite of the first one's state.
    void btnColumnClick(int choice);
    void mnuManualClick();
    void mnuFromOddsClick();
    void mnuFromMediaClick();
    void btnHistoryClick(int source);

    std::array<std::array<QCheckBox*, Choices>, CurLotDef::MatchCount> m_chkTeam{};
    // The filter assistant's source: 0 odds, 1 media.
    int m_source = 0;
};
