#pragma once

// The settings dialog of the main window's "系统设置", named "frmConfig". The switch that splits
// compounds before a filter run is not offered here.

#include "ui/shell/BaseConfigForm.h"

class TfrmConfig : public TfrmBaseConfig
{
    Q_OBJECT

public:
    explicit TfrmConfig(QWidget* parent = nullptr);
    ~TfrmConfig() override;

    // Shows the dialog modally; true when it was closed with "确 定".
    static bool Execute(QWidget* parent = nullptr);

protected:
    int HelpContext() const override;
};
