// Writes the seed corpora of the fuzz targets, one folder per target below the given folder, with
// the program's own writers (and the reproducers of faults found before, as regression seeds).
//
//   lantu_fuzz_seeds OUT_DIR

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstdio>
#include <cstring>

#include "../services/TestArchive.h"
#include "FuzzContext.h"
#include "data/DrawRecordFile.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/builder/MatrixFile.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterKinds.h"
#include "services/Gzip.h"
#include "services/ServicesStartup.h"

namespace {

    // Absolute path of the output folder. main sets it before the first seed is written, and put()
    // builds every target path from it.
    QString g_out;

    // Writes one seed as g_out/target/name and creates the folders on the way. A seed of the same
    // name from an earlier run is replaced, and a short write counts as a failure just as a failed
    // open does.
    void put(const QString& target, const QString& name, const QByteArray& bytes)
    {
        const QString file = g_out + u'/' + target + u'/' + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            fuzz::fail("cannot write the seed", file);
        }
    }

    // Gives an empty array both for an empty file and for one that cannot be opened. A caller that
    // depends on the content has to check the size itself, as matrix() does.
    QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The reproducers of the bad-input faults whose names begin with the prefix.
    void putReproducers(const QString& target, const QString& prefix)
    {
        // The macro has to expand to a string literal, since the folder name is joined to it by
        // literal concatenation.
        const QDir dir(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input"));
        // The prefix alone decides which target gets a reproducer, so a new fixture is picked up
        // by its file name without a change here. The seed keeps that name.
        for (const QString& name : dir.entryList({prefix + u'*'}, QDir::Files)) {
            put(target, name, readAll(dir.filePath(name)));
        }
    }

    // Bets in the notations the readers know: bracketed groups, plain digits, comma-separated
    // fields, "#" and "*" places. The first one fills 14 places, with "(01)", "(013)" and "(03)"
    // counting as one each. "3101310131013" has only 13 digits, one short of a full line.
    // betTexts() numbers its seeds by the position in this list, and textFiles() uses the first
    // entry as the bet of its report.
    const QStringList BetTexts = {
        QStringLiteral("3(01)#3(013)1*0#1133(03)"),
        QStringLiteral("31031031031031"),
        QStringLiteral("3,01,#,3,013,1,1,1,1,1,1,1,1,1"),
        QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)"),
        QStringLiteral("3101310131013"),
        QStringLiteral("##############"),
    };

    // Puts all the sample notations into one stream, followed by two plain single bets, so that
    // files made from it hold compound and single lines together.
    void fillMixed(TChipStream& s)
    {
        for (const QString& text : BetTexts) {
            s.AddBet(text);
        }
        s.AddBet(u"33333333333333");
        s.AddBet(u"11111111111111");
    }

    // Each sample is turned into masks and written back in both text forms, so the seeds hold the
    // writers' spelling and not the one in the list. The sample at index 2, given with commas,
    // becomes compact2 and comma2.
    void betTexts()
    {
        int n = 0;
        for (const QString& text : BetTexts) {
            TBinChipF m{};
            TAChipFunc::TextToMasks(QStringView(text), m);
            put(QStringLiteral("bet_text"),
                QStringLiteral("compact%1").arg(n),
                TAChipFunc::MasksToCompact(m).toLatin1());
            put(QStringLiteral("bet_text"),
                QStringLiteral("comma%1").arg(n),
                TAChipFunc::MasksToCommaText(m).toLatin1());
            ++n;
        }
        // These two are named one by one because their "text_" prefix is not among those passed to
        // putReproducers().
        for (const char* name : {"text_nested_group.txt", "text_unclosed_group.txt"}) {
            put(QStringLiteral("bet_text"),
                QString::fromLatin1(name),
                readAll(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name)));
        }
    }

    // One scratch file serves three seeds in turn. Each save has to be read back and stored before
    // the next one overwrites it.
    void betFiles()
    {
        TChipStream s;
        fillMixed(s);
        const QString file = fuzz::path(QStringLiteral("seed.zsf"));
        s.SaveBets(file);
        put(QStringLiteral("bet_file"), QStringLiteral("mixed.zsf"), readAll(file));
        s.ExpandCompounds();
        // Keeps records 0 to 19 only. Expansion multiplies quickly: fourteen places of "(013)"
        // stand for 3^14 = 4,782,969 single bets, far too many for a seed.
        s.DeleteRange(20, s.RecordCount() - 1);
        s.SaveBets(file);
        put(QStringLiteral("bet_file"), QStringLiteral("singles.zsf"), readAll(file));
        // A stream without bets gives the smallest file the writer produces.
        TChipStream empty;
        empty.SaveBets(file);
        put(QStringLiteral("bet_file"), QStringLiteral("empty.zsf"), readAll(file));
        putReproducers(QStringLiteral("bet_file"), QStringLiteral("zsf_"));
    }

    // Two seeds come from the program's writers, a plain bet file and a report. The other two are
    // spelled out by hand in GBK, because they show an older report form and a media file that
    // nothing here writes.
    void textFiles()
    {
        TChipStream s;
        fillMixed(s);
        const QString file = fuzz::path(QStringLiteral("seed.txt"));
        s.SaveBets(file);
        put(QStringLiteral("text_file"), QStringLiteral("plain.txt"), readAll(file));
        // The column counts and the separator differ from those the text file target uses for its
        // own round trip, so the corpus starts with a second layout.
        TReportLayout layout;
        layout.SingleCols = 3;
        layout.CompoundCols = 2;
        layout.GroupWidth = 4;
        layout.Separator = QStringLiteral("-");
        layout.BlockRows = 2;
        layout.HeaderText = QStringLiteral("[01] 主队 VS 客队");
        TChipStream::ReportInfo info;
        info.lotName = QStringLiteral("澜途");
        info.issue = QStringLiteral("2024001");
        info.chipText = BetTexts[0];
        // Overwrites the plain bet file under the same scratch name, which is why that one was
        // stored first.
        s.ExportReport(file, layout, info);
        put(QStringLiteral("text_file"), QStringLiteral("report.txt"), readAll(file));
        // The lines carry a number and a colon before the bet, and the second bet is split by
        // dashes into 4 + 4 + 6 = 14 digits. A title and a closing line surround them.
        put(QStringLiteral("text_file"),
            QStringLiteral("old-report.txt"),
            Gbk::encode(QStringLiteral("以下投注结果由禾沐软件提供\r\n\r\n 1: 3(01)#3(013)111111111\r\n"
                                       " 2: 3333-1111-000000\r\n<打印结束>\r\n")));
        // The fields are number, name and bet, and each line ends with a "|" after the bet.
        put(QStringLiteral("text_file"),
            QStringLiteral("media.zsm"),
            Gbk::encode(QStringLiteral("1|体坛周报|3(01)#3(013)111111111|\r\n2|足球报|31031031031031|\r\n")));
        putReproducers(QStringLiteral("text_file"), QStringLiteral("txt_"));
    }

    // The plan of every kind that the benchmarks run, one seed a kind: its place, a bet byte, its
    // settings.
    void kinds()
    {
        const QString benchPlan = QStringLiteral(LANTU_FIXTURES_DIR "/bench/kinds.zcp");
        const TExtIniFile ini(benchPlan);
        QStringList keys;
        ini.ReadSection(QStringLiteral("过滤"), keys);
        const auto all = TFilterKinds::All();
        for (const QString& key : std::as_const(keys)) {
            for (size_t i = 0; i < all.size(); ++i) {
                // A plan key that matches no kind's name yields no seed.
                if (all[i].KindName() == key) {
                    QByteArray seed(2, '\0');
                    // The kind is stored as its position in TFilterKinds::All(), in a single byte.
                    // If the order of that list changes, existing seeds point at other kinds and
                    // have to be written again. The second byte, the bet byte, stays zero.
                    seed[0] = char(i);
                    // The plan holds the settings in their one-line form. They are decoded first,
                    // so the seed carries the text as a filter's Settings would hold it.
                    seed += Gbk::encode(TSupFilter::DecodeSettings(ini.ReadString(QStringLiteral("过滤"), key, {})));
                    // The index is padded to two digits: 3 gives kind03.
                    put(QStringLiteral("kinds"), QStringLiteral("kind%1").arg(i, 2, 10, QChar(u'0')), seed);
                }
            }
        }
        putReproducers(QStringLiteral("kinds"), QStringLiteral("kind_"));
    }

    void projects()
    {
        for (const char* name : {"kinds.zcp", "plan.zcp", "common.zcp"}) {
            put(QStringLiteral("project"),
                QString::fromLatin1(name),
                readAll(QStringLiteral(LANTU_FIXTURES_DIR "/bench/") + QLatin1StringView(name)));
        }
        putReproducers(QStringLiteral("project"), QStringLiteral("project_"));
        // The reproducers for plans go to this target as well as to "plan", since both load ".zcp"
        // files.
        putReproducers(QStringLiteral("project"), QStringLiteral("plan_"));
    }

    void media()
    {
        // One section has single names and the other a pair of names joined by "|". Each value is
        // two ranges around "@_@". The pair's ranges put "~" between their bounds, which may be
        // negative, as in "-2~2".
        put(QStringLiteral("media"),
            QStringLiteral("super.mtm"),
            Gbk::encodeLines({QStringLiteral("[常用]"),
                              QStringLiteral("体坛周报=6-10@_@4-12"),
                              QStringLiteral("足球报=8-12@_@6-14"),
                              QString(),
                              QStringLiteral("[对比]"),
                              QStringLiteral("体坛周报|足球报=-2~2@_@-4~4"),
                              QString()}));
        // After a leading "E|0-1" line come condition lines made of a flag, a name, a bet, two
        // ranges and a closing word. Between them they cover both flags, both closing words, and a
        // compound bet, a single bet and one with a "#" place.
        put(QStringLiteral("media"),
            QStringLiteral("super.zsm"),
            Gbk::encodeLines({QStringLiteral("E|0-1"),
                              QStringLiteral("Y|体坛周报|3(01)#3(013)111111111|8-12|6-14|保留"),
                              QStringLiteral("n|足球报|31031031031031|0-3|0-4|删除"),
                              QStringLiteral("Y|新浪|3333333333333#|0-3|0-4|删除"),
                              QString()}));
        put(QStringLiteral("media"),
            QStringLiteral("list.mdc"),
            Gbk::encodeLines({QStringLiteral("甲|31031031031031"), QStringLiteral("乙|3(01)#3(013)111111111")}));
        putReproducers(QStringLiteral("media"), QStringLiteral("media_"));
    }

    // Builds the input the slip target splits at NUL bytes: the match list, the bet, then the team
    // names.
    void slips()
    {
        QJsonArray matches;
        // Fourteen matches with the ids 1001 to 1014, one for each place of a bet. "rq" is true
        // for matches 4, 8 and 12 and false for the rest, so a bet meets both values.
        for (int i = 1; i <= 14; ++i) {
            matches.append(QJsonObject{{QStringLiteral("id"), 1000 + i},
                                       {QStringLiteral("rq"), i % 4 == 0},
                                       {QStringLiteral("home"), QStringLiteral("主%1").arg(i)},
                                       {QStringLiteral("away"), QStringLiteral("客%1").arg(i)}});
        }
        const QByteArray list = QJsonDocument(matches).toJson(QJsonDocument::Compact);
        // The sum starts with a QByteArray and runs from left to right, so each '\0' is appended
        // as a byte. A NUL inside a literal would not work, because the conversion from a C string
        // stops there.
        put(QStringLiteral("slip"),
            QStringLiteral("mixed"),
            list + '\0' + "3(01)#3(013)1*0#1133(03)" + '\0' + Gbk::encode(u"曼联|利物浦\n切尔西|阿森纳"));
        // Has no third part. The target then reads the team names as an empty array.
        put(QStringLiteral("slip"), QStringLiteral("single"), list + '\0' + "31031031031031");
        putReproducers(QStringLiteral("slip"), QStringLiteral("slip_"));
    }

    // Fields are divided by NUL and records by the byte 1. The first record has a title and a bet,
    // and the following ones each begin with a filter name. The angle brackets and the "&" are
    // there because HTML gives them a meaning of its own. The separators stay separate characters,
    // since "\0" directly before "34" in one literal would be read as the octal escape "\034".
    void checkPages()
    {
        put(QStringLiteral("check_html"),
            QStringLiteral("two"),
            Gbk::encode(u"过滤校验<1>") + '\0' + "3(01)#3(013)111111111" + '\x01' + Gbk::encode(u"胜负赔率过滤") +
                '\0' + '\0' + "PLH:25.0~33.5" + '\0' + "34" + '\0' + "PL1:nnnnnnnnnYnnnnn" + '\0' + "9" + '\x01' +
                Gbk::encode(u"插件") + '\0' + "a & b\r\n<c>" + '\0');
    }

    void drawRecords()
    {
        TDrawRecord r;
        r.LotIssue = QStringLiteral("2024001");
        r.EndTime = 45400;
        r.Result = QStringLiteral("31031031031031");
        r.Sale = 123456789;
        r.Count1 = 3;
        r.Bonus1 = 5000000;
        r.Count2 = 40;
        r.Bonus2 = 80000;
        // Copied after the fields are filled, so the second record differs only in its issue and
        // its empty result.
        TDrawRecord open = r;
        open.LotIssue = QStringLiteral("2024002");
        open.Result.clear();
        put(QStringLiteral("draw_records"),
            QStringLiteral("records.txt"),
            Gbk::encodeLines({TDrawRecordFile::HeaderLine(QStringLiteral("澜途")),
                              TDrawRecordFile::FormatRecord(r),
                              TDrawRecordFile::FormatRecord(open)}));
    }

    // Three filters, of which only the last is in the tolerance group, together with an enabled
    // total tolerance of 1 to 3. This way the saved plan has both filter settings and tolerance
    // data in it.
    void plans()
    {
        TPlainFilterFactory list;
        list.FindOrCreate(QStringLiteral("常用过滤"))->Settings = QStringLiteral("胜场数:3~9\r\n平场数:2~6\r\n");
        TFilter* sp = list.FindOrCreate(QStringLiteral("sp过滤"));
        sp->Settings = QStringLiteral("E|1-2\r\n1.50~2.10\r\n");
        TFilter* group = list.FindOrCreate(QStringLiteral("分组sp过滤"));
        group->Settings = QStringLiteral("S|0-1\r\nYYYYYYYYYYYYYY|1~3");
        group->InTolGroup = true;
        list.SetTotalTol(true, 1, 3);
        const QString file = fuzz::path(QStringLiteral("seed.zcp"));
        // Saving can add to a file that already exists, as the project target relies on when it
        // puts bets and plan into one file. Removing it first keeps leftovers of an earlier run
        // out of the seed.
        QFile::remove(file);
        list.SaveToIni(file);
        put(QStringLiteral("plan"), QStringLiteral("plan.zcp"), readAll(file));
        putReproducers(QStringLiteral("plan"), QStringLiteral("plan_"));
    }

    // A small table in the shipped tables' format: the entries of the shipped one with few rows.
    void matrix()
    {
        const QByteArray shipped = readAll(fuzz::path(QStringLiteral("Matrix/muvu.dll")));
        // Rows begin right after the header and the full index, whether or not all index entries
        // are in use.
        const int indexEnd = TMatrixFile::HeaderSize + TMatrixFile::IndexEntries * TMatrixFile::EntrySize;
        if (shipped.size() < indexEnd) {
            fuzz::fail("the shipped table is missing");
        }
        // Starts zeroed. The header bytes stay that way, and so do the index entries beyond those
        // kept, which read as having a count of 0.
        QByteArray out(indexEnd, '\0');
        QByteArray rows;
        int kept = 0;
        for (int i = 0; i < TMatrixFile::IndexEntries && kept < 6; ++i) {
            const char* entry = shipped.constData() + TMatrixFile::HeaderSize + i * TMatrixFile::EntrySize;
            const uint32_t count = qFromLittleEndian<uint32_t>(entry + 4);
            const uint32_t position = qFromLittleEndian<uint32_t>(entry + 8);
            // Positions count from 1, so 0 is ruled out before the subtraction, which would wrap
            // in unsigned arithmetic. Entries without rows or with more than 24 are passed over,
            // which limits one entry to 24 * 4 = 96 bytes of rows.
            if (count == 0 || count > 24 || position < 1 || position - 1 + count * 4 > uint32_t(shipped.size())) {
                continue;
            }
            char* mine = out.data() + TMatrixFile::HeaderSize + kept * TMatrixFile::EntrySize;
            // The first eight bytes, which include the row count at offset 4, are taken unchanged.
            // Only the position after them has to be new.
            std::memcpy(mine, entry, 8);
            // Has to come before the append, because the current size of rows is where this
            // entry's rows will start. The first entry kept gets indexEnd + 1. If it has 5 rows of
            // 4 bytes, the next one gets indexEnd + 21.
            qToLittleEndian<uint32_t>(uint32_t(indexEnd + rows.size() + 1), mine + 8);
            rows.append(shipped.constData() + position - 1, qsizetype(count) * 4);
            ++kept;
        }
        put(QStringLiteral("matrix"), QStringLiteral("small.dll"), out + rows);
    }

    void archives()
    {
        // A file at the top, a folder entry, and a file inside that folder. The same three go into
        // every format, so the archive seeds differ only in their container.
        const QList<TestArchiveEntry> entries = {
            {"a.txt", "hello"}, {"dir/", {}, TestArchiveEntry::Dir}, {"dir/b.sql", "INSERT INTO t VALUES (1);"}};
        const struct
        {
            const char* name;
            TestArchiveFormat format;
        } kinds[] = {{"seed.7z", TestArchiveFormat::SevenZip},
                     {"seed.zip", TestArchiveFormat::Zip},
                     {"seed.tar", TestArchiveFormat::Tar}};
        for (const auto& k : kinds) {
            const QString file = fuzz::path(QString::fromLatin1(k.name));
            if (!writeTestArchive(file, entries, k.format)) {
                fuzz::fail("cannot write the archive seed", file);
            }
            put(QStringLiteral("archive"), QString::fromLatin1(k.name), readAll(file));
        }
        putReproducers(QStringLiteral("archive"), QStringLiteral("archive_"));
    }

    void gzip()
    {
        // 13 bytes repeated 20 times give 260 bytes of highly repetitive text, so the compressed
        // stream has matches to refer back to. The second seed is a complete stream whose content
        // is empty.
        put(QStringLiteral("gzip"),
            QStringLiteral("text.gz"),
            Gzip::compress(QByteArray("hello world, ").repeated(20)));
        put(QStringLiteral("gzip"), QStringLiteral("empty.gz"), Gzip::compress(QByteArray()));
        putReproducers(QStringLiteral("gzip"), QStringLiteral("gzip_"));
    }

    void issueJson()
    {
        QJsonArray matches;
        for (int i = 1; i <= 3; ++i) {
            QJsonObject m;
            m.insert(QStringLiteral("id"), i);
            m.insert(QStringLiteral("b_date"), QStringLiteral("2024-05-03"));
            m.insert(QStringLiteral("time"), QStringLiteral("2024-05-03 19:35:00"));
            m.insert(QStringLiteral("hometeam"), QStringLiteral("主%1").arg(i));
            m.insert(QStringLiteral("awayteam"), QStringLiteral("客%1").arg(i));
            // The number is padded to three digits, so the first match gets "2024001001".
            m.insert(QStringLiteral("matchid"), QStringLiteral("2024001%1").arg(i, 3, 10, QChar(u'0')));
            m.insert(
                QStringLiteral("odds"),
                QJsonArray{QJsonObject{{QStringLiteral("i"), 42}, {QStringLiteral("f"), QJsonArray{1.5, 3.2, 6.0}}}});
            m.insert(QStringLiteral("sp"), QJsonObject{{QStringLiteral("spf"), QJsonArray{1.45, 3.3, 6.1}}});
            matches.append(m);
        }
        // Written with the default indentation, unlike the compact list in slips(), so this seed
        // also has whitespace between its tokens.
        put(QStringLiteral("issue_json"), QStringLiteral("three.json"), QJsonDocument(matches).toJson());
        putReproducers(QStringLiteral("issue_json"), QStringLiteral("json_"));
    }

} // namespace

// Checks the argument count first, then sets up the fuzz context, the services and g_out, all
// before any seed function runs. Those functions build their scratch paths with fuzz::path() and
// their output paths from g_out. They pass no data to one another, and their scratch files have
// different names.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    fuzz::init(&argc, &argv);
    InstallServicesParts(AppContext::current());
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    betTexts();
    betFiles();
    textFiles();
    plans();
    matrix();
    archives();
    gzip();
    issueJson();
    kinds();
    projects();
    media();
    slips();
    checkPages();
    drawRecords();
    return 0;
}
