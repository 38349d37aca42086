#pragma once

// The one-line input box of the online services: a prompt over an edit, "确定" and "取消", laid out in
// dialog units of the form's font.

#include <QSize>

#include "ui/common/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TInputQueryForm : public TfrmBase
{
    Q_OBJECT

public:
    TInputQueryForm(const QString& caption,
                    const QString& prompt,
                    const QString& value,
                    int maxLength = 255,
                    QWidget* parent = nullptr);
    ~TInputQueryForm() override;

    QString value() const;

    // Width: the average width of the 52 letters "A" to "Z" and "a" to "z" (integer division);
    // height: their height.
    static QSize GetAveCharSize(const QFont& font);

private:
    QLabel* m_prompt = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
