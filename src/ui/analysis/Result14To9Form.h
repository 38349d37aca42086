#pragma once

// "14场投注结果转换": a file of 14-match bets turned into bets over N matches (N the matches of the
// main window's bet): one output bet for every set of N allowed matches that holds all bankers.
// The output can be freed of repeats and saved as a bet text file.

#include <QStringList>

#include "engine/model/ChipTypes.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;
class TfraLotCodeCheck;
class TBetListModel;

class TfrmResult14To9 : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmResult14To9(QWidget* parent = nullptr);
    ~TfrmResult14To9() override;

    // The banker mask: "Y" where a banker box is ticked and enabled.
    QString GetDanMask() const;
    void SetDanMask(const QString& mask);

    const QStringList& InputLines() const
    {
        return m_input;
    }
    const TArrBinChipF& OutputLines() const
    {
        return m_output;
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fraLotCodeCheck141chkTeam1Click();
    void btnOpenClick();
    void btnConvertClick();
    void btnSave9Click();
    void refreshViews();

    QStringList m_input;
    TArrBinChipF m_output;
    bool m_loaded = false;
    TfraLotCodeCheck* m_fraCheck = nullptr;
    QCheckBox* m_chkTeamDan[14] = {};
    QCheckBox* m_chkAutoDeleteRepeat = nullptr;
    QLabel* m_lblCount14 = nullptr;
    QLabel* m_lblBitN = nullptr;
    QTreeView* m_lvwResult14 = nullptr;
    QTreeView* m_lvwResult9 = nullptr;
    TBetListModel* m_model14 = nullptr;
    TBetListModel* m_model9 = nullptr;
};
