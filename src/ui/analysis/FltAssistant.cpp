/*
 * Runs the form once: the item is set, a query fills in the answer before the dialog opens, and
 * only an accepted dialog returns it.
 */
#include "ui/analysis/FltAssistant.h"

#include <QApplication>

#include "ui/analysis/FltAssistantForm.h"

QString TFltAssistant::PickRange(const QString& itemName, const QString& itemParam, int helpContext, QWidget* parent)
{
    TfrmFltAssistant form(parent ? parent : QApplication::activeWindow());
    form.SetHelpContext(helpContext);
    form.SetItem(itemName, itemParam);
    form.btnQueryClick();
    if (form.exec() != QDialog::Accepted) {
        return QString();
    }
    return form.Answer();
}
