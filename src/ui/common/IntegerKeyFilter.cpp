#include "ui/common/IntegerKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "services/QmDialogs.h"

void IntegerKeyFilter::install(QLineEdit* edit)
{
    edit->installEventFilter(new IntegerKeyFilter(edit));
}

bool IntegerKeyFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    QChar c = key->text().front();
    if (!c.isPrint()) {
        return false;
    }
    return !DoIntegerKeyPress(c);
}
