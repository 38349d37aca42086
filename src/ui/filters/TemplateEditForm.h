#pragma once

// "编辑模板": adds, renames, deletes and edits the templates of a media template file. Each entry is a
// media name (two names "A|B" for comparison templates), its range and its tolerance range.

#include "filters/shared/MediaTemplateFile.h"
#include "ui/common/BaseForm.h"
#include "ui/filters/TemplateEditor.h"

class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmTemplateEdit : public TfrmBase
{
    Q_OBJECT

public:
    TfrmTemplateEdit(TMediaTemplateFile& file, const TShotBound& bound, QWidget* parent = nullptr);
    ~TfrmTemplateEdit() override;

    void load();
    // The entries in the grid; false with the reason when a row is not usable.
    bool GridEntries(QList<TTemplateEntry>& entries, QString* error) const;

public slots:
    // Closing asks first when the shown template has unsaved changes.
    void reject() override;

private:
    void selectTemplate();
    void showEntries(const QString& name);
    bool saveCurrent();
    void btnNewClick();
    void btnRenameClick();
    void btnDeleteClick();
    void btnAddRowClick();
    void btnDeleteRowClick();
    void btnSaveClick();
    bool askSaveChanges();
    QString currentName() const;
    void warn(const QString& text);

    TMediaTemplateFile& m_file;
    TShotBound m_bound;
    QString m_shown;
    bool m_modified = false;
    bool m_filling = false;
    QListWidget* m_lstTemplate = nullptr;
    QTableWidget* m_grdEntry = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnRename = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnAddRow = nullptr;
    QPushButton* m_btnDeleteRow = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnClose = nullptr;
};
