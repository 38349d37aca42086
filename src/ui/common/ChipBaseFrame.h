#pragma once

// The base of the bet-entry frames that show the 14 matches of an issue. The owner calls Init
// (issue) first, then LinkLabel and SetOnChange as needed: Init forgets a label and a callback set
// before it. Matches are numbered 1 to 14. The operations a kind of frame has no use for do
// nothing.

#include <QLabel>
#include <QPointer>

#include <functional>

#include "ui/common/BaseFrame.h"

class TfraChipBase : public TfraBase
{
    Q_OBJECT

public:
    using ChangeCallback = std::function<void()>;

    explicit TfraChipBase(QWidget* parent = nullptr);
    ~TfraChipBase() override;

    // The linked label shows GetText, then the callback runs.
    virtual void Changed();
    virtual void ClearMatch(int i);
    virtual void SelectAllMatch(int i);
    virtual void SetMatch(int i, const QString& text);
    // Forgets the linked label and the callback and keeps the issue (may be empty).
    virtual void Init(const QString& issue);
    // True when the text held exactly 14 groups.
    virtual bool SetCode(const QString& text);
    virtual QString GetCode() const;
    virtual void SetAll(const QString& text);
    virtual QString GetText() const;
    virtual void LimitToBet(const QString& bet, bool flag);
    virtual void SelectAll();
    virtual void ClearAll();
    virtual void RandomSelect();
    virtual void SmartSelect();

    // Called after every change; not owned.
    void SetOnChange(ChangeCallback callback);
    // A label that shows the frame's text after each change; not owned.
    TfraChipBase* LinkLabel(QLabel* label);

    const QString& Issue() const
    {
        return m_issue;
    }

protected:
    QLabel* linkedLabel() const
    {
        return m_label.data();
    }
    void callOnChange() const;

private:
    QString m_issue;
    QPointer<QLabel> m_label;
    ChangeCallback m_onChange;
};
