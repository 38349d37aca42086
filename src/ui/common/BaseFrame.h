#pragma once

// The root of the program's frames: a plain panel with the program's font.

#include <QFrame>

class TfraBase : public QFrame
{
    Q_OBJECT

public:
    explicit TfraBase(QWidget* parent = nullptr);
    ~TfraBase() override;
};
