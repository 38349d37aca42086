#pragma once

// The editor that "超级媒体对比过滤" and "媒体同对同错过滤" share (MediaPairLines.h): step one collects
// media and their recommendations, step two builds lines from two of them with the ranges of the
// kind; "添加全部" and "按序添加" build them for many pairs at once. The media list travels in the
// settings text ahead of the lines, so that the window shows it again. Templates are kept in
// "data/ZCCompSet.mtm" for both kinds.
//
// A kind's window passes its kind, puts its range controls into RangeLayout() and provides
// PairRanges / ShowRanges.

#include "filters/shared/MediaListCodec.h"
#include "filters/shared/MediaPairLines.h"
#include "ui/common/SupFltBaseForm.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;

class TfrmMediaPairBase : public TfrmSupFltBase
{
    Q_OBJECT

public:
    ~TfrmMediaPairBase() override;

    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;
    QString ControlsToCondition() override;
    // Name A "|" name B of the two lists (behind the kind's prefix); empty while either is unset.
    QString GetAssistItem() const override;
    void ConditionToControls(const QString& line) override;

    const TMediaList& Media() const
    {
        return m_media;
    }
    void SetMedia(const TMediaList& media);
    // The media of a ".mdc" or ".zsm" file appended.
    void ImportMedia(const QString& fileName);
    bool ExportMedia(const QString& fileName);
    void AddAll();
    void AddInOrder();
    void ApplyTemplate();
    void ExportTemplate();

protected:
    TfrmMediaPairBase(TPairKind kind, QWidget* parent);

    // Where the kind's range controls go, below the two media.
    QGridLayout* RangeLayout() const
    {
        return m_rangeLayout;
    }
    // The ranges as the controls give them.
    virtual TPairRanges PairRanges() const = 0;
    // Shows the range text of a line (after the pair's ":"), and for the same-hit kind its code.
    virtual void ShowRanges(QStringView code, QStringView ranges) = 0;
    // The range the filter assistant returned.
    virtual void TakeAssistRange(int min, int max) = 0;
    // What the assistant's item starts with.
    virtual QString AssistPrefix() const
    {
        return QString();
    }
    // The template name proposed on export.
    virtual QString ProposedTemplateName() const
    {
        return QString();
    }
    // Selects the item of that text; false when the list lacks it.
    static bool selectText(QComboBox* combo, QStringView text);
    static QComboBox* rangeCombo(const char* name, int from, int to, int selected, QWidget* parent);

private:
    // Selects the media of that name, of that chip where several share the name; false when the
    // list has none of that name.
    bool selectMedia(QComboBox* combo, QStringView name, QStringView chip);
    void addMediaRow(const TMediaItem& item);
    void refreshMedia();
    void mediaChosen(int which);
    void btnAddMediaClick();
    void editMediaRow();
    void btnDeleteMediaClick();
    void btnClearMediaClick();
    void btnLoadChipClick();
    void btnSaveChipClick();
    void btnHisFltClick();
    void addLines(const QStringList& lines);

    TPairKind m_kind;
    TMediaList m_media;
    QTreeWidget* m_lvwMTData = nullptr;
    QLabel* m_lblMTInfo = nullptr;
    QComboBox* m_cbxMTName1 = nullptr;
    QComboBox* m_cbxMTName2 = nullptr;
    QLineEdit* m_edtMedia1 = nullptr;
    QLineEdit* m_edtMedia2 = nullptr;
    QGridLayout* m_rangeLayout = nullptr;
};
