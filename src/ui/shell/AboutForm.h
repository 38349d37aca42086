#pragma once

// "关于 澜途": the product name, the version and release date of the build, and the maker's home
// page when its address is set.

#include "ui/common/BaseForm.h"

class QLabel;

class TfrmAbout : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    static void Execute(QWidget* parent = nullptr);

private:
    QLabel* lblHomePage = nullptr;
};
