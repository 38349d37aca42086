/*
 * Opens a check window by name, fills it with the batch and runs it modally.
 */
#include "ui/common/BatchCheckWindow.h"

#include <QDialog>

#include <memory>

#include "ui/common/WindowOpeners.h"

bool TBatchCheckWindow::ExecModal(const QString& name, const TBatchList& batch, QWidget* parent)
{
    std::unique_ptr<QWidget> window(TWindowOpeners::Open(name, parent));
    auto* check = dynamic_cast<TBatchCheckWindow*>(window.get());
    auto* dialog = qobject_cast<QDialog*>(window.get());
    // A null from Open fails both casts too, and the unique_ptr frees a window of the wrong type.
    if (!check || !dialog) {
        return false;
    }
    check->SetProjects(batch.Projects);
    check->SetErrRange(batch.RangeOn, batch.RangeOn ? batch.Min : 0, batch.RangeOn ? batch.Max : 0);
    dialog->exec();
    return true;
}
