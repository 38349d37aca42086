/*
 * Sits in front of a line edit and decides for each key press whether the edit gets to see it:
 * returning false lets the key through, returning true swallows it.
 */
#include "ui/common/EditKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "engine/base/ShareFunc.h"
#include "services/QmDialogs.h"

EditKeyFilter::EditKeyFilter(QLineEdit* edit, Kind kind)
    : QObject(edit)
    , m_kind(kind)
{
}

void EditKeyFilter::install(QLineEdit* edit, Kind kind)
{
    edit->installEventFilter(new EditKeyFilter(edit, kind));
}

bool EditKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || key->text().isEmpty() || key->matches(QKeySequence::Paste) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    QChar c = key->text().front();
    if (!c.isPrint()) {
        return false; // navigation, Backspace, Delete and Enter work as usual
    }
    if (m_kind == Kind::Integer) {
        return !DoIntegerKeyPress(c);
    }
    // c is printable before the call, so a null c afterwards means NumberKeyPress refused the
    // character, and the key is dropped.
    TShareFunc::NumberKeyPress(edit->text(), c);
    return c.isNull();
}
