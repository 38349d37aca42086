#pragma once

// "分组场次差值过滤": an indicator over group A (the match frame) minus the same indicator over
// group B (a second row of fourteen boxes) must lie in a range, "K|item:maskA-maskB:min~max". A
// match ticked in group A cannot be in group B.

#include <array>

#include "engine/model/CurLotDef.h"
#include "ui/common/FzFltBaseForm.h"

class QCheckBox;
class QComboBox;

class TfrmFltFzDiffVal : public TfrmFzFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltFzDiffVal(QWidget* parent = nullptr);
    ~TfrmFltFzDiffVal() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;
    void GetBoundLimits(const QString& line, int& lo, int& hi) const override;
    int AddLastDrawExclusions(const TBinChipD& draw) override;

    // 14 characters: "Y" where the group-B box is checked, enabled and visible.
    QString GetGroupBMask() const;
    // Box i is checked exactly when character i is "Y" and the box is usable.
    void SetGroupBMask(const QString& mask);

    QCheckBox* GroupBBox(int match) const
    {
        return m_chkTeam[size_t(match - 1)];
    }

private:
    // Group B gives up the matches group A takes.
    void groupAChanged();
    // "B组": every usable box takes the opposite of the first one's state; the others go off.
    void btnGroupBClick();
    // The range lists run from -max to max of the indicator over the chosen matches.
    void cbxFZTypeChange();
    void btnAddAllClick();
    QString prefix() const;

    std::array<QCheckBox*, CurLotDef::MatchCount> m_chkTeam{};
    QComboBox* m_cbxFZType = nullptr;
};
