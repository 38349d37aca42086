/*
 * Runs TPluginRegistry against the program folder of a TestContext. Rows go through Write into a
 * section of the main INI file and come back through Read, with the raw lines examined in between.
 * GetDllInfo is tried on real sample libraries copied into the plug-in folders, and on files it
 * has to refuse. The registry and the tests share MainIni, so what a test writes there beforehand
 * is the state the registry starts from.
 */
#include "engine/filter/PluginRegistry.h"

#include <QDir>
#include <QFile>

#include <vector>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"

#include <gtest/gtest.h>

namespace {

    // GoogleTest builds a new fixture object for each test, so t is set up afresh each time and
    // exists before the test body touches MainIni or any path.
    class PluginRegistryTest : public ::testing::Test
    {
    protected:
        // Copies a built sample plug-in into a folder of the program folder; returns its full path.
        QString install(const char* library, const QString& folder)
        {
            const QString path = t.path(folder + u'/' + QLatin1StringView(library) + QStringLiteral(".so"));
            // QFile::copy creates no folders, so the target folder has to exist first.
            QDir().mkpath(t.path(folder));
            // QFile::copy refuses to overwrite, so a file left at this path would make the copy
            // fail.
            QFile::remove(path);
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + QLatin1StringView(library) + ".so", path))
                << library;
            return path;
        }

        // Collects the raw lines below one header. Looking values up by key would show neither
        // their order nor rows that should have gone.
        QStringList sectionLines(const QString& section)
        {
            QStringList lines;
            bool inside = false;
            for (const QString& line : MainIni().GetLines()) {
                if (line.startsWith(u'[')) {
                    // Decided anew at each header, so the collecting ends where the next section
                    // begins.
                    inside = line == u'[' + section + u']';
                } else if (inside) {
                    lines.append(line);
                }
            }
            return lines;
        }

        TestContext t;
    };

} // namespace

// The "&_&" codec: libraries inside the program folder stored relative to it, blank names dropped,
// the grid's order kept, and the rows read back as written.
TEST_F(PluginRegistryTest, RowsAreStoredInOrderWithPathsInsideTheFolderMadeRelative)
{
    // An earlier row that Write must remove, since it replaces the whole section. The row in the
    // next section must survive.
    MainIni().WriteString(QStringLiteral("过滤插件"), QStringLiteral("旧的"), QStringLiteral("0.1&_&x&_&old.so"));
    MainIni().WriteString(QStringLiteral("其他"), QStringLiteral("k"), QStringLiteral("v"));
    // Four rows go in and three are stored. The absolute path inside the program folder becomes
    // relative, the blank name is dropped, the relative path stays as given, and the path outside
    // the folder stays absolute.
    const QList<TDllFltInfo> rows = {
        {QStringLiteral("乙"), QStringLiteral("2.0"), QStringLiteral("作者乙"), t.path(QStringLiteral("Com/Flt/b.so"))},
        {QStringLiteral("  "), QStringLiteral("1.0"), QStringLiteral("空"), QStringLiteral("Com/Flt/blank.so")},
        {QStringLiteral("甲"), QStringLiteral("1.0"), QString(), QStringLiteral("Com/Flt/a.so")},
        {QStringLiteral("外"), QString(), QString(), QStringLiteral("/opt/plugins/c.so")},
    };
    QString error;
    ASSERT_TRUE(TPluginRegistry::Write(TPluginKind::Filter, rows, &error)) << qPrintable(error);
    // A value is version, author and path joined by "&_&". An empty part keeps its separators, so
    // the row without an author reads "1.0&_&&_&Com/Flt/a.so".
    EXPECT_EQ(
        sectionLines(QStringLiteral("过滤插件")),
        QStringList({"乙=2.0&_&作者乙&_&Com/Flt/b.so", "甲=1.0&_&&_&Com/Flt/a.so", "外=&_&&_&/opt/plugins/c.so"}));
    EXPECT_EQ(sectionLines(QStringLiteral("其他")), QStringList{"k=v"});
    // The file on disk says the same.
    EXPECT_EQ(TExtIniFile(MainIni().FileName()).ReadString(QStringLiteral("过滤插件"), QStringLiteral("甲"), "?"),
              QStringLiteral("1.0&_&&_&Com/Flt/a.so"));

    const QList<TDllFltInfo> read = TPluginRegistry::Read(TPluginKind::Filter);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0],
              (TDllFltInfo{QStringLiteral("乙"), QStringLiteral("2.0"), QStringLiteral("作者乙"), "Com/Flt/b.so"}));
    EXPECT_EQ(read[2].FileName, QStringLiteral("/opt/plugins/c.so"));
    // Read returns the path as stored. FullPath puts the program folder in front of a relative
    // path and leaves an absolute one alone.
    EXPECT_EQ(TPluginRegistry::FullPath(read[0].FileName), t.path(QStringLiteral("Com/Flt/b.so")));
    EXPECT_EQ(TPluginRegistry::FullPath(read[2].FileName), QStringLiteral("/opt/plugins/c.so"));
    EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Function).isEmpty());

    // A value of fewer parts gives empty fields; the function section is separate.
    MainIni().WriteString(QStringLiteral("功能插件"), QStringLiteral("短"), QStringLiteral("1.0"));
    // "1.0" holds no separator, so it is taken as the version, and author and path come back
    // empty.
    const QList<TDllFltInfo> functions = TPluginRegistry::Read(TPluginKind::Function);
    ASSERT_EQ(functions.size(), 1);
    EXPECT_EQ(functions[0], (TDllFltInfo{QStringLiteral("短"), QStringLiteral("1.0"), QString(), QString()}));
}

