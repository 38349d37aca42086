#include "ui/common/BaseFrame.h"

#include "ui/common/BaseForm.h"

TfraBase::TfraBase(QWidget* parent)
    : QFrame(parent)
{
    setFont(TfrmBase::standardFont());
}

TfraBase::~TfraBase() = default;
