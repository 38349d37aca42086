#include "ui/common/NumberKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "engine/base/ShareFunc.h"

void NumberKeyFilter::install(QLineEdit* edit)
{
    edit->installEventFilter(new NumberKeyFilter(edit));
}

bool NumberKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || key->text().isEmpty() || key->matches(QKeySequence::Paste) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    QChar c = key->text().front();
    if (!c.isPrint()) {
        return false; // navigation, Backspace, Delete and Enter work as usual
    }
    TShareFunc::NumberKeyPress(edit->text(), c);
    return c.isNull();
}
