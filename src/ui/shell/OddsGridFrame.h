#pragma once

// The odds grid of an issue: one row per match with its fixture and the home-win, draw and away-win
// odds. Its text is the odds text of the database: 42 values, each followed by "#".

#include <QWidget>

class QTableWidget;

class TfraOddsGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TfraOddsGrid(QWidget* parent = nullptr);
    ~TfraOddsGrid() override;

    // Keeps the issue and shows its fixture.
    void Init(const QString& issue);
    // The fixture of the issue, or of the kept one when issue is empty.
    void RefreshTeams(const QString& issue = QString());
    // Every odds cell row by row, trimmed, each followed by "#".
    QString GetOddsText() const;
    // Fills the cells in the same order, each with the text up to the next "#"; when no "#" is left
    // this and the later cells are emptied.
    void SetOddsText(const QString& text);

private:
    QTableWidget* m_sgPL = nullptr;
    QString m_issue;
};
