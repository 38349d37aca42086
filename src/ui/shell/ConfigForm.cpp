/*
 * Narrows the base settings dialog: one inherited check box is hidden but still exists for base
 * code, and Execute runs a stack instance modally.
 */
#include "ui/shell/ConfigForm.h"

#include <QCheckBox>

TfrmConfig::TfrmConfig(QWidget* parent)
    : TfrmBaseConfig(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    chkUncombineBeforeFlt->setVisible(false);
}

TfrmConfig::~TfrmConfig() = default;

bool TfrmConfig::Execute(QWidget* parent)
{
    TfrmConfig form(parent);
    return form.exec() == QDialog::Accepted;
}

int TfrmConfig::HelpContext() const
{
    return 2003;
}
