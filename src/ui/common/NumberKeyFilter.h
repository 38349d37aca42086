#pragma once

// Lets only a decimal number be typed into a line edit, by the rule of TShareFunc::NumberKeyPress.

#include <QObject>

class QLineEdit;

class NumberKeyFilter : public QObject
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
