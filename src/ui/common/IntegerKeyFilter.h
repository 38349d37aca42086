#pragma once

// Lets only the digits 0 to 9 be typed into a line edit (DoIntegerKeyPress); any other printable
// key is refused with a box. Navigation, editing keys and Ctrl shortcuts (copy, paste) work as usual.

#include <QObject>

class QLineEdit;

class IntegerKeyFilter : public QObject
{
    Q_OBJECT

public:
    // The filter is owned by the edit.
    static void install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
