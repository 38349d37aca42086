#include "ui/filters/FilterEditors.h"

#include "TestContext.h"
#include "engine/filter/UnknownFilter.h"
#include "filters/kinds/CommFilter.h"

#include <gtest/gtest.h>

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
}
