#pragma once

// The frame of the common filter: fifteen item rows, each with a check box, a minimum and a
// maximum combo and a box that lets the row err, under a bar with "选择", "容错" and the batch
// assistant. The main window shows it permanently and moves its texts into the filter "常用过滤"
// whenever the filter list is built; which items the rows hold is the descendant's.

#include <QFrame>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TCommFilterBase;
struct TBatFltSet;

class TfrmCommFltBase : public QFrame
{
    Q_OBJECT

public:
    static constexpr int RowCount = 15;
    // The help context of the row labels, handed to the filter assistant.
    static constexpr int AssistantHelpContext = 412;

    explicit TfrmCommFltBase(QWidget* parent = nullptr);
    ~TfrmCommFltBase() override;

    // The kind name by which the main window finds the filter through the registry.
    static QString KindName();

    // For every checked row in row order: prefix, item, ":", minimum, "~", maximum, ";".
    QString GetConditionText() const;
    // Checks exactly the rows that have a line in the text (lines separated by ";" or line breaks)
    // and selects their bounds; a bound that is not in its combo leaves the combo without selection.
    void SetConditionText(const QString& text);
    // "item|" for every checked row whose tolerance box is usable and checked.
    QString GetToleranceItems() const;
    // Checks exactly the tolerance boxes whose item is one of the text's "item|" tokens.
    void SetToleranceItems(const QString& text);
    // Unchecks every row.
    void ClearAll();
    // The main window's total-tolerance switch: tolerance boxes are usable only while it is on.
    void SetToleranceEnabled(bool value);
    bool ToleranceEnabled() const
    {
        return m_totalTolEnabled;
    }
    // Clears the combo and adds fromValue..toValue ascending (nothing when toValue < fromValue),
    // then selects selectedValue.
    static void FillRangeCombo(QComboBox* combo, int fromValue, int toValue, int selectedValue);

    // The item of row 1..RowCount; empty outside.
    QString RowItem(int row) const;

    // Fills the control table from the controls' names.
    virtual void BindControls();
    // A new filter of the frame's kind, for the batch assistant.
    virtual std::unique_ptr<TCommFilterBase> NewFilter() const = 0;
    virtual void SetRowPrefix(int row, const QString& prefix);
    virtual QString GetRowPrefix(int row) const;

protected:
    // The filter assistant on an item: the range the user picked ("min~max"), or an empty text.
    virtual QString RunAssistant(const QString& item, int helpContext);
    // The batch-assistant settings (the issues whose draws teach the ranges); false when the user
    // cancelled.
    virtual bool ExecuteBatchSettings(TBatFltSet& set);

    // Part of the design of a descendant: the row's item and the values of its range combos.
    void setRowItem(int row, const QString& item, int fromValue, int toValue, int defaultMin, int defaultMax);
    QComboBox* minCombo(int row) const;
    QComboBox* maxCombo(int row) const;
    QToolButton* batchButton() const
    {
        return m_btnBatFltAide;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QCheckBox* check = nullptr;
        QComboBox* min = nullptr;
        QComboBox* max = nullptr;
        QCheckBox* tolerance = nullptr;
        QLabel* label = nullptr;
    };

    void buildRows();
    const Row* row(int number) const;
    void applyRowEnabling(int number);
    void labelClicked(int number);
    void selectAllRows();
    void toggleTolerances();
    void runBatchAssistant();

    std::array<Row, RowCount> m_rows;
    QToolButton* m_btnSelectFltA = nullptr;
    QToolButton* m_btnCanErrA = nullptr;
    QToolButton* m_btnBatFltAide = nullptr;
    bool m_totalTolEnabled = false;
};
