#pragma once

// The controls of the main window's filter pane (column ②): the tabs with the common-filter frame,
// the rows of the built-in kinds on "高级A" and "高级B", the plug-in rows on "过滤插件", and the
// total-tolerance bar that the window puts beside "过滤 >>". The rows are made from the row table
// of TFilterPane; what the pane holds is read into, and shown from, a TFilterPane.

#include <QList>
#include <QWidget>

#include "filters/shared/FilterPane.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TfrmCommFltBase;

class TFilterPaneWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TFilterPaneWidget(QWidget* parent = nullptr);
    ~TFilterPaneWidget() override;

    // The total-tolerance check box, its two lists and the label between them.
    QWidget* totalBar() const
    {
        return m_totalBar;
    }
    TfrmCommFltBase* commonFrame() const
    {
        return m_common;
    }

    // One row on "过滤插件" for each plug-in; rows built before are kept. The number of rows.
    int BuildPluginFltRows(const QList<TFilterPluginDef>& plugins);
    // Both total-tolerance lists hold 0 up to the top for the plug-ins; minimum 0, maximum 4.
    void FillTotalLists();
    // Tolerance boxes are usable while their use box and the total tolerance are checked.
    void UpdateErrorChecks();

    // What the pane holds.
    TFilterPane Read() const;
    // Shows the pane's state (the plug-in rows are those built).
    void Apply(const TFilterPane& pane);
    // The total tolerance as a range "min~max" from the assistant: checked, with both lists on
    // their numbers. False, with nothing changed, for a text that is no range of the lists.
    bool ApplyTotalRange(const QString& range);

    // The settings edit of row 1..RowCount, or of plug-in row i.
    QLineEdit* rowEdit(int number) const;
    QLineEdit* pluginEdit(int index) const;

Q_SIGNALS:
    // An edit button was pressed: row 1..RowCount, or plug-in row i.
    void editRow(int number);
    void editPlugin(int index);
    // The label of the total tolerance was clicked.
    void totalAssistant();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowControls
    {
        QCheckBox* use = nullptr;
        QLineEdit* edit = nullptr;
        QToolButton* button = nullptr;
        QCheckBox* tolerance = nullptr;
    };
    // The use boxes or tolerance boxes of a tab, in the order they stand.
    enum class Boxes
    {
        Use,
        Tolerance,
    };

    QWidget* buildRowTab(int tag, const QString& name, const QString& scrollName, QVBoxLayout*& rows);
    QWidget* buildTotalBar();
    RowControls addRow(QVBoxLayout* rows, const QString& caption, const QString& hint, const QString& buttonHint);
    void useToggled(const RowControls& row);
    void toggleBoxes(int tag, Boxes which);
    QList<QCheckBox*> boxesOf(int tag, Boxes which) const;
    void totalToggled();
    static void selectNumber(QComboBox* list, int value);

    QTabWidget* m_pages = nullptr;
    TfrmCommFltBase* m_common = nullptr;
    QVBoxLayout* m_rowsA = nullptr;
    QVBoxLayout* m_rowsB = nullptr;
    QVBoxLayout* m_rowsC = nullptr;
    QVBoxLayout* m_rowsDll = nullptr;
    // By row number - 1.
    QList<RowControls> m_rows;
    // By tab tag (1, 2, 3, 9) the rows in the order they stand.
    QList<RowControls> m_tabA;
    QList<RowControls> m_tabB;
    QList<RowControls> m_pluginRows;
    QList<TFilterPluginDef> m_plugins;
    QWidget* m_totalBar = nullptr;
    QCheckBox* chkTotalErr = nullptr;
    QComboBox* cbxTotalErr1 = nullptr;
    QComboBox* cbxTotalErr2 = nullptr;
    QLabel* lblTotalErr = nullptr;
    QLabel* lblDllHint = nullptr;
};
