#pragma once

// The odds grid's buttons that the four odds editors share: "导入数据" (the data window's odds, or
// for the SP kinds the SP values of the current match list), "导入文件" and "保存文件" (one-line
// ".pl" files in the default bet folder).

class QString;
class TfraBetEdit;
class TfrmFileBase;
class QWidget;

class TOddsGridActions
{
public:
    TOddsGridActions() = delete;

    // True when odds came back and filled the grid.
    static bool LoadFromDatabase(TfraBetEdit* grid, QWidget* owner);
    // The SP values of the current match list ("sp"/"rsp" for handicap matches when handicap is
    // set); matches without three numbers, and rows past the list, get 0.00.
    static bool LoadSpValues(TfraBetEdit* grid, bool handicap);
    static bool LoadFromFile(TfraBetEdit* grid, TfrmFileBase* owner);
    // Proposes the current issue + "赔率.pl".
    static bool SaveToFile(const TfraBetEdit* grid, TfrmFileBase* owner);
};
