#pragma once

// Base of the windows that open and save files. The dialogs go through the context's prompter.

#include <QStringList>

#include "ui/common/BaseForm.h"

class TfrmFileBase : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmFileBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TfrmFileBase() override;

    // The chosen file; with multiSelect every chosen file, one per line (CR LF). Empty on Cancel.
    QString SelectOpenFile(const QString& filter, const QString& folder, bool multiSelect = false);
    QStringList SelectOpenFiles(const QString& filter, const QString& folder);
    // Adds ".defaultExt" to a chosen name without a dot and asks before replacing an existing file
    // (No is the default answer). Empty on Cancel or No.
    QString
    SelectSaveFile(const QString& filter, const QString& folder, const QString& defaultName, const QString& defaultExt);
    // The chosen file and the 1-based index of the filter the user chose.
    QString SelectSaveFileIndex(const QString& filter, int& filterIndex);

private:
    QString selectSave(const QString& filter,
                       const QString& folder,
                       const QString& defaultName,
                       const QString& defaultExt,
                       int* filterIndex);
};
