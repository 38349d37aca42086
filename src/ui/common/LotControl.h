#pragma once

// The change event of every bet-code edit: the text keeps only "0", "1", "3", "#" and "*", at
// most 14 of them, and the caret goes to its end.

class QLineEdit;

class TLotControl
{
public:
    TLotControl() = delete;

    static void CodeEditChange(QLineEdit* edit);
    // Makes CodeEditChange the edit's change event.
    static void Attach(QLineEdit* edit);
};
