#pragma once

// The root of the program's windows: the common font and colours, and a first showing centred on
// the screen when the window has no parent to centre on.

#include <QDialog>

class TfrmBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TfrmBase() override;

    // The font every window uses: 宋体 at 12 pixels, with the CJK fonts of the desktop behind it.
    static QFont standardFont();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};
