// The bet stream: header and counting, record edits and bounds, the binary bet file, the
// dispatch by extension and the global streams.

#include "engine/stream/ChipStream.h"

#include <QDir>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/base/AppContext.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "engine/stream/StreamParts.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace chiptest;

namespace {

    const QString RangeError = QStringLiteral("投注结果序号超过上限或下限！");

    class ChipStreamTest : public ::testing::Test
    {
    protected:
        TestContext tc;
    };

} // namespace

TEST_F(ChipStreamTest, NewStreamOfMissingFileIsBareHeader)
{
    const TChipStream named(tc.path(QStringLiteral("missing.zsf")));
    const TChipStream unnamed;
    for (const TChipStream* s : {&named, &unnamed}) {
        EXPECT_EQ(bytesOf(*s), headerBytes(0, 0, 14, 0));
        EXPECT_EQ(s->RecordSize(), 14);
        EXPECT_TRUE(s->ErrorString().isEmpty());
    }
    EXPECT_EQ(named.FileName(), tc.path(QStringLiteral("missing.zsf")));
}

TEST_F(ChipStreamTest, AddAndDeleteKeepCounts)
{
    TChipStream s;
    EXPECT_EQ(s.AddBet(u"3(01)#3"), 2);
    EXPECT_EQ(s.AddBet(u"31013"), 1);
    EXPECT_TRUE(hasCounts(s, 3, 2, 1));
    // Positions the texts do not give stay 0.
    EXPECT_EQ(s.Record(0), (TBinChipF{8, 3, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.Record(1), (TBinChipF{8, 2, 1, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(s.DeleteRange(0, 0), 2);
    EXPECT_TRUE(hasCounts(s, 1, 1, 0));
    EXPECT_EQ(s.Size(), 46);
    EXPECT_EQ(s.Record(0), masks(u"31013"));

    // Comma text is a bet text too; the tag of AddBetEx is not used.
    EXPECT_EQ(s.AddBetEx(7, u"3,01,#,013"), 6);
    EXPECT_TRUE(hasCounts(s, 7, 2, 1));
}

TEST_F(ChipStreamTest, DeleteMovesTheTailOnce)
{
    TChipStream s;
    const TArrBinChipF lines = singles(6);
    s.ReplaceAll(lines, 6);
    EXPECT_EQ(s.DeleteRange(1, 3), 3);
    EXPECT_TRUE(hasCounts(s, 3, 3, 0));
    EXPECT_EQ(s.ReadAll(), (TArrBinChipF{lines[0], lines[4], lines[5]}));
}

TEST_F(ChipStreamTest, SwapExchangesListsButNotNames)
{
    TChipStream a(tc.path(QStringLiteral("a.zsf")));
    TChipStream b;
    a.AddBet(u"3(01)");
    b.ReplaceAll(singles(3), 3);
    const QByteArray bytesA = bytesOf(a);
    const QByteArray bytesB = bytesOf(b);
    a.Swap(b);
    EXPECT_EQ(bytesOf(a), bytesB);
    EXPECT_EQ(bytesOf(b), bytesA);
    EXPECT_TRUE(hasCounts(a, 3, 3, 0));
    EXPECT_TRUE(hasCounts(b, 2, 1, 1));
    EXPECT_EQ(a.FileName(), tc.path(QStringLiteral("a.zsf")));
}

TEST_F(ChipStreamTest, ReplaceAllWithKnownAndUnknownTotal)
{
    struct Case
    {
        const char* name;
        int64_t total;
        int32_t wantTotal;
        int32_t wantCompounds;
    };
    const Case cases[] = {
        {"known total of singles", 3, 3, 0},
        {"known total above the records", 10, 10, 7},
        {"unknown total keeps the old one", -1, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChipStream s;
        s.ReplaceAll(singles(7), 7);
        EXPECT_EQ(s.ReplaceAll(singles(3), c.total), 3);
        EXPECT_TRUE(hasCounts(s, c.wantTotal, 3, c.wantCompounds));
        EXPECT_EQ(s.ReadAll(), singles(3));
    }
}

TEST_F(ChipStreamTest, FromStringsAndFromText)
{
    TChipStream s;
    EXPECT_EQ(s.FromStrings({QStringLiteral("3(01)#3"), QStringLiteral("3,1,0,1,3")}, 3), 2);
    EXPECT_TRUE(hasCounts(s, 3, 2, 1));
    EXPECT_EQ(texts(s), (QStringList{QStringLiteral("3(01)#3##########"), QStringLiteral("31013#########")}));

    EXPECT_EQ(s.FromText(QStringLiteral("3(01)#3;31013;"), -1, QStringLiteral(";")), 2);
    EXPECT_EQ(s.Record(1), masks(u"31013"));
    EXPECT_EQ(s.FromText(QStringLiteral("31013\r\n1\r\n"), 2, QStringLiteral("\r\n")), 2);
    EXPECT_EQ(s.Record(1), masks(u"1"));
}

TEST_F(ChipStreamTest, RecordBoundsAreChecked)
{
    TChipStream s;
    s.ReplaceAll(singles(5), 5);
    const QByteArray before = bytesOf(s);

    EXPECT_TRUE(s.SeekRecord(5)); // the place to append
    EXPECT_EQ(s.Position(), 32 + 5 * 14);
    EXPECT_TRUE(s.SeekRecord(0));
    EXPECT_EQ(s.Position(), 32);

    struct Bad
    {
        const char* name;
        std::function<bool()> call;
    };
    const Bad bad[] = {
        {"seek past the end",
         [&] {
             return s.SeekRecord(6);
         }},
        {"seek below 0",
         [&] {
             return s.SeekRecord(-1);
         }},
        {"delete below 0",
         [&] {
             return s.DeleteRange(-1, 0) >= 0;
         }},
        {"delete past the end",
         [&] {
             return s.DeleteRange(3, 5) >= 0;
         }},
        {"write at the end",
         [&] {
             return s.WriteRecord(5, singles(1)[0]);
         }},
        {"write text below 0",
         [&] {
             return s.WriteRecordText(-1, u"3");
         }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(b.call());
        EXPECT_EQ(s.ErrorString(), RangeError);
        EXPECT_EQ(bytesOf(s), before);
    }

    EXPECT_EQ(s.DeleteRange(3, 2), 0);
    EXPECT_EQ(bytesOf(s), before);

    EXPECT_TRUE(s.WriteRecordText(4, u"3(01)"));
    EXPECT_EQ(s.Record(4), masks(u"3(01)"));
    EXPECT_TRUE(hasCounts(s, 5, 5, 0)); // writing over a record leaves the counts alone
}

TEST_F(ChipStreamTest, PageCount)
{
    const std::pair<int, int64_t> cases[] = {{0, 0}, {1, 1}, {1000, 1}, {1001, 2}, {2500, 3}};
    for (const auto& [records, pages] : cases) {
        TChipStream s;
        s.ReplaceAll(singles(records), records);
        EXPECT_EQ(s.PageCount(), pages) << records << " records";
    }
}

TEST_F(ChipStreamTest, HasBetsWarnsOnlyWhenAsked)
{
    TChipStream s;
    EXPECT_FALSE(s.HasBets(false));
    EXPECT_TRUE(tc.prompter().messages.isEmpty());

    EXPECT_FALSE(s.HasBets(true));
    ASSERT_EQ(tc.prompter().messages.size(), 1);
    EXPECT_EQ(tc.prompter().messages[0].text, QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));
    EXPECT_EQ(tc.prompter().messages[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(tc.prompter().messages[0].icon, Prompter::Icon::Warning);

    s.AddBet(u"3");
    EXPECT_TRUE(s.HasBets(true));
    EXPECT_EQ(tc.prompter().messages.size(), 1);
}

TEST_F(ChipStreamTest, SaveAndLoadDispatchByExtension)
{
    TChipStream s;
    s.AddBet(u"3(01)#3");
    s.AddBet(u"31013111111111");
    s.AddBet(u"00000000000000");

    struct Case
    {
        const char* name;
        bool text;
    };
    const Case cases[] = {
        {"a.txt", true},
        {"b.TXT", true},
        {"c.zsf", false},
        {"d.tmp", false},
        {"e.ZSF", false},
        {"f.bet", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tc.path(QString::fromLatin1(c.name));
        EXPECT_EQ(s.SaveBets(file), 3);
        TChipStream back;
        ASSERT_TRUE(back.LoadBets(file)) << back.ErrorString().toStdString();
        if (c.text) {
            EXPECT_EQ(readFile(file), QByteArray("3(01)#3##########\r\n31013111111111\r\n00000000000000\r\n"));
            // Text files hold singles first, then compounds.
            EXPECT_EQ(texts(back),
                      (QStringList{QStringLiteral("31013111111111"),
                                   QStringLiteral("00000000000000"),
                                   QStringLiteral("3(01)#3##########")}));
            EXPECT_TRUE(hasCounts(back, 4, 3, 1));
        } else {
            EXPECT_EQ(readFile(file), bytesOf(s));
            EXPECT_EQ(bytesOf(back), bytesOf(s));
        }
    }

    // ".zc" is read as text in any letter case.
    writeFile(tc.path(QStringLiteral("g.ZC")), "31013111111111\r\n");
    TChipStream zc;
    ASSERT_TRUE(zc.LoadBets(tc.path(QStringLiteral("g.ZC"))));
    EXPECT_EQ(texts(zc), QStringList{QStringLiteral("31013111111111")});

    // A missing file changes nothing.
    EXPECT_FALSE(zc.LoadBets(tc.path(QStringLiteral("none.txt"))));
    EXPECT_EQ(texts(zc), QStringList{QStringLiteral("31013111111111")});
}

TEST_F(ChipStreamTest, SaveFailureIsReported)
{
    TChipStream s;
    s.AddBet(u"3");
    QDir().mkpath(tc.path(QStringLiteral("folder.zsf")));
    for (const QString& name : {QStringLiteral("folder.zsf"), QStringLiteral("no/such/dir/x.txt")}) {
        EXPECT_EQ(s.SaveBets(tc.path(name)), -1) << name.toStdString();
        EXPECT_FALSE(s.ErrorString().isEmpty());
    }
}

TEST_F(ChipStreamTest, NameOfAGlobalStreamCopiesThatStream)
{
    StreamParts().createChipStreams(tc.ctx());
    ASSERT_TRUE(CurrentResultStream() && RemovedBetsStream());
    CurrentResultStream()->ReplaceAll(singles(10), 10);
    RemovedBetsStream()->ReplaceAll(singles(4), 4);

    // The files on disk hold other lists.
    const QByteArray onDisk = headerBytes(1, 1, 14, 0) + lineBytes(u"00000000000000");
    writeFile(CurrentResultFileName(), onDisk);
    writeFile(RemovedBetsFileName(), onDisk);
    writeFile(tc.path(QStringLiteral("other.tmp")), onDisk);

    const TChipStream current(CurrentResultFileName());
    EXPECT_EQ(bytesOf(current), bytesOf(*CurrentResultStream()));
    EXPECT_EQ(current.FileName(), CurrentResultFileName());
    const TChipStream removed(RemovedBetsFileName());
    EXPECT_EQ(bytesOf(removed), bytesOf(*RemovedBetsStream()));
    const TChipStream other(tc.path(QStringLiteral("other.tmp")));
    EXPECT_EQ(bytesOf(other), onDisk);

    // The copy is the stream's own: changing it leaves the global list alone.
    TChipStream copy(CurrentResultFileName());
    copy.DeleteRange(0, 4);
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 10);

    // Without the global streams the name is just a file.
    StreamParts().freeChipStreams();
    EXPECT_EQ(CurrentResultStream(), nullptr);
    EXPECT_EQ(bytesOf(TChipStream(CurrentResultFileName())), onDisk);
}

TEST_F(ChipStreamTest, CorruptBinaryFilesAreRefused)
{
    const QByteArray two = lineBytes(u"3") + lineBytes(u"1");
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"truncated header", headerBytes(2, 2, 14, 0).left(20)},
        {"wrong record size", headerBytes(2, 2, 13, 0) + two},
        {"size not whole records", headerBytes(2, 2, 14, 0) + two + "x"},
        {"record count beyond the records", headerBytes(3, 3, 14, 0) + two},
        {"record count below the records", headerBytes(1, 1, 14, 0) + two},
        {"negative record count", headerBytes(2, -1, 14, 0) + two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tc.path(QStringLiteral("bad.zsf"));
        writeFile(file, c.bytes);

        TChipStream s;
        s.ReplaceAll(singles(2), 2);
        const QByteArray before = bytesOf(s);
        EXPECT_FALSE(s.LoadBets(file));
        EXPECT_TRUE(s.ErrorString().contains(QStringLiteral("不是有效的投注结果文件")))
            << s.ErrorString().toStdString();
        EXPECT_EQ(bytesOf(s), before);

        const TChipStream opened(file);
        EXPECT_EQ(bytesOf(opened), headerBytes(0, 0, 14, 0));
        EXPECT_FALSE(opened.ErrorString().isEmpty());
    }
}

TEST_F(ChipStreamTest, TotalsBeyondTheHeaderAreRefused)
{
    const int64_t max = TChipStreamBase::MaxCount;
    TChipStream s;
    EXPECT_EQ(s.ReplaceAll(singles(1), max - 10), 1);
    const QByteArray before = bytesOf(s);

    EXPECT_EQ(s.ReplaceAll(singles(2), max + 1), -1);
    EXPECT_EQ(bytesOf(s), before);
    EXPECT_EQ(s.AddBet(u"(013)(013)(013)"), -1); // 27 more bets would pass the limit
    EXPECT_EQ(bytesOf(s), before);
    EXPECT_FALSE(s.ErrorString().isEmpty());
    EXPECT_EQ(s.AddBet(u"3"), 1);
    EXPECT_EQ(s.TotalBets(), max - 9);

    // 450 full compounds stand for more bets than a header can count.
    QByteArray text;
    for (int i = 0; i < 450; ++i) {
        text += QByteArray("(013)").repeated(14) + "\r\n";
    }
    writeFile(tc.path(QStringLiteral("huge.txt")), text);
    const QByteArray beforeLoad = bytesOf(s);
    EXPECT_FALSE(s.LoadBets(tc.path(QStringLiteral("huge.txt"))));
    EXPECT_EQ(bytesOf(s), beforeLoad);
}

TEST_F(ChipStreamTest, TheBlockOfAReplacedListIsReusedOnlyOnceNothingSharesIt)
{
    constexpr int64_t n = 1000000; // 14 MB: worth keeping
    const QByteArray zeros(TChipStreamBase::HeaderSize, '\0');
    // Spares that earlier lists left and that would fit are taken out of the way first.
    const QByteArray held1 = TChipStreamBase::NewBlock(n);
    const QByteArray held2 = TChipStreamBase::NewBlock(n);

    QByteArray block = TChipStreamBase::NewBlock(n);
    EXPECT_EQ(block.left(TChipStreamBase::HeaderSize), zeros);
    std::memset(block.data() + TChipStreamBase::HeaderSize, 0x5A, size_t(n) * 14);
    TChipStream list;
    ASSERT_TRUE(list.TakeRecords(std::move(block), n, 0, n));
    const char* at = list.Data();
    TChipStream copy;
    copy.CopyFrom(list);
    list.ClearBets(); // given up while the copy shares it: not kept
    EXPECT_EQ(copy.Data(), at);
    EXPECT_EQ(copy.Bytes().mid(TChipStreamBase::HeaderSize).count('\x5A'), n * 14);

    // Given up by its last owner: the next list of about its size gets that memory, with a zero header.
    copy.ClearBets();
    EXPECT_NE(TChipStreamBase::NewBlock(n / 3).constData(), at); // too large to tie to this list
    const QByteArray again = TChipStreamBase::NewBlock(n - 1000);
    EXPECT_EQ(again.constData(), at);
    EXPECT_EQ(again.size(), TChipStreamBase::HeaderSize + (n - 1000) * 14);
    EXPECT_EQ(again.left(TChipStreamBase::HeaderSize), zeros);

    // A list takes a block sized for more than it holds: its records and counts are what it was given.
    QByteArray room = TChipStreamBase::NewBlock(n);
    const TArrBinChipF lines = singles(1000);
    std::memcpy(room.data() + TChipStreamBase::HeaderSize, lines.data(), lines.size() * 14);
    TChipStream small;
    ASSERT_TRUE(small.TakeRecords(std::move(room), 1000, 0, 1000));
    EXPECT_TRUE(hasCounts(small, 1000, 1000, 0));
    EXPECT_EQ(small.ReadAll(), lines);
}

namespace {

    QString badInput(const char* name)
    {
        return QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name);
    }

    // The warnings of the bet category while it lives.
    class WarningCatcher
    {
    public:
        WarningCatcher()
        {
            s_caught.clear();
            m_previous = qInstallMessageHandler(&WarningCatcher::handler);
        }
        ~WarningCatcher()
        {
            qInstallMessageHandler(m_previous);
        }
        const QStringList& caught() const
        {
            return s_caught;
        }

    private:
        static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
        {
            if (type == QtWarningMsg && context.category && QByteArray(context.category) == "lantu.bets") {
                s_caught.append(message);
            }
        }
        static inline QStringList s_caught;
        QtMessageHandler m_previous = nullptr;
    };

} // namespace

TEST_F(ChipStreamTest, RecordBytesOutsideTheMasksRefuseTheFile)
{
    // A byte with only high bits set once reached the expansion before any check and wrote past
    // the end of its block.
    const QByteArray good = lineBytes(u"3(01)#3(013)1(013)0#1133(03)");
    QByteArray bad = good;
    bad[5] = char(0x40);
    const struct
    {
        QString file;
        QString named;
    } cases[] = {
        {badInput("zsf_expand_overflow.zsf"), QStringLiteral("第 1 条记录第 1 场的数据 0x10")},
        {badInput("zsf_expand_overflow_2records.zsf"), QStringLiteral("第 2 条记录第 1 场的数据 0x10")},
        {tc.path(QStringLiteral("high.zsf")), QStringLiteral("第 3 条记录第 6 场的数据 0x40")},
        // Outcome "2" is no outcome of the game, alone or beside others.
        {badInput("zsf_outcome_2_accepted.zsf"), QStringLiteral("第 1 条记录第 14 场的数据 0x04")},
        {tc.path(QStringLiteral("two.zsf")), QStringLiteral("第 2 条记录第 6 场的数据 0x0f")},
    };
    writeFile(cases[2].file, headerBytes(73, 3, 14, 2) + good + good + bad);
    QByteArray withTwo = good;
    withTwo[5] = char(0x0F);
    writeFile(cases[4].file, headerBytes(37, 2, 14, 2) + good + withTwo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TChipStream s;
        s.AddBet(u"3(01)");
        const QByteArray before = bytesOf(s);
        EXPECT_FALSE(s.LoadBets(c.file));
        EXPECT_TRUE(s.ErrorString().contains(c.named)) << s.ErrorString().toStdString();
        EXPECT_EQ(bytesOf(s), before);
        const TChipStream opened(c.file);
        EXPECT_EQ(opened.RecordCount(), 0);
    }
}

TEST_F(ChipStreamTest, HeaderTotalsAreRecountedFromTheRecords)
{
    const QString example = QStringLiteral("3(01)#3(013)1(013)0#1133(03)"); // 36 bets
    const struct
    {
        const char* file;
        int32_t total;
        int32_t compounds;
    } cases[] = {
        {"zsf_header_total_lies.zsf", 1, 0},
        {"zsf_header_total_negative.zsf", 1, 0},
        {"zsf_header_compound_count_zero.zsf", 36, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WarningCatcher warnings;
        TChipStream s;
        ASSERT_TRUE(s.LoadBets(badInput(c.file))) << s.ErrorString().toStdString();
        EXPECT_TRUE(hasCounts(s, c.total, 1, c.compounds));
        EXPECT_TRUE(s.HasBets(false));
        ASSERT_EQ(warnings.caught().size(), 1);
        EXPECT_TRUE(warnings.caught()[0].contains(QStringLiteral("已按记录更正")))
            << warnings.caught()[0].toStdString();
    }

    // With the compound counted, expansion runs and gives the 36 single bets.
    TChipStream s;
    ASSERT_TRUE(s.LoadBets(badInput("zsf_header_compound_count_zero.zsf")));
    ASSERT_TRUE(s.ExpandCompounds());
    EXPECT_TRUE(hasCounts(s, 36, 36, 0));

    // A header that is right is taken as it is and says nothing, a compound count that only says
    // "may hold compounds" included.
    TChipStream made;
    TChipStream back;
    const QString file = tc.path(QStringLiteral("right.zsf"));
    for (const QStringList& lines : {QStringList{example, QStringLiteral("33333333333333")},
                                     QStringList{QStringLiteral("11111111111111"), QStringLiteral("33333333333333")}}) {
        made.FromStrings(lines, -1); // compound count 2 whatever the lines are
        made.SetTotalBets(lines[0] == example ? 37 : 2);
        ASSERT_EQ(made.SaveBets(file), 2);
        WarningCatcher warnings;
        ASSERT_TRUE(back.LoadBets(file));
        EXPECT_EQ(bytesOf(back), bytesOf(made));
        EXPECT_TRUE(warnings.caught().isEmpty());
    }

    // Records that stand for more bets than a header can count are refused.
    QByteArray huge = headerBytes(0, 450, 14, 0);
    for (int i = 0; i < 450; ++i) {
        huge += lineBytes(u"(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)");
    }
    writeFile(tc.path(QStringLiteral("huge.zsf")), huge);
    EXPECT_FALSE(back.LoadBets(tc.path(QStringLiteral("huge.zsf"))));
    EXPECT_TRUE(back.ErrorString().contains(QStringLiteral("上限")));
}

// The spare mapped in the background at start serves the first large list: its memory is mapped
// already, so the list's first writes fault in nothing.
TEST_F(ChipStreamTest, TheSpareMappedAtStartServesTheFirstLargeList)
{
    constexpr int64_t n = 2000000; // 28 MB
    // Spares that earlier lists left and that would fit are taken out of the way first.
    const QByteArray held1 = TChipStreamBase::NewBlock(n);
    const QByteArray held2 = TChipStreamBase::NewBlock(n);
    TChipStreamBase::PrepareSpare(n);
    TChipStreamBase::WaitForSpare();
    QByteArray block = TChipStreamBase::NewBlock(n);
    ASSERT_EQ(block.size(), TChipStreamBase::HeaderSize + n * 14);
    EXPECT_EQ(block.left(TChipStreamBase::HeaderSize), QByteArray(TChipStreamBase::HeaderSize, '\0'));
    const long page = ::sysconf(_SC_PAGESIZE);
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block.constData()) + page - 1) & ~uintptr_t(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block.constData()) + block.size()) & ~uintptr_t(page - 1);
    std::vector<unsigned char> resident((last - first) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), last - first, resident.data()), 0);
    EXPECT_EQ(std::count_if(resident.begin(),
                            resident.end(),
                            [](unsigned char r) {
                                return (r & 1) == 0;
                            }),
              0);
}
