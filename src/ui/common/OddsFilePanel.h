#pragma once

// The group "赔率设置" of "赔率回填" and "赔率编辑": the odds type (fixed to "欧洲赔率"), the company,
// the odds grid of the current issue and the ".pl" file they were loaded from or saved to
// (analysis/OddsFile.h). The owner shows the file in its caption (fileChanged) and recounts
// whenever the grid is filled from outside (oddsLoaded).

#include <QGroupBox>

class QComboBox;
class TfraBetEdit;

class TOddsFilePanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit TOddsFilePanel(QWidget* parent = nullptr);
    ~TOddsFilePanel() override;

    TfraBetEdit* Grid() const
    {
        return m_fraBet;
    }
    QComboBox* CompanyBox() const
    {
        return m_cbxCompany;
    }
    QString Company() const;
    const QString& FileName() const
    {
        return m_fileName;
    }
    // The fixture of the issue in the grid's first column.
    void ShowIssue(const QString& issue);
    QString OddsText() const;
    // Fills the grid; oddsLoaded follows.
    void SetOddsText(const QString& text);

    // "导入文件": the user picks a file; its companies fill the list, the first is chosen and its
    // odds loaded. False when nothing was loaded (cancelled or unreadable: nothing changes).
    bool LoadFile();
    // The odds of the chosen company from the current file.
    void LoadCompany();
    // "保存文件": the company's odds into a file; with askName false the current file is used when
    // there is one. False when nothing was written (the reason was shown).
    bool SaveFile(bool askName);

signals:
    void oddsLoaded();
    void fileChanged(const QString& fileName);

private:
    QString m_fileName;
    QComboBox* m_cbxPLType = nullptr;
    QComboBox* m_cbxCompany = nullptr;
    TfraBetEdit* m_fraBet = nullptr;
};
