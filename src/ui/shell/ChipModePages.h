#pragma once

// The bet-mode pages of column ① ("pageChipMode"): five tabs "胆拖", "缩水", "注水", "全排", "区间"
// with their radio buttons, lists, edits and editor buttons. What they show is a TChipModeSettings;
// the page writes every change of the user back into it, refills its lists for the number of
// selected matches and keeps a linked label on the mode label ("普通胆拖(中14保14)").

#include <QString>
#include <QTabWidget>

#include <array>
#include <functional>
#include <optional>

#include "engine/builder/ChipModeSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TChipModePages : public QTabWidget
{
    Q_OBJECT

public:
    // An editor of a parameter text: the text shown, the edited one on OK or nothing.
    using TextEditor = std::function<std::optional<QString>(const QString& text)>;

    explicit TChipModePages(QWidget* parent = nullptr);
    ~TChipModePages() override;

    const TChipModeSettings& Settings() const
    {
        return m_settings;
    }
    void SetSettings(const TChipModeSettings& settings);

    QString GetChipModeName() const;
    QString GetModeSettings() const;
    QString ModeLabel() const;
    // A mode read from a project; false, with nothing changed, for a name these pages do not have.
    bool SetMode(const QString& modeName, const QString& settings);
    // The number of selected matches: the lists are refilled for it and the label follows.
    void SetMatchCount(int n);
    int MatchCount() const
    {
        return m_matchCount;
    }

    // The label that shows the mode label after every change; not owned.
    void LinkModeLabel(QLabel* label);
    // The dialogs of "分组胆拖" and "分组叠加" (rdbFZDT, rdbFZDJ); their "..." buttons stay disabled
    // until one is given. The dialog's lines come back joined by ";".
    void SetGroupEditor(TChipModeSettings::Radio radio, TextEditor editor);

signals:
    // The user changed the mode or one of its parameters.
    void Changed();

private:
    QWidget* buildBankerDrag();
    QWidget* buildShrink();
    QWidget* buildWaterFill();
    QWidget* buildPermute();
    QWidget* buildRange();
    QRadioButton* radio(TChipModeSettings::Radio r, QWidget* parent);
    QComboBox* list(const char* name, QWidget* parent);
    QLineEdit* edit(const char* name, QWidget* parent);
    QPushButton* editorButton(const char* name, QWidget* parent);

    // The settings into the controls, without signals.
    void showSettings();
    void showList(QComboBox* combo, const TModeList& list);
    void readControls();
    void updateEnabled();
    void updateLabel();
    // A change of the user: read back, enable, label, signal.
    void userChanged();

    // An editor's result into its edit, with its radio button checked.
    void takeEditorText(QLineEdit* edit, const QString& text, TChipModeSettings::Radio radio);
    void editGroup(TChipModeSettings::Radio radio, QLineEdit* edit);
    void btnJDSSClick();
    void btnCoolImmitClick();
    void btnGLQJClick();

    TChipModeSettings m_settings;
    int m_matchCount = 14;
    bool m_showing = false;
    QLabel* m_label = nullptr;
    TextEditor m_fzdtEditor;
    TextEditor m_fzdjEditor;

    std::array<QRadioButton*, TChipModeSettings::RadioCount> m_radios{};
    QComboBox* cbxFirstShotMin = nullptr;
    QComboBox* cbxFirstShotMax = nullptr;
    QLineEdit* edtFZDT = nullptr;
    QPushButton* btnFZDT = nullptr;
    QLineEdit* edtFZDJ = nullptr;
    QPushButton* btnFZDJ = nullptr;
    QComboBox* cbxBZSS = nullptr;
    QComboBox* cbxJDSS = nullptr;
    QLineEdit* edtJDSS = nullptr;
    QPushButton* btnJDSS = nullptr;
    QComboBox* cbxShotMin = nullptr;
    QComboBox* cbxShotMax = nullptr;
    QLineEdit* edtCoolImmit = nullptr;
    QPushButton* btnCoolImmit = nullptr;
    QComboBox* cbxQPZH = nullptr;
    QLineEdit* edtGLQJ = nullptr;
    QPushButton* btnGLQJ = nullptr;
};
