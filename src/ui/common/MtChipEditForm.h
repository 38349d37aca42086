#pragma once

// "媒体投注编辑": the bet a media recommends for an issue, on the outcome toggles, with the media's
// name and whether the caller adds the number of bets to it. Incomplete bets are allowed; a bet of
// no outcome at all is not.

#include "ui/common/ChipEditBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TfrmMtChipEdit : public TfrmChipEditBase
{
    Q_OBJECT

public:
    explicit TfrmMtChipEdit(QWidget* parent = nullptr);
    ~TfrmMtChipEdit() override;

    // Also shows the bet's summary.
    bool SetCode(const QString& text) override;
    // The frame shows the matches of the issue.
    void RefreshTeams(const QString& issue);

    // The trimmed name in the list.
    QString MediaName() const;
    // A locked name cannot be changed: the tip of that name is edited.
    void SetMediaName(const QString& name, bool locked);
    bool AutoCount() const;

protected:
    // A name is needed while it can be chosen, and at least one outcome; then the inherited check.
    void btnOKClick() override;

private:
    QLabel* m_lblInfo = nullptr;
    QComboBox* m_cbxMTName = nullptr;
    QCheckBox* m_chkAutoCount = nullptr;
};
