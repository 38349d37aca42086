/*
 * Keeps one set of number bounds per template kind on the application context and runs the two
 * template dialogs modally. Install must come first, since setting or reading bounds ends the
 * program without it. Editing reads the bounds of its kind when the dialog is built; choosing a
 * template needs none.
 */
#include "ui/filters/TemplateEditor.h"

#include "engine/base/AppContext.h"
#include "ui/filters/TemplateEditForm.h"
#include "ui/filters/TemplateSelectForm.h"

namespace {

    // The bounds the main window gave, kept on the context for the run.
    struct ShotBounds : ContextPart
    {
        TShotBound SuperMedia{0, 14, 6, 10, 4, 12};
        TShotBound MediaCompare{-14, 14, -2, 2, -4, 4};

        // Returns a reference, so SetShotBound overwrites the stored set in place. A kind other
        // than SuperMedia gets the MediaCompare set.
        TShotBound& of(TTemplateKind kind)
        {
            return kind == TTemplateKind::SuperMedia ? SuperMedia : MediaCompare;
        }
    };

    ShotBounds& bounds()
    {
        auto* b = AppContext::current().part<ShotBounds>();
        if (!b) {
            qFatal("TTemplateEditor: the bounds are installed by the main window (Install).");
        }
        return *b;
    }

} // namespace

namespace TTemplateEditor {

    void Install(AppContext& context)
    {
        context.addPart(std::make_unique<ShotBounds>());
    }

    void SetShotBound(TTemplateKind kind, int low, int high, int rangeMin, int rangeMax, int tolMin, int tolMax)
    {
        bounds().of(kind) = TShotBound{low, high, rangeMin, rangeMax, tolMin, tolMax};
    }

    TShotBound ShotBound(TTemplateKind kind)
    {
        return bounds().of(kind);
    }

    QString SelectMod(TTemplateKind kind, const QString& fileName, QWidget* owner)
    {
        // The form keeps a reference to the file, so the file is declared first and destroyed
        // last.
        const TMediaTemplateFile file(fileName, kind);
        TfrmTemplateSelect form(file, owner);
        form.load();
        return form.exec() == QDialog::Accepted ? form.SelectedTemplate() : QString();
    }

    void ModeFileEdit(TTemplateKind kind, const QString& fileName, QWidget* owner)
    {
        TMediaTemplateFile file(fileName, kind);
        TfrmTemplateEdit form(file, ShotBound(kind), owner);
        form.load();
        form.exec();
    }

} // namespace TTemplateEditor
