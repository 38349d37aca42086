#pragma once

// The base of the print dialogs: hands a bet list out of the program as slip-printer code lines, a
// formatted text report, the bet and filter settings, a worksheet and several text files. The
// descendant says what the list is and how its lines look.

#include <QString>
#include <QStringList>

#include "ui/common/FileBaseForm.h"

class QLabel;

class TfrmPrintBase : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmPrintBase(QWidget* parent = nullptr);
    ~TfrmPrintBase() override;

    // "[投注结果信息]" with the lottery, the issue, the bet text and the time, and an empty line.
    virtual QString GetInfoBlock();
    // The list as a file: raw (the bet file) or as the formatted report. False when not written.
    virtual bool WriteResultFile(const QString& fileName, bool formatted) = 0;
    // Single bets and compounds as compact texts.
    virtual void ExportExcelLists(QStringList& compounds, QStringList& singles) = 0;
    // The code the slip printer knows the lottery by.
    virtual QString GetLotteryCode();
    // The slip printer's lines, each followed by CR LF.
    virtual QString GetCodeLines();
    virtual QString GetExtraText();
    // A line as it goes into the several files.
    virtual QString TransformLine(const QString& line);
    // The lines of the several files.
    virtual QStringList GetAllLines();

protected:
    // The picture of a bet slip beside the tabs, from the program store.
    QLabel* m_imgTZD = nullptr;
    void loadSlipPicture(const QString& name);
};
