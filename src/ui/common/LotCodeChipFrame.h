#pragma once

// The outcome toggles of the bet-edit dialogs: per match the labels "3", "1", "0", fuchsia while
// chosen; "全" above each column chooses or gives up the whole column, "反" turns every usable
// label over. The use boxes and the counter of the compound frame are not shown.

#include "ui/common/LotFsChipFrame.h"

class TCodeChipModel;

class TfraLotCodeChip : public TfraLotFsChip
{
    Q_OBJECT

public:
    explicit TfraLotCodeChip(QWidget* parent = nullptr);
    ~TfraLotCodeChip() override;

    // Only the outcomes in the bet's groups (flag true) or only the others (false) stay usable.
    void LimitToBet(const QString& bet, bool flag) override;

    static QColor ChosenColor();

protected:
    void showMatch(int i) override;
    void labelPressed(int i, int j, Qt::MouseButton button) override;

private:
    TCodeChipModel& codeModel() const;
    void btnSelectAll0Click(int column);
    void btnRevCodeClick();
};
