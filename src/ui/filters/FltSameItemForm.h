#pragma once

// "相同指标过滤": a line names a reference single bet and indicators; the bets whose values of all
// of them equal the reference's, over the bet's matches, stay or go. "全部单项" adds one line per
// indicator for the reference bet; "批量单注" one line per single bet of a bet file.

#include "ui/common/SupFltBaseForm.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

class TfrmFltSameItem : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltSameItem(QWidget* parent = nullptr);
    ~TfrmFltSameItem() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The first ticked indicator.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;
    // Empty, after a warning, without a valid reference bet or a ticked indicator.
    QString ControlsToCondition() override;

    // The trimmed reference bet; empty, after a warning, when it is no single bet.
    QString GetRefBet();
    // The ticked indicators joined by ","; empty, after a warning, when none is ticked.
    QString GetCheckedItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString prefix() const;
    void setAllChecked(bool checked);
    void btnAddAllItemClick();
    void btnAddSomeChipClick();
    void btnHisFltClick();

    QLineEdit* m_edtChip = nullptr;
    QListWidget* m_lstItem = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
};
