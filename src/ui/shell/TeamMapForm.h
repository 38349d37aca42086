#pragma once

// "球队地图": the maps of five leagues, pictures of the program store.

#include "ui/common/BaseForm.h"

class QTabWidget;

class TfrmTeamMap : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmTeamMap(QWidget* parent = nullptr);
    ~TfrmTeamMap() override;

    // Loads the pictures and shows the window modally; a picture that is missing or damaged is
    // reported instead, and the window is not shown.
    static void Execute(QWidget* parent = nullptr);

    // One tab per league with its picture; false when a picture is missing or cannot be read.
    bool LoadPictures();

private:
    QTabWidget* m_pages = nullptr;
};
