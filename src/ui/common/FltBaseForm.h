#pragma once

// "高级过滤": the base of every filter editor dialog. It owns what all kinds share: the tolerance
// lines of the settings text and their controls, the single-filter file ".flt", the simulation page
// that runs the dialog's conditions against one test bet, the tolerance assistant, help, and the
// OK/Close flow with the cancelled flag.
//
// What a kind's dialog provides (the condition-list bases of SupFltBaseForm.h implement the first
// two for most kinds):
// - GetConditionText / SetConditionText: required. The kind's condition lines, CR LF separated,
//   without the tolerance lines. SetConditionText must also take the one-line form (";" for CR LF).
// - NewFilter: a new filter of the dialog's kind, named with the kind name; the simulation, the
//   tolerance assistant and the batch assistant run it. None in the base (those then do nothing).
// - GetAssistItem: the item handed to the filter assistant, when the dialog shows a "过滤助手".
// - ValidateInput: asked by OK; true in the base.
// In its constructor the dialog puts its controls on FilterPage() and shows what it uses: the
// simulation page (ShowSimulationPage), "容错助手" (HisErrButton()), the super tolerance
// (ShowSuperTolerance). A dialog without a filter hides the tolerance controls
// (ShowToleranceControls(false)). Opened for a kind (EditFilter), it takes the help context of the
// kind's row in the table of kinds; a dialog that serves no kind sets its own (SetHelpContext).
//
// How a kind's editor is registered: FilterEditors.h.

#include <memory>

#include "filters/shared/FltSettingsText.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class TFilter;

class TfrmFltBase : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmFltBase(QWidget* parent = nullptr);
    ~TfrmFltBase() override;

    // A filter's Edit: the dialog takes the filter's settings text, its kind name as caption and
    // its kind's help context, is shown modally, and on OK the filter takes the dialog's settings
    // text. True on OK.
    bool EditFilter(TFilter& filter);
    template <class TForm> static bool EditWith(TFilter& filter, QWidget* parent)
    {
        TForm form(parent);
        return form.EditFilter(filter);
    }

    // True from creation until OK closes the dialog.
    bool Cancelled() const
    {
        return m_cancelled;
    }

    virtual QString GetConditionText() const = 0;
    virtual void SetConditionText(const QString& text) = 0;
    virtual QString GetAssistItem() const;
    virtual std::unique_ptr<TFilter> NewFilter() const;
    virtual bool ValidateInput();
    // The whole settings text: the tolerance lines of the checked boxes, then the conditions.
    virtual QString GetSettingsText() const;
    // Loads a whole settings text (CR LF or one-line form); an empty text changes nothing.
    virtual void SetSettingsText(const QString& text);

    int HelpContext() const
    {
        return m_helpContext;
    }
    void SetHelpContext(int context);

    // Clears the combo and fills it fromValue..toValue (counting down when toValue is the lower),
    // then selects selectedValue (nothing when it is not listed).
    static void FillRangeCombo(QComboBox* combo, int fromValue, int toValue, int selectedValue);
    // Asked by the kinds' import buttons before they add imported conditions.
    static bool AskClearBeforeImport(QWidget* owner);
    // The value of key in section "过滤" of a ".flt" file the user picks; empty when cancelled or
    // missing. Without a value under key, the value under the key earlier picks, if any (see
    // TFltSettingsText::ReadFile). False when the chosen file cannot be read (the message is shown).
    bool LoadSettingsFile(const QString& key,
                          QString& value,
                          const TFltSettingsText::EarlierKeyPick& earlier = TFltSettingsText::EarlierKeyPick());
    // Writes value under key into a ".flt" file the user picks; true when it was written.
    bool SaveSettingsFile(const QString& key, const QString& value);

