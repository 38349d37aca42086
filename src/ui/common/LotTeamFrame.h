#pragma once

// A bet-entry frame with one row per match: the match label "[01]" to "[14]" and the team label
// "home VS visitor" of the issue's fixture.
//
// The frame linked to the bet entry (LinkBetEntry, the main window's) also writes the current
// match list and the fixture text there whenever it refreshes its teams; other frames only read
// the current match list.

#include <array>

#include "data/LotTeamRows.h"
#include "ui/common/ChipBaseFrame.h"

class QGridLayout;
class QHBoxLayout;
struct BetEntryState;

class TfraLotTeam : public TfraChipBase
{
    Q_OBJECT

public:
    explicit TfraLotTeam(QWidget* parent = nullptr);
    ~TfraLotTeam() override;

    // Also forgets the bet-entry link; then the teams of the issue.
    void Init(const QString& issue) override;
    // The teams of the issue, or of the frame's own issue when empty; without either, of the
    // current match list.
    virtual void RefreshTeams(const QString& issue);

    // The state this frame keeps current from now on; it is written at once.
    TfraLotTeam* LinkBetEntry(BetEntryState& state);

    QLabel* MatchLabel(int i) const
    {
        return m_lblMatch[size_t(i - 1)];
    }
    QLabel* TeamLabel(int i) const
    {
        return m_lblTeam[size_t(i - 1)];
    }

protected:
    // Grid columns of the match rows; row 0 is the head row, rows 1 to 14 the matches.
    enum Column
    {
        ColBox = 0,
        ColMatch = 1,
        ColTeam = 2,
        ColFirst = 3,
        // Past the last column a frame uses.
        ColumnCount = 8,
    };

    QHBoxLayout* headLayout() const
    {
        return m_head;
    }
    QGridLayout* rowsLayout() const
    {
        return m_rows;
    }
    BetEntryState* betEntry() const
    {
        return m_betEntry;
    }
    TLotTeamRowArray& teamRows()
    {
        return m_teamRows;
    }
    // Writes the rows into the labels.
    void showTeamRows();
    // What the linked bet entry holds besides the fixtures; nothing here.
    virtual void storeSelection(BetEntryState& state);

private:
    std::array<QLabel*, CurLotDef::MatchCount> m_lblMatch{};
    std::array<QLabel*, CurLotDef::MatchCount> m_lblTeam{};
    QHBoxLayout* m_head = nullptr;
    QGridLayout* m_rows = nullptr;
    TLotTeamRowArray m_teamRows;
    BetEntryState* m_betEntry = nullptr;
};
