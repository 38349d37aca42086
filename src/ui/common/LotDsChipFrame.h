#pragma once

// One list per match with "*", "0", "1", "3": a single bet, "*" matching any outcome. The list
// "全" sets every usable match at once.

#include "engine/model/DsChipModel.h"
#include "ui/common/LotTeamFrame.h"

class QComboBox;

class TfraLotDsChip : public TfraLotTeam
{
    Q_OBJECT

public:
    explicit TfraLotDsChip(QWidget* parent = nullptr);
    ~TfraLotDsChip() override;

    // The 14 lists' texts.
    QString GetCode() const override;
    // Always true.
    bool SetCode(const QString& text) override;
    void EnableByMask(const QString& mask);

    QComboBox* CodeList(int i) const
    {
        return m_cbxCode[size_t(i - 1)];
    }
    // The all-matches list and its label, which owners may hide.
    QComboBox* AllList() const
    {
        return m_cbxCodeAll;
    }
    QLabel* AllLabel() const
    {
        return m_lblAll;
    }

private:
    void showLists();
    void cbxCodeAllChange();

    TDsChipModel m_model;
    std::array<QComboBox*, CurLotDef::MatchCount> m_cbxCode{};
    QComboBox* m_cbxCodeAll = nullptr;
    QLabel* m_lblAll = nullptr;
};
