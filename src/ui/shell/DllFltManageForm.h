#pragma once

// "过滤插件管理器": the plug-ins registered in "lantu.ini" (section "过滤插件" in mode 0, "功能插件"
// in mode 1), one row each with its name, version, author and the hidden library path. "添加"
// describes the chosen libraries from their exports, "删除" and the arrows edit the list, "确定"
// rewrites the section in the grid's order. Plug-ins are loaded only from the plug-in folder of
// their kind (engine/filter/PluginRegistry.h).

#include <QList>
#include <QString>

#include "engine/filter/PluginRegistry.h"
#include "ui/common/FileBaseForm.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmDllFltManage : public TfrmFileBase
{
    Q_OBJECT

public:
    enum Column
    {
        ColName = 0,
        ColVersion,
        ColAuthor,
        ColFileName,
    };

    explicit TfrmDllFltManage(QWidget* parent = nullptr);
    ~TfrmDllFltManage() override;

    // Shows the manager modally in a mode (0 filter plug-ins, 1 function plug-ins); true when it
    // was closed with "确定" and the section was saved.
    static bool Execute(int mode, QWidget* parent = nullptr);

    // 0 filter plug-ins, 1 function plug-ins: the section, the folder, the file filter and the
    // export that names a plug-in.
    void SetMode(int mode);
    int Mode() const;
    TPluginKind Kind() const;

    // One row per key of the section, the current row's path shown.
    void LoadList();
    // Rewrites the section from the rows; false, after telling the user why, when it could not.
    bool SaveList();
    // The rows as the grid shows them.
    QList<TDllFltInfo> Rows() const;

    // Describes a library for the kind; a library that is refused, does not load or whose exports
    // fail gives an empty row after the box that says so.
    static TDllFltInfo GetDllInfo(const QString& fileName, TPluginKind kind, QWidget* owner = nullptr);
    // Adds the libraries as "添加" does with the files chosen: each one described afresh, one
    // without a valid name refused with a box; a plug-in of a name already listed replaces its row.
    // The number of rows added or replaced.
    int AddFiles(const QStringList& files);

private:
    void btnAddClick();
    void btnDeleteClick();
    // Swaps the current row with its neighbour (-1 above, +1 below).
    void moveRow(int step);
    void btnOKClick();
    void showCurrentPath();
    void setRow(int row, const TDllFltInfo& info);
    int findRow(const QString& name) const;

    int m_mode = 0;
    QTableWidget* sgrdDllFlt = nullptr;
    QLineEdit* edtDllFilename = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
};
