#include "ui/common/SkinModule.h"

#include <QApplication>
#include <QFile>

#include "ui/common/BaseForm.h"

static void initSkinResources()
{
    // Resources of a static library are only linked in when initialised explicitly.
    Q_INIT_RESOURCE(SkinModule);
}

TdtmdlSkin::TdtmdlSkin()
{
    initSkinResources();
}

void TdtmdlSkin::apply(QApplication& app) const
{
    app.setFont(TfrmBase::standardFont());
    app.setStyleSheet(styleSheet());
}

QString TdtmdlSkin::styleSheet() const
{
    return QStringLiteral(
        "QLineEdit, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit, QListView, QTreeView, QTableView {"
        "  border: 1px solid #7f9db9; }"
        // Only the font: a margin or a title rule would take the box's geometry from the style sheet,
        // which places the contents without room for the title, so the frame cut the first row.
        "QGroupBox { font-family: Tahoma, 'Noto Sans', sans-serif; font-size: 11px; }");
}

QIcon TdtmdlSkin::icon(const QString& name)
{
    const QString path = QStringLiteral(":/skin/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
