#pragma once

// "投注复式编辑": the base of the dialogs in which the user edits one bet on the outcome toggles of
// the code frame. The caller may ask for a complete bet first (SetRequireComplete) and reads
// Cancelled() after the modal run: only a successful "确定" clears it.
//
// Descendants put their controls above or below the frame (ChipLayout), beside the group
// (BodyLayout) or left of the buttons (ButtonLayout), and may replace the check of "确定".

#include "ui/common/FileBaseForm.h"

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TfraLotCodeChip;

class TfrmChipEditBase : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmChipEditBase(QWidget* parent = nullptr);
    ~TfrmChipEditBase() override;

    // True unless a complete bet is required and a match has no outcome ("#").
    virtual bool CheckInput();
    // The frame takes the bet; true when the text held exactly 14 groups.
    virtual bool SetCode(const QString& text);
    QString GetCode() const;
    // Only the outcomes in the bet's groups (flag true) or only the others (false) stay usable.
    void LimitToBet(const QString& bet, bool flag);

    bool Cancelled() const
    {
        return m_cancelled;
    }
    bool RequireComplete() const
    {
        return m_requireComplete;
    }
    void SetRequireComplete(bool require)
    {
        m_requireComplete = require;
    }
    // The current issue when the dialog was made; the frame shows its matches.
    const QString& Issue() const
    {
        return m_issue;
    }
    TfraLotCodeChip* Frame() const
    {
        return m_fraChip;
    }
    int HelpContext() const
    {
        return m_helpContext;
    }
    void SetHelpContext(int context)
    {
        m_helpContext = context;
    }

protected:
    // "确定": closes over a bet that CheckInput accepts, else warns and stays.
    virtual void btnOKClick();

    QGroupBox* ChipGroup() const
    {
        return m_grpChip;
    }
    QVBoxLayout* ChipLayout() const
    {
        return m_chipLayout;
    }
    QHBoxLayout* BodyLayout() const
    {
        return m_bodyLayout;
    }
    QHBoxLayout* ButtonLayout() const
    {
        return m_buttonLayout;
    }

private:
    void btnHelpClick();

    QString m_issue;
    bool m_requireComplete = false;
    bool m_cancelled = true;
    int m_helpContext = 0;
    QGroupBox* m_grpChip = nullptr;
    QVBoxLayout* m_chipLayout = nullptr;
    QHBoxLayout* m_bodyLayout = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    TfraLotCodeChip* m_fraChip = nullptr;
    QPushButton* m_btnOK = nullptr;
};
