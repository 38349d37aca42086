#include "ui/common/BaseFrame.h"

#include "ui/common/BaseForm.h"

TfraBase::TfraBase(QWidget* parent)
    : QFrame(parent)
{
    setFont(TfrmBase::standardFont());
}

TfraBase::~TfraBase() = default;

QString TfraBase::PlainHint(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}
