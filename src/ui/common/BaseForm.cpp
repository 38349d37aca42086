#include "ui/common/BaseForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

TfrmBase::TfrmBase(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setFont(standardFont());
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TfrmBase::~TfrmBase() = default;

QFont TfrmBase::standardFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"),
                      QStringLiteral("宋体"),
                      QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(12);
    return font;
}

void TfrmBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_placed || event->spontaneous()) {
        return;
    }
    m_placed = true;
    if (parentWidget() == nullptr) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}