TEST_F(PluginRegistryTest, ARowThatCannotBeAKeyChangesNothing)
{
    MainIni().WriteString(QStringLiteral("过滤插件"), QStringLiteral("旧的"), QStringLiteral("0.1&_&x&_&old.so"));
    // A snapshot of the whole file, so that even a partly done write would be noticed.
    const QStringList before = MainIni().GetLines();
    // An INI line cannot carry the first three names as keys: "=" would end the key early, a
    // leading "[" would read as a section header, and a line feed would split the row in two. The
    // fourth lies outside the basic plane and takes two UTF-16 units.
    for (const QString& name :
         {QStringLiteral("a=b"), QStringLiteral("[节]"), QStringLiteral("两\n行"), QStringLiteral("😀")}) {
        QString error;
        EXPECT_FALSE(TPluginRegistry::IsValidName(name));
        EXPECT_FALSE(TPluginRegistry::Write(TPluginKind::Filter, {{name, "1", "x", "Com/Flt/a.so"}}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(MainIni().GetLines(), before);
    }
    // Blanks inside a name and characters beyond ASCII are allowed.
    EXPECT_TRUE(TPluginRegistry::IsValidName(QStringLiteral("样例 插件")));
}

// StoredPath cuts off the program folder together with the slash after it. A path that is already
// relative passes through unchanged, so storing it again does no harm.
TEST_F(PluginRegistryTest, StoredPathsAreRelativeOnlyInsideTheProgramFolder)
{
    const QString folder = AppContext::current().programFolder();
    EXPECT_EQ(TPluginRegistry::StoredPath(folder + QStringLiteral("/Com/Flt/a.so")), QStringLiteral("Com/Flt/a.so"));
    EXPECT_EQ(TPluginRegistry::StoredPath(QStringLiteral("Com/Flt/a.so")), QStringLiteral("Com/Flt/a.so"));
    // A folder that only begins like the program folder is another folder.
    EXPECT_EQ(TPluginRegistry::StoredPath(folder + QStringLiteral("x/a.so")), folder + QStringLiteral("x/a.so"));
    EXPECT_EQ(TPluginRegistry::StoredPath(QStringLiteral("/tmp/a.so")), QStringLiteral("/tmp/a.so"));
}

// The descriptions come from the library's exports; a library is loaded only from the plug-in
// folder of its kind.
TEST_F(PluginRegistryTest, DescriptionsAreReadOnlyFromThePluginFolder)
{
    // The same filter library is installed in three places, so that the differing results come
    // from the folder and the kind asked for, not from the file.
    const QString filter = install("samplefilter", QStringLiteral("Com/Flt"));
    const QString none = install("samplefilter_none", QStringLiteral("Com/Flt"));
    const QString function = install("samplefunc", QStringLiteral("Com/Func"));
    const QString filterAsFunction = install("samplefilter", QStringLiteral("Com/Func"));
    const QString outside = install("samplefilter", QStringLiteral("Other"));
    writeFile(t.path(QStringLiteral("Com/Flt/broken.so")), "not a library");
    // The link sits in the right folder but its target does not, so judging by the link's own path
    // would let it through.
    QFile::link(outside, t.path(QStringLiteral("Com/Flt/link.so")));
    // Added to the load error only when the file's place is the reason. A broken or missing file
    // inside the folder gets the first part alone.
    const QString refused =
        QStringLiteral("\r\n插件只能从程序文件夹的 Com/Flt 中装入，请先把它复制到“%1”。").arg(t.path("Com/Flt"));
    struct Case
    {
        const char* what;
        QString file;
        TPluginKind kind;
        TDllFltInfo info;
        QString error;
    };
    // A library read for the other kind is no error: version and author are filled in and only the
    // name stays empty. A refused or unloadable file gives an empty description and a message with
    // the path as it was passed in.
    const std::vector<Case> cases = {
        {"filter plug-in",
         filter,
         TPluginKind::Filter,
         {QStringLiteral("样例过滤"), "1.0", QStringLiteral("澜途"), filter},
         {}},
        {"no author", none, TPluginKind::Filter, {"none", "1.0", {}, none}, {}},
        {"function plug-in",
         function,
         TPluginKind::Function,
         {QStringLiteral("样例功能插件"), "1.0", QStringLiteral("澜途"), function},
         {}},
        // Read for the other kind it names nothing: no such plug-in.
        {"filter read as a function",
         filterAsFunction,
         TPluginKind::Function,
         {{}, "1.0", QStringLiteral("澜途"), filterAsFunction},
         {}},
        {"not a library",
         t.path("Com/Flt/broken.so"),
         TPluginKind::Filter,
         {},
         "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/broken.so")},
        {"missing",
         t.path("Com/Flt/gone.so"),
         TPluginKind::Filter,
         {},
         "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/gone.so")},
        {"outside", outside, TPluginKind::Filter, {}, "过滤插件没有成功装入!\r\n" + outside + refused},
        {"a link leading out",
         t.path("Com/Flt/link.so"),
         TPluginKind::Filter,
         {},
         "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/link.so") + refused},
        {"the other kind's folder",
         function,
         TPluginKind::Filter,
         {},
         "过滤插件没有成功装入!\r\n" + function + refused},
    };
    for (const Case& c : cases) {
        // Starts non-empty because a successful call has to clear the text left by an earlier one.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(TPluginRegistry::GetDllInfo(c.file, c.kind, &error), c.info) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    EXPECT_TRUE(TPluginRegistry::IsInPluginFolder(filter, TPluginKind::Filter));
    // Taken as text this path begins with Com/Flt, but ".." leads to Com/Func, so the path has to
    // be resolved before it is compared.
    EXPECT_FALSE(TPluginRegistry::IsInPluginFolder(t.path("Com/Flt/../Func/samplefunc.so"), TPluginKind::Filter));
}
