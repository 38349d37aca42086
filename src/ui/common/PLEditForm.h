#pragma once

// "赔率编辑": edits one odds table of the current issue and keeps it in ".pl" files ("调出", "保存",
// "另存为"). "赔率回填" opens it on a copy of its grid and takes the grid back unless it was
// cancelled.

#include "ui/common/FileBaseForm.h"

class QPushButton;
class TOddsFilePanel;
class TfraBetEdit;

class TfrmPLEdit : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmPLEdit(QWidget* parent = nullptr);
    ~TfrmPLEdit() override;

    // The odds text of a grid (42 cells, each followed by "#") and back; cells after the last "#"
    // become empty.
    static void GridToOdds(const TfraBetEdit* grid, QString& text);
    static void OddsToGrid(TfraBetEdit* grid, const QString& text);

    // The fixture of the issue, the company and the odds to start from.
    void Init(const QString& issue, const QString& company, const QString& odds);
    QString Company() const;
    QString OddsText() const;
    TOddsFilePanel* Panel() const
    {
        return m_panel;
    }
    // Set when "取 消" (or Escape) closed the window; the close box leaves it clear.
    bool Cancelled() const
    {
        return m_cancelled;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showFile(const QString& fileName);

    bool m_cancelled = false;
    QPushButton* m_btnCancel = nullptr;
    TOddsFilePanel* m_panel = nullptr;
};
