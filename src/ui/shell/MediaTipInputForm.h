#pragma once

// "媒体投注编辑": the media name and the recommended bet of one media tip, typed as a bet text.

#include "ui/common/BaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMediaTipInput : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmMediaTipInput(QWidget* parent = nullptr);
    ~TfrmMediaTipInput() override;

    // True until OK closes the dialog over a valid tip.
    bool Cancelled() const
    {
        return m_cancelled;
    }

    QString GetCode() const;
    void SetCode(const QString& text);
    QString MediaName() const;
    // A locked name cannot be changed: the tip of that name is edited.
    void SetMediaName(const QString& name, bool locked);
    bool AutoCount() const;

private:
    void btnOKClick();
    void updateInfo();

    bool m_cancelled = true;
    QLabel* m_lblInfo = nullptr;
    QComboBox* m_cbxMTName = nullptr;
    QCheckBox* m_chkAutoCount = nullptr;
    QLineEdit* m_edtChip = nullptr;
    QPushButton* m_btnOK = nullptr;
};
