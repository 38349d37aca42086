#pragma once

// What "赔率回填" and "媒体回填" share: the slider of the threshold with its label and marker, the
// bars of the percents, the bet built from them with its count, and the buttons. The window on
// the left (odds or media tips) is the descendant's; it recounts the percents and rebuilds the bet
// (RebuildBet) whenever its data changes, and the slider rebuilds it too. The slider's position
// is kept under "Range" in the window's section of the settings file.

#include "ui/common/FileBaseForm.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TOutcomeBars;

class TfrmShareBetBase : public TfrmFileBase
{
    Q_OBJECT

public:
    ~TfrmShareBetBase() override;

    // The bet as the window shows it.
    QString ResultBet() const
    {
        return m_result;
    }
    int Position() const;

protected:
    // section: the window's section of the settings file.
    TfrmShareBetBase(const QString& section, QWidget* parent);

    // The bet from the current percents at the slider's position; the descendant calls SetResult.
    virtual void RebuildBet() = 0;
    // Writes the window's own settings when it closes; "Range" is written by the base.
    virtual void SaveSettings();

    void SetResult(const QString& bet);
    // Where the descendant puts its data, left of the bars.
    QHBoxLayout* RootLayout() const
    {
        return m_root;
    }
    TOutcomeBars* Bars() const
    {
        return m_bars;
    }
    QPushButton* OKButton() const
    {
        return m_btnTZ;
    }
    QPushButton* CancelButton() const
    {
        return m_btnCancel;
    }
    QPushButton* HelpButton() const
    {
        return m_btnHelp;
    }
    const QString& Section() const
    {
        return m_section;
    }
    // The slider takes "Range" of the section (100 when missing) and the bet is built.
    void LoadRange();

    void done(int result) override;

private:
    void tkbPLChange();

    QString m_section;
    QString m_result;
    QHBoxLayout* m_root = nullptr;
    QSlider* m_tkbPL = nullptr;
    QLabel* m_lblSelectPL = nullptr;
    TOutcomeBars* m_bars = nullptr;
    QLineEdit* m_edtResult = nullptr;
    QLabel* m_lblChipCount = nullptr;
    QPushButton* m_btnTZ = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnHelp = nullptr;
};
