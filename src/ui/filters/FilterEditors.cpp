#include "ui/filters/FilterEditors.h"

#include <QStringView>

#include "engine/filter/FilterFactoryBase.h"

namespace {

    // The common filter's editor is the frame that the main window always shows; there is nothing
    // to open, and its settings are taken from the frame whenever the filter list is built.
    bool editInFrame(TFilter&, QWidget*)
    {
        return true;
    }

    // A kind whose editor has not been written: the filter says so when asked to edit.
    constexpr TFilterEditFunc NoEditor = nullptr;

    struct TEditorRow
    {
        const char16_t* kind;
        TFilterEditFunc edit;
    };

    // One row per built-in kind. To give a kind its editor, put its edit function in place of
    // NoEditor on its row. The rows stand apart so that editors added side by side on different
    // branches merge without touching each other.
    const TEditorRow Editors[] = {
        {u"常用过滤", editInFrame},

        {u"分组场次过滤", NoEditor},

        {u"号码和值过滤", NoEditor},

        {u"连续场次过滤", NoEditor},

        {u"号码间隔过滤", NoEditor},

        {u"胜平负场数差过滤", NoEditor},

        {u"冷门过滤", NoEditor},

        {u"定位过滤", NoEditor},

        {u"交集滤除", NoEditor},

        {u"交集保留", NoEditor},

        {u"开奖历史过滤", NoEditor},

        {u"命中场次过滤", NoEditor},

        {u"平均命中过滤", NoEditor},

        {u"号码遗传过滤", NoEditor},

        {u"断点过滤", NoEditor},

        {u"胜负赔率过滤", NoEditor},

        {u"数字特征过滤", NoEditor},

        {u"超级媒体过滤", NoEditor},

        {u"特征串过滤", NoEditor},

        {u"超级媒体对比过滤", NoEditor},

        {u"媒体同对同错过滤", NoEditor},

        {u"历史指标排除过滤", NoEditor},

        {u"单注组合特征过滤", NoEditor},

        {u"相同指标过滤", NoEditor},

        {u"首次末选过滤", NoEditor},

        {u"分组赔率过滤", NoEditor},

        {u"分组sp过滤", NoEditor},

        {u"sp过滤", NoEditor},

        {u"命中组合过滤", NoEditor},

        {u"分组场次差值过滤", NoEditor},
    };

} // namespace

TFilterEditors::TFilterEditors(QWidget* parent)
    : m_parent(parent)
{
}

TFilterEditFunc TFilterEditors::EditorOf(const QString& kindName)
{
    const QString key = TFilterFactoryBase::KindKey(kindName);
    for (const TEditorRow& row : Editors) {
        if (QStringView(row.kind) == key) {
            return row.edit;
        }
    }
    return nullptr;
}

bool TFilterEditors::HasEditor(const TFilter& filter) const
{
    return EditorOf(filter.Name) != nullptr;
}

bool TFilterEditors::Edit(TFilter& filter)
{
    const TFilterEditFunc edit = EditorOf(filter.Name);
    return edit && edit(filter, m_parent.data());
}

TFilterEditors& TFilterEditors::install(AppContext& context, QWidget* parent)
{
    return context.addPart(std::make_unique<TFilterEditors>(parent));
}
