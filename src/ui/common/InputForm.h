#pragma once

// The bet input box: one edit for a bet in compact form or as digit groups separated by commas,
// blanks, "-" or "_", under a help text. Separator keys and Enter type a comma until the text
// holds 13 of them; then they confirm the box.

#include "ui/common/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmInput : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget* parent = nullptr);
    ~TfrmInput() override;

    void SetInfo(const QString& text);
    // The trimmed text, all of it selected.
    void SetBetText(const QString& text);
    // The edit's text with digit groups turned into a compact bet text.
    QString GetBetText() const;
    // True unless "确定" closed the box.
    bool Cancelled() const
    {
        return m_cancelled;
    }

    static QString DigitsToBracketText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_cancelled = true;
    int m_commaLimit = 13;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_edtVal = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
