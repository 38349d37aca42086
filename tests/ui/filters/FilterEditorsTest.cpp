#include "ui/filters/FilterEditors.h"

#include "TestContext.h"
#include "TestEditors.h"
#include "engine/filter/UnknownFilter.h"
#include "filters/kinds/CommFilter.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FilterPane.h"

#include <gtest/gtest.h>

using namespace formtest;

// A kind's editor as its editor's file registers it (FilterEditors.h); the kind's row of the
// editor table then says editor<TWinCountFilter>(). The test kind has no row, so the tests below
// hand the editor to the host themselves.
template <> bool EditKind<TWinCountFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TLineEditor>(filter, parent);
}

TEST(FilterEditors, EditReachesAKindsEditorThroughTheInstalledHost)
{
    TestContext t;
    TCommFilter common;
    TUnknownFilter unknown(QStringLiteral("神秘过滤"));
    unknown.Settings = QStringLiteral("A");

    // Without a host no kind has an editor.
    EXPECT_EQ(FilterEditorHost(), nullptr);
    EXPECT_FALSE(unknown.RunEdit());
    EXPECT_EQ(t.prompter().texts(), QStringList({"“神秘过滤”暂时没有设置窗口。"}));

    QWidget window;
    TFilterEditors& host = TFilterEditors::install(t.ctx(), &window);
    EXPECT_EQ(FilterEditorHost(), &host);
    // The common filter is edited in its frame: there is nothing to open.
    EXPECT_TRUE(host.HasEditor(common));
    EXPECT_TRUE(host.Edit(common));
    EXPECT_TRUE(common.RunEdit());
    EXPECT_NE(TFilterEditors::EditorOf(QStringLiteral(" 常用过滤 ")), nullptr);

    t.prompter().clear();
    EXPECT_FALSE(host.HasEditor(unknown));
    EXPECT_FALSE(unknown.RunEdit());
    EXPECT_EQ(unknown.Settings, QStringLiteral("A"));
    EXPECT_EQ(t.prompter().texts(), QStringList({"“神秘过滤”暂时没有设置窗口。"}));

    // A kind's editor, registered as an editor's file does it.
    host.SetEditor(TWinCountFilter::KindName(), &EditKind<TWinCountFilter>);
    TWinCountFilter counted;
    counted.Settings = QStringLiteral("E|0-1\r\nYYYnnnnnnnnnnn:1~2\r\n");
    whenModal<TLineEditor>([](TLineEditor* form) {
        EXPECT_EQ(form->windowTitle(), TWinCountFilter::KindName());
        EXPECT_EQ(rows(form->findChild<QListView*>(QStringLiteral("lstFilter"))), QStringList{"YYYnnnnnnnnnnn:1~2"});
        typeInto(form->m_edtLine, QStringLiteral("nnnnnnnnnnnYYY:0~0"));
        click(form, QStringLiteral("btnAdd"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_TRUE(counted.RunEdit());
    EXPECT_EQ(counted.Settings, QStringLiteral("E|0-1\r\nYYYnnnnnnnnnnn:1~2\r\nnnnnnnnnnnnYYY:0~0\r\n"));
}

TEST(FilterEditors, APaneRowOpensItsKindsEditorWithTheHelpOfItsKind)
{
    TestContext t;
    QWidget window;
    TFilterEditors& host = TFilterEditors::install(t.ctx(), &window);
    // Stands in for the dialog that "号码间隔过滤" shares with five other kinds; only this kind
    // has help page 1010.
    host.SetEditor(QStringLiteral("号码间隔过滤"), &TfrmFltBase::EditWith<TLineEditor>);

    // What the row's edit button does: the list's filter of the row's kind with the row's text,
    // then the filter's editor.
    TFilterFactory list;
    TFilter* filter =
        TFilterPane::RowFilter(list, TFilterPane::RowDef(7), QStringLiteral("K|最大负间隔:YYYYYYYYYYYYYY:0~6"));
    ASSERT_NE(filter, nullptr);
    whenModal<TLineEditor>([](TLineEditor* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("号码间隔过滤"));
        EXPECT_EQ(form->HelpContext(), 1010);
        clickRow(form->findChild<QListView*>(QStringLiteral("lstFilter")), 0);
        form->m_edtLine->setText(QStringLiteral("K|最大负间隔:YYYYYYYYYYYYYY:1~5"));
        click(form, QStringLiteral("btnReplace"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter), QStringLiteral("K|最大负间隔:YYYYYYYYYYYYYY:1~5\r\n"));
}
