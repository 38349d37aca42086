#pragma once

// "选择模板": the templates of a media template file with the entries of the one selected.

#include "filters/shared/MediaTemplateFile.h"
#include "ui/common/BaseForm.h"

class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmTemplateSelect : public TfrmBase
{
    Q_OBJECT

public:
    TfrmTemplateSelect(const TMediaTemplateFile& file, QWidget* parent = nullptr);
    ~TfrmTemplateSelect() override;

    // Lists the templates; the first is selected.
    void load();
    // The selected template; empty when there is none.
    QString SelectedTemplate() const;

private:
    void showEntries();

    const TMediaTemplateFile& m_file;
    QListWidget* m_lstTemplate = nullptr;
    QTableWidget* m_grdEntry = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
