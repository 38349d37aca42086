#pragma once

// "分组叠加设置": the groups of the bet mode "分组叠加". A line names a group of choices, three per
// match (the first, second and last outcome of the match as written in the bet), and bounds how
// many of them a bet hits: 42 "Y"/"n", ":", minimum "-" maximum. Only the matches of the bet can
// be ticked.

#include <QString>

#include <array>
#include <optional>

#include "engine/model/CurLotDef.h"
#include "ui/filters/FzModeSetBaseForm.h"

class QCheckBox;

class TfrmFZDJSet : public TfrmFzModeSetBase
{
    Q_OBJECT

public:
    static constexpr int Choices = 3;

    explicit TfrmFZDJSet(QWidget* parent = nullptr);
    ~TfrmFZDJSet() override;

    // Shows the dialog modally on a settings text (lines by CR LF or ";"); the edited text with
    // every CR LF turned into ";", or nothing when it was closed without OK.
    static std::optional<QString> Execute(const QString& settingsText, QWidget* parent);

    // A line without ":" changes nothing.
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    // The box of a choice: match 1 to 14, choice 1 to 3.
    QCheckBox* ChoiceBox(int match, int choice) const
    {
        return m_chkTeam[size_t(match - 1)][size_t(choice - 1)];
    }

private:
    // "首", "次", "末": every usable box of the column takes the opposite of the first one's state.
    void btnFirstChipClick(int choice);

    std::array<std::array<QCheckBox*, Choices>, CurLotDef::MatchCount> m_chkTeam{};
};
