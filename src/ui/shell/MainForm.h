#pragma once

// The main window of the program.

#include "ui/common/FileBaseForm.h"

class QLabel;

class TfrmMain : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_status = nullptr;
};
