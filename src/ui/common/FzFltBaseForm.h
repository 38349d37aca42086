#pragma once

// "分组过滤": the editor base of the kinds whose conditions apply to a group of matches ticked in a
// 14-match frame, with a range min~max of two lists and whether matching bets stay or go. Only the
// matches of the bet can be ticked. Adding a line that the list already holds asks first.
//
// What a kind's dialog provides: ConditionToControls and ControlsToCondition (SupFltBaseForm.h),
// built from GetGroupMask, GetRangeText and IsKeep (and their setters), refusing a reversed range
// with RangeInOrder; GetAssistItem for "过滤助手", whose answer min~max selects the two range
// lists; it re-captions RangeLabel().

#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QRadioButton;
class TfraLotCodeCheck;

class TfrmFzFltBase : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFzFltBase(QWidget* parent = nullptr);
    ~TfrmFzFltBase() override;

    // cbxMin's text + "~" + cbxMax's text.
    virtual QString GetRangeText() const;
    // "a~b" ("~" at the second character or later) selects a in cbxMin and b in cbxMax (at most 10
    // characters); a value not listed leaves its list without selection.
    virtual void SetRangeText(const QString& text);
    // The range's minimum is not above its maximum; else a warning naming it: what, or by default
    // the caption of RangeLabel(). A kind's ControlsToCondition asks it before it builds a line.
    bool RangeInOrder(const QString& what = QString());

    // 14 characters: "Y" for a match whose box is checked, enabled and visible.
    QString GetGroupMask() const;
    // Checks exactly the enabled, visible boxes whose character is "Y".
    void SetGroupMask(const QString& mask);
    // "保留" is chosen (else "滤除").
    bool IsKeep() const;
    void SetKeep(bool keep);

protected:
    TfraLotCodeCheck* CheckFrame() const
    {
        return m_fraCheck;
    }
    QComboBox* MinCombo() const
    {
        return m_cbxMin;
    }
    QComboBox* MaxCombo() const
    {
        return m_cbxMax;
    }
    // "≤首选任中≤", between the two lists.
    QLabel* RangeLabel() const
    {
        return m_lblRange;
    }
    // The filter assistant of the dialog's item; its answer selects the range.
    virtual void btnHisFltClick();
    // "[操作]" with "保留" and "滤除", for dialogs whose lines neither keep nor delete.
    void ShowActionControls(bool visible);

private:
    TfraLotCodeCheck* m_fraCheck = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
    QLabel* m_lblRange = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
    QLabel* m_lblMatching = nullptr;
    QLabel* m_lblAction = nullptr;
};
