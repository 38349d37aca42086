#pragma once

// "投注结果打印": the print dialog of the current result list.

#include <functional>

#include "ui/shell/PrintBaseForm.h"

class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;
class QTabWidget;
class TChipStream;

class TfrmResultPrint : public TfrmPrintBase
{
    Q_OBJECT

public:
    // Writes the bet settings and/or the filter settings of the project into a file (the main
    // window's settings file); false with the reason.
    using SettingsWriter = std::function<bool(const QString& file, bool bets, bool filters, QString* error)>;

    // Shows the dialog over the current result list once the list holds bets (else the list's own
    // message). True when "分解复式" split the list into single bets: the caller shows it anew.
    static bool Execute(SettingsWriter writeSettings, QWidget* parent = nullptr);

    TfrmResultPrint(TChipStream& stream, SettingsWriter writeSettings, QWidget* parent = nullptr);
    // Writes the settings of the dialog.
    ~TfrmResultPrint() override;

    // Reads the settings of the dialog and shows the slip picture.
    void load();
    // The list was split into single bets by "分解复式": the caller shows it anew.
    bool ListChanged() const
    {
        return m_listChanged;
    }

    bool WriteResultFile(const QString& fileName, bool formatted) override;
    void ExportExcelLists(QStringList& compounds, QStringList& singles) override;
    QString GetLotteryCode() override;
    QString GetCodeLines() override;
    QString TransformLine(const QString& line) override;
    QStringList GetAllLines() override;
    // The fixtures of the issue beside the items of the bet text.
    QString GetMatchHeader();
    // The formatted report, as "输出为文本" writes it, on the printer; false with the reason.
    bool PrintReport(QPrinter& printer, QString* error);

private:
    void btnxprintClick();
    void btnOuputTextClick();
    void btnPrintTextClick();
    // The formatted report in a new temporary file; empty when it could not be written (shown).
    // The formatted report into the file; false, after a warning, when it could not be written.
    bool writeReport(const QString& file);
    void btnPrintSetClick();
    void btnOutputExcelClick();
    void btnSeveralFilesClick();
    void pageChange(int index);
    void warn(const QString& text);
    bool checkMatchList();
    QString section() const;

    TChipStream& m_stream;
    SettingsWriter m_writeSettings;
    bool m_listChanged = false;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_cbxFSCol = nullptr;
    QComboBox* m_cbxDSCol = nullptr;
    QComboBox* m_cbxEmptyRowDis = nullptr;
    QComboBox* m_cbxSeparatorChar = nullptr;
    QCheckBox* m_chkShowChipID = nullptr;
    QCheckBox* m_cbxSetTeam = nullptr;
    QCheckBox* m_cbxSetChip = nullptr;
    QCheckBox* m_cbxSetFilter = nullptr;
    QCheckBox* m_chkjtox = nullptr;
    QCheckBox* m_chkfjfs = nullptr;
};
