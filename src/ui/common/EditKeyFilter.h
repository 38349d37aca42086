#pragma once

// Keeps a line edit to what may be typed into it. Navigation, editing keys and Ctrl shortcuts
// (copy, paste) work as usual.

#include <QObject>

class QLineEdit;

class EditKeyFilter : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        // Only the digits 0 to 9 (DoIntegerKeyPress); any other printable key is refused with a box.
        Integer,
        // Only a decimal number, by the rule of TShareFunc::NumberKeyPress; other keys are dropped.
        Number,
    };

    // The filter is owned by the edit.
    static void install(QLineEdit* edit, Kind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditKeyFilter(QLineEdit* edit, Kind kind);

    Kind m_kind;
};
