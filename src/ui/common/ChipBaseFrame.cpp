/*
 * Supplies the change notification of the entry frames and neutral defaults for their operations.
 * Changed reads the text through the virtual GetText, so the label shows whatever the descendant
 * returns.
 */
#include "ui/common/ChipBaseFrame.h"

#include <QLabel>

TfraChipBase::TfraChipBase(QWidget* parent)
    : TfraBase(parent)
{
}

TfraChipBase::~TfraChipBase() = default;

void TfraChipBase::Changed()
{
    // The label is held by a QPointer, so one destroyed before the frame reads as null and is
    // skipped.
    if (QLabel* label = linkedLabel()) {
        label->setText(GetText());
    }
    callOnChange();
}

void TfraChipBase::ClearMatch(int /*i*/)
{
}

void TfraChipBase::SelectAllMatch(int /*i*/)
{
}

void TfraChipBase::SetMatch(int /*i*/, const QString& /*text*/)
{
}

void TfraChipBase::Init(const QString& issue)
{
    m_label.clear();
    m_onChange = nullptr;
    m_issue = issue;
}

bool TfraChipBase::SetCode(const QString& /*text*/)
{
    return false;
}

QString TfraChipBase::GetCode() const
{
    return QString();
}

void TfraChipBase::SetAll(const QString& /*text*/)
{
}

QString TfraChipBase::GetText() const
{
    // A frame that overrides only GetCode still gets its code shown in the linked label.
    return GetCode();
}

void TfraChipBase::LimitToBet(const QString& /*bet*/, bool /*flag*/)
{
}

void TfraChipBase::SelectAll()
{
}

void TfraChipBase::ClearAll()
{
}

void TfraChipBase::RandomSelect()
{
}

void TfraChipBase::SmartSelect()
{
}

void TfraChipBase::SetOnChange(ChangeCallback callback)
{
    m_onChange = std::move(callback);
}

TfraChipBase* TfraChipBase::LinkLabel(QLabel* label)
{
    m_label = label;
    return this;
}

void TfraChipBase::callOnChange() const
{
    // A copy, since the callback may set another one.
    if (const ChangeCallback callback = m_onChange) {
        callback();
    }
}