protected:
    // The settings page " 高级过滤设置 ": the kind's controls go into its layout.
    QWidget* FilterPage() const
    {
        return m_pnlFilter;
    }
    QVBoxLayout* FilterLayout() const
    {
        return m_filterLayout;
    }
    QTabWidget* PageControl() const
    {
        return m_pageFlt;
    }
    // The row under the pages: the tolerances and the dialog's buttons.
    QWidget* ToolPanel() const
    {
        return m_pnlTool;
    }
    // A panel of the descendant's under the pages, after the tool panel.
    void AddBottomPanel(QWidget* panel);
    // "容错助手", hidden in the base.
    QPushButton* HisErrButton() const
    {
        return m_btnHisErr;
    }
    void ShowSimulationPage(bool visible);
    void ShowSuperTolerance(bool visible);
    void ShowToleranceControls(bool visible);

    // The simulation page's lists; row i of both belongs to the same explanation item.
    QListWidget* SimulationConditions() const
    {
        return m_lstFltValidate;
    }
    QListWidget* SimulationResults() const
    {
        return m_lstResult;
    }
    // The row under the simulation's results, for buttons of a descendant.
    QHBoxLayout* SimulationBar() const
    {
        return m_simulationBar;
    }
    // Empties both simulation lists and resets the result labels.
    void ClearSimulation();
    // Takes the selected rows out of both simulation lists; the rows, descending.
    QList<int> TakeSelectedSimulationRows();

    // The key of the window's settings in a ".flt" file: its caption, the kind's name.
    virtual QString SettingsFileKey() const;
    // The key, among those of a ".flt" file, under which the window kept its settings before
    // SettingsFileKey; "调出" reads it when the file has nothing under SettingsFileKey. None here.
    virtual QString EarlierSettingsFileKey(const QStringList& keys) const;
    // "确 定": ValidateInput, then closes with Cancelled off.
    virtual void btnOKClick();
    // Closes with Cancelled off, unless a tolerance range has its minimum above its maximum.
    void closeAccepted();
    // The tolerance ranges of the checked boxes, each minimum not above its maximum; else a warning
    // naming the range, and false.
    bool TolerancesInOrder();

    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createSettingsPage();
    QWidget* createSimulationPage();
    QWidget* createToolPanel();
    void updateToleranceEnabling();
    void btnFltValidateClick();
    void btnComplexInputClick();
    void runToleranceAssistant();
    void btnSaveClick();
    void btnLoadClick();
    void btnHelpClick();
    void storeTestBet();

    bool m_cancelled = true;
    // The settings shown came with an "S|" line and no "E|" line.
    bool m_loneSuperTolerance = false;
    int m_helpContext = 0;

    QTabWidget* m_pageFlt = nullptr;
    QWidget* m_tabFilter = nullptr;
    QWidget* m_tabFltValidate = nullptr;
    QWidget* m_pnlFilter = nullptr;
    QVBoxLayout* m_filterLayout = nullptr;
    QPushButton* m_btnHisErr = nullptr;

    QLineEdit* m_edtAChip = nullptr;
    QCheckBox* m_chkAutoToN = nullptr;
    QListWidget* m_lstFltValidate = nullptr;
    QListWidget* m_lstResult = nullptr;
    QLabel* m_lblFltTimes = nullptr;
    QLabel* m_lblCanErr = nullptr;
    QLabel* m_lblFltResult = nullptr;
    QHBoxLayout* m_simulationBar = nullptr;

    QWidget* m_pnlTool = nullptr;
    QCheckBox* m_chkCanErr = nullptr;
    QSpinBox* m_edtCanErr1 = nullptr;
    QSpinBox* m_edtCanErr2 = nullptr;
    QLabel* m_lblCanErrLink = nullptr;
    QCheckBox* m_chkCanSupErr = nullptr;
    QSpinBox* m_edtCanSupErr1 = nullptr;
    QSpinBox* m_edtCanSupErr2 = nullptr;
    QLabel* m_lblCanSupErr = nullptr;
    QPushButton* m_btnOK = nullptr;
};
