#pragma once

// The root of the program's frames: a plain panel with the program's font.

#include <QFrame>

class TfraBase : public QFrame
{
    Q_OBJECT

public:
    explicit TfraBase(QWidget* parent = nullptr);
    ~TfraBase() override;

    // A hint that shows the text as it is: Qt would take a text that looks like markup for rich text.
    static QString PlainHint(const QString& text);
};
