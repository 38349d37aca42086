#pragma once

// "复式胆注选择": the banker matches of the bet mode "加胆缩水". Only the matches chosen in the main
// window's bet entry can be bankers.

#include "ui/common/BaseForm.h"

class TfraLotCodeCheck;

class TfrmFsKeepSet : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmFsKeepSet(QWidget* parent = nullptr);
    ~TfrmFsKeepSet() override;

    // 14 characters, "Y" for a banker.
    QString GetMask() const;
    void SetMask(const QString& mask);

    TfraLotCodeCheck* Frame() const
    {
        return m_fraCheck;
    }

private:
    TfraLotCodeCheck* m_fraCheck = nullptr;
};
