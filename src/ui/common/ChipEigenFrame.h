#pragma once

// One list per match for a per-match feature choice, under the label "过滤类型：". The owner gives
// the items; item 0 reads "*", item 1 "1" and any other "0" in the frame's text.

#include "engine/model/ChipEigenModel.h"
#include "ui/common/LotTeamFrame.h"

class QComboBox;

class TfraChipEigen : public TfraLotTeam
{
    Q_OBJECT

public:
    explicit TfraChipEigen(QWidget* parent = nullptr);
    ~TfraChipEigen() override;

    QString GetEigenText() const;
    void SetEigenText(const QString& text);
    // One item per line, for every list; each selects its first.
    void SetChoices(const QString& items);
    void EnableByMask(const QString& mask);

    QComboBox* ChipList(int i) const
    {
        return m_cbxChip[size_t(i - 1)];
    }

private:
    void showLists(bool withItems);

    TChipEigenModel m_model;
    std::array<QComboBox*, CurLotDef::MatchCount> m_cbxChip{};
};
