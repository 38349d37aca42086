/*
 * Checks an ini-style interface whose sections, keys and values are rows of a database table
 * instead of lines in a text file. The fixture opens one store in a temporary folder and takes the
 * ini named user from it; tests write through that object and read back through it, or through a
 * second raw connection where the stored row itself matters. Numbers, dates, pictures and JSON are
 * kept as texts, so their tests compare the stored text as well as the value read. A read that
 * finds nothing usable gives the caller's default, and a store that cannot work is told through
 * errorString.
 */
#include "services/DBIniFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <thread>

#include "RawStore.h"
#include "TestPictures.h"
#include "services/DbIni.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // One seed serves both the store and raw(), which derives its password from it to open the
    // same database file.
    const QString IniFileSeed = QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");

    using TestPictures::tinyJpeg;

    // The fixture picture grown to exactly size bytes by a comment segment after its start marker.
    QByteArray jpegOfSize(qsizetype size)
    {
        const QByteArray jpeg = tinyJpeg();
        // The segment adds two marker bytes, two length bytes and the payload, so size 342 over
        // the 288-byte picture leaves 342 - 288 - 4 = 50 payload bytes. A size below 292 has no
        // room for the segment.
        const qsizetype payload = size - jpeg.size() - 4;
        QByteArray comment("\xFF\xFE", 2);
        // A JPEG segment's length is big-endian and counts its own two bytes but not the marker:
        // for 50 payload bytes it is 52, written as the bytes 0 and 52. It has to fit 16 bits,
        // which limits the payload to 65533 bytes.
        comment += char((payload + 2) >> 8);
        comment += char((payload + 2) & 0xFF);
        comment += QByteArray(payload, 'c');
        QByteArray out = jpeg;
        out.insert(2, comment);
        return out;
    }

    class IniFileTest : public ::testing::Test
    {
    protected:
        // A fatal failure here makes googletest skip the test body, so no test works on a store
        // that did not open. The picture's size is pinned because the picture test computes with
        // it: 288 bytes give 384 base64 characters, of which 384 % 76 = 4 stand on the last line.
        void SetUp() override
        {
            ASSERT_TRUE(m_store.isOpen()) << m_store.errorString().toStdString();
            ASSERT_EQ(tinyJpeg().size(), 288);
        }
        // Opens the store's file a second time, beside the ini interface, so that a test can see
        // or change the ID, Time and Value columns directly. Callers use the returned object
        // within one expression.
        RawStore raw()
        {
            return RawStore(m_store.FileName(), StorePassword(IniFileSeed));
        }

        // The order of these members matters: the store's paths come from m_dir and m_ini comes
        // from m_store. Destruction runs the other way, so both are gone before the temporary
        // folder is removed.
        QTemporaryDir m_dir;
        TDbIni m_store{m_dir.path() + "/user", IniFileSeed, m_dir.path() + "/data"};
        std::unique_ptr<TDBIniFile> m_ini = m_store.GetIniFile("user");
    };

    TEST_F(IniFileTest, FoundValueWinsOverTheDefaultEvenWhenEmpty)
    {
        // The same read is made before and after an empty text is written, which separates a
        // missing row (default) from a row with an empty value (that value). QString() compares
        // equal to an empty string, so a null or an empty result passes.
        EXPECT_EQ(m_ini->ReadString("sys", "id", "default"), QStringLiteral("default"));
        ASSERT_TRUE(m_ini->WriteString("sys", "id", ""));
        EXPECT_EQ(m_ini->ReadString("sys", "id", "default"), QString());
        ASSERT_TRUE(m_ini->WriteString("sys", "名字", "澜途 ∑ 😀"));
        EXPECT_EQ(m_ini->ReadString("sys", "名字", ""), QStringLiteral("澜途 ∑ 😀"));
        EXPECT_TRUE(m_ini->errorString().isEmpty());
    }

    TEST_F(IniFileTest, IniNamesAndSectionsKeepTheirKeysApart)
    {
        auto other = m_store.GetIniFile("/some/where/qmprt");
        EXPECT_EQ(other->FileName(), QStringLiteral("qmprt"));
        EXPECT_EQ(m_store.GetIniFile("C:\\ProgramData\\user")->FileName(), QStringLiteral("user"));
        ASSERT_TRUE(m_ini->WriteString("sys", "id", "user id"));
        ASSERT_TRUE(other->WriteString("sys", "id", "printer id"));
        ASSERT_TRUE(m_ini->WriteString("tip", "id", "tip id"));
        EXPECT_EQ(m_ini->ReadString("sys", "id", ""), QStringLiteral("user id"));
        EXPECT_EQ(other->ReadString("sys", "id", ""), QStringLiteral("printer id"));
        EXPECT_EQ(m_ini->ReadString("tip", "id", ""), QStringLiteral("tip id"));
        // Section names are compared with their letter case, so SYS is another section than sys.
        // The three writes above differ in ini or section and make three rows; opening an ini and
        // missing a read add none.
        EXPECT_EQ(m_ini->ReadString("SYS", "id", "none"), QStringLiteral("none"));
        EXPECT_EQ(raw().value("SELECT count(*) FROM Ini"), QVariant(3LL));
    }

    TEST_F(IniFileTest, RewritingTheSameValueLeavesTheRowUntouched)
    {
        ASSERT_TRUE(m_ini->WriteString("sys", "id", "Abc"));
        const QVariant id = raw().value("SELECT ID FROM Ini");
        // Setting Time to 1 from outside plants a value that a real write would replace, so an
        // unchanged 1 after the next write shows that the row was not touched.
        ASSERT_TRUE(raw().exec("UPDATE Ini SET Time = 1"));

        ASSERT_TRUE(m_ini->WriteString("sys", "id", "Abc"));
        EXPECT_EQ(raw().value("SELECT Time FROM Ini"), QVariant(1LL));

        // A change of letter case alone counts as a new value: "abc" over "Abc" is written and
        // moves Time. The row is updated in place, since its ID stays and the count remains 1;
        // deleting and inserting would also disturb the row order that the section lists follow.
        ASSERT_TRUE(m_ini->WriteString("sys", "id", "abc"));
        EXPECT_EQ(raw().value("SELECT Value FROM Ini"), QVariant("abc"));
        EXPECT_NE(raw().value("SELECT Time FROM Ini"), QVariant(1LL));
        EXPECT_EQ(raw().value("SELECT ID FROM Ini"), id);
        EXPECT_EQ(raw().value("SELECT count(*) FROM Ini"), QVariant(1LL));
    }

    TEST_F(IniFileTest, SectionListsAppendInRowOrder)
    {
        // Sections are interleaved on purpose: the rows run b, a, b, c, a, so a list sorted by
        // name or grouped by section would differ from the expected row order.
        for (const auto& [section, key, value] : std::vector<std::tuple<QString, QString, QString>>{
                 {"b", "z", "1"}, {"a", "y", "2"}, {"b", "x", "3"}, {"c", "w", ""}, {"a", "v", "5"}}) {
            ASSERT_TRUE(m_ini->WriteString(section, key, value));
        }
        ASSERT_TRUE(m_store.GetIniFile("other")->WriteString("d", "u", "6"));

        // Each list starts with an entry of its own, because the readers append to what the caller
        // passes and do not clear it. A section is listed once, at its first row: b, a, c.
        QStringList keys{"kept"};
        m_ini->ReadSection("b", keys);
        EXPECT_EQ(keys, (QStringList{"kept", "z", "x"}));

        QStringList sections{"kept"};
        m_ini->ReadSections(sections);
        EXPECT_EQ(sections, (QStringList{"kept", "b", "a", "c"}));

        QStringList lines{"kept"};
        m_ini->ReadSectionValues("a", lines);
        m_ini->ReadSectionValues("c", lines);
        EXPECT_EQ(lines, (QStringList{"kept", "y=2", "v=5", "w="}));

        // Keys, unlike sections, are found in any letter case: z was written and Z is found. The
        // search stays within the section, so a has no z although b does.
        EXPECT_TRUE(m_ini->ValueExists("b", "Z"));
        EXPECT_FALSE(m_ini->ValueExists("a", "z"));
    }

    TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveOnlyTheirRows)
    {
        auto other = m_store.GetIniFile("other");
        ASSERT_TRUE(m_ini->WriteString("s", "a", "1"));
        ASSERT_TRUE(m_ini->WriteString("s", "b", "2"));
        ASSERT_TRUE(m_ini->WriteString("t", "a", "3"));
        ASSERT_TRUE(other->WriteString("s", "a", "4"));

        // Rows that share a section or a key with the deleted one are there to catch a delete with
        // too wide a condition: s/b has its section, t/a its key, and the other ini has both.
        ASSERT_TRUE(m_ini->DeleteKey("s", "a"));
        EXPECT_EQ(m_ini->ReadString("s", "a", "gone"), QStringLiteral("gone"));
        EXPECT_EQ(m_ini->ReadString("s", "b", ""), QStringLiteral("2"));

        ASSERT_TRUE(m_ini->EraseSection("s"));
        QStringList sections;
        m_ini->ReadSections(sections);
        EXPECT_EQ(sections, QStringList{"t"});
        EXPECT_EQ(other->ReadString("s", "a", ""), QStringLiteral("4"));
    }

    TEST_F(IniFileTest, TypedReadersTakeTheirTextsOrTheDefault)
    {
        struct Case
        {
            QString stored;
            int integer;
            bool boolean;
        };
        // The default -5 occurs in no valid row, so it marks a text that was refused. Hexadecimal
        // is read after 0x, 0X or $, a leading blank is allowed, and trailing letters or a value
        // past 32 bits, such as 4294967296, give the default. ReadBool takes any number but 0 as
        // true and falls back to its own default, here true.
        const std::vector<Case> cases = {
            {"42", 42, true},
            {"0x1F", 31, true},
            {"0X1f", 31, true},
            {"$ff", 255, true},
            {" -7", -7, true},
            {"0", 0, false},
            {"2", 2, true},
            {"12abc", -5, true},
            {"yes", -5, true},
            {"true", -5, true},
            {"", -5, true},
            {"0x", -5, true},
            {"4294967296", -5, true},
            {"-2147483648", INT_MIN, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored.toStdString());
            ASSERT_TRUE(m_ini->WriteString("t", "v", c.stored));
            EXPECT_EQ(m_ini->ReadInteger("t", "v", -5), c.integer);
            EXPECT_EQ(m_ini->ReadBool("t", "v", true), c.boolean);
        }
        EXPECT_FALSE(m_ini->ReadBool("t", "missing", false));
    }

    TEST_F(IniFileTest, TypedWritersStoreTheirTexts)
    {
        ASSERT_TRUE(m_ini->WriteInteger("t", "int", -12));
        ASSERT_TRUE(m_ini->WriteBool("t", "yes", true));
        ASSERT_TRUE(m_ini->WriteBool("t", "no", false));
        // 0.1 + 0.2 is 0.30000000000000004 as a double. The stored text is rounded to 0.3, so a
        // float need not come back bit for bit.
        ASSERT_TRUE(m_ini->WriteFloat("t", "float", 0.1 + 0.2));
        ASSERT_TRUE(m_ini->WriteDate("t", "date", QDate(2024, 3, 5)));
        ASSERT_TRUE(m_ini->WriteTime("t", "time", QTime(7, 8, 9)));
        ASSERT_TRUE(m_ini->WriteDateTime("t", "stamp", QDateTime(QDate(2024, 12, 31), QTime(23, 5, 0))));
        ASSERT_TRUE(m_ini->WriteBinaryStream("t", "bin", QByteArray("\x00\xab\xff", 3)));

        QStringList lines;
        m_ini->ReadSectionValues("t", lines);
        // These texts are the stored format and must stay readable by the typed readers below. The
        // hour of a time has no leading zero (7:08:09), dates are padded, and bytes are upper-case
        // hex, two digits to a byte.
        EXPECT_EQ(lines,
                  (QStringList{"int=-12",
                               "yes=1",
                               "no=0",
                               "float=0.3",
                               "date=2024-03-05",
                               "time=7:08:09",
                               "stamp=2024-12-31 23:05:00",
                               "bin=00ABFF"}));

        EXPECT_EQ(m_ini->ReadInteger("t", "int", 0), -12);
        EXPECT_DOUBLE_EQ(m_ini->ReadFloat("t", "float", 0), 0.3);
        EXPECT_EQ(m_ini->ReadDate("t", "date", {}), QDate(2024, 3, 5));
        EXPECT_EQ(m_ini->ReadTime("t", "time", {}), QTime(7, 8, 9));
        EXPECT_EQ(m_ini->ReadDateTime("t", "stamp", {}), QDateTime(QDate(2024, 12, 31), QTime(23, 5, 0)));
        EXPECT_EQ(m_ini->ReadBinaryStream("t", "bin"), QByteArray("\x00\xab\xff", 3));

        // Dates are also read without padding, and a date without a time reads as midnight when a
        // date and time is asked for. The invalid defaults passed here would not compare equal, so
        // a failed parse cannot pass unnoticed.
        ASSERT_TRUE(m_ini->WriteString("t", "date", "2024-3-5"));
        EXPECT_EQ(m_ini->ReadDate("t", "date", {}), QDate(2024, 3, 5));
        EXPECT_EQ(m_ini->ReadDateTime("t", "date", {}), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // One text is no date at all, the other has the right shape but month 13. The float and
        // time readers refuse both too, and the binary reader, which takes no default, gives an
        // empty array.
        for (const char* bad : {"soon", "2024-13-01"}) {
            ASSERT_TRUE(m_ini->WriteString("t", "bad", bad));
            EXPECT_EQ(m_ini->ReadDate("t", "bad", QDate(2000, 1, 1)), QDate(2000, 1, 1));
            EXPECT_EQ(m_ini->ReadFloat("t", "bad", 1.5), 1.5);
            EXPECT_EQ(m_ini->ReadTime("t", "bad", QTime(1, 2)), QTime(1, 2));
            EXPECT_TRUE(m_ini->ReadBinaryStream("t", "bad").isEmpty());
        }
    }

    TEST_F(IniFileTest, PicturesAreBase64WithALineBreakAfterEvery76Characters)
    {
        // 57 bytes make one full line of 76 characters.
        for (qsizetype size : {342, 343, 344, 399, 400}) {
            SCOPED_TRACE(size);
            const QByteArray jpeg = jpegOfSize(size);
            ASSERT_EQ(jpeg.size(), size);
            ASSERT_TRUE(SavePictureStream(*m_ini, "image", "p.jpg", jpeg));
            const QString text = m_ini->ReadString("image", "p.jpg", "");

            const QStringList lines = text.split(QStringLiteral("\r\n"));
            // Base64 turns each started group of 3 bytes into 4 characters. For 342 bytes that is
            // 114 * 4 = 456 characters, 6 full lines and an empty rest; for 343 it is 460, 6 full
            // lines and a rest of 4.
            const qsizetype fullLines = (size + 2) / 3 * 4 / 76;
            ASSERT_EQ(lines.size(), fullLines + 1);
            for (qsizetype i = 0; i < fullLines; ++i) {
                EXPECT_EQ(lines[i].size(), 76);
            }
            // After a last line of exactly 76 characters the break is still written.
            EXPECT_EQ(lines.last().isEmpty(), size % 57 == 0);
            // Each line feed has to belong to a CR LF pair: the two counts differ as soon as a
            // bare one occurs.
            EXPECT_FALSE(text.contains(u'\n') && text.count(u'\n') != text.count(QStringLiteral("\r\n")));
            EXPECT_EQ(QByteArray::fromBase64(lines.join(QString()).toLatin1()), jpeg);
            EXPECT_EQ(LoadPicture(*m_ini, "image", "p.jpg"), jpeg);
        }
        // EXPECT is used inside the lambda because a failing ASSERT returns without a value, which
        // a lambda that returns a string cannot do.
        const QString small = [&] {
            EXPECT_TRUE(SavePictureStream(*m_ini, "image", "small.jpg", tinyJpeg()));
            return m_ini->ReadString("image", "small.jpg", "");
        }();
        EXPECT_TRUE(small.startsWith(QStringLiteral("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYICh")));
        EXPECT_TRUE(
            small.endsWith(QStringLiteral("\r\n") + QString::fromLatin1(tinyJpeg().toBase64().right(384 % 76))));
    }

    TEST_F(IniFileTest, PictureReadingSkipsCharactersOutsideTheAlphabet)
    {
        QString text = QString::fromLatin1(tinyJpeg().toBase64());
        // Insertion runs from the back, so the offsets still to come are not shifted. They are
        // 374, 341 and so on down to 11; the odd step alternates even and odd offsets and with
        // them the two kinds of foreign text.
        for (qsizetype at = text.size() - 10; at > 0; at -= 33) {
            text.insert(at, at % 2 ? QStringLiteral(" \r\n") : QStringLiteral("*#图"));
        }
        ASSERT_TRUE(m_ini->WriteString("image", "a.jpg", text));
        EXPECT_EQ(LoadPicture(*m_ini, "image", "a.jpg"), tinyJpeg());
        EXPECT_EQ(TryLoadPicture(*m_ini, "image", "a.jpg"), tinyJpeg());
    }

    TEST_F(IniFileTest, OnlyJpegPicturesAreWrittenAndLoaded)
    {
        const QByteArray jpeg = tinyJpeg();
        // Lengths are given where the bytes contain zeros, which would otherwise end the literal
        // early. The cut picture and the bare pair of start and end markers show that a JPEG
        // beginning is not enough.
        const std::vector<QByteArray> notJpeg = {
            QByteArray(),
            QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
            jpeg.left(20),
            QByteArray("\xFF\xD8\xFF\xD9", 4),
            QByteArray("just some text"),
        };
        ASSERT_TRUE(SavePictureStream(*m_ini, "image", "kept.jpg", jpeg));
        for (const QByteArray& bytes : notJpeg) {
            SCOPED_TRACE(bytes.toHex().toStdString());
            EXPECT_FALSE(SavePictureStream(*m_ini, "image", "kept.jpg", bytes));
            EXPECT_FALSE(SavePictureStream(*m_ini, "image", "new.jpg", bytes));
            EXPECT_EQ(LoadPicture(*m_ini, "image", "kept.jpg"), jpeg);
            EXPECT_FALSE(m_ini->ValueExists("image", "new.jpg"));

            // WriteString goes around the check of SavePictureStream, so the loaders are shown to
            // judge the stored bytes themselves.
            ASSERT_TRUE(m_ini->WriteString("image", "raw.jpg", QString::fromLatin1(bytes.toBase64())));
            EXPECT_EQ(LoadPicture(*m_ini, "image", "raw.jpg"), std::nullopt);
            EXPECT_EQ(TryLoadPicture(*m_ini, "image", "raw.jpg"), std::nullopt);
        }
        EXPECT_EQ(LoadPicture(*m_ini, "image", "missing.jpg"), std::nullopt);
    }

    TEST_F(IniFileTest, JsonReadsFallBackToTheDefault)
    {
        const QJsonValue fallback(QStringLiteral("fallback"));
        struct Case
        {
            QString stored;
            QJsonValue expected;
        };
        // A stored null counts as nothing stored, and so does text that is blank, cut off or
        // followed by a second document. An empty array, a bare number and false are real values
        // and are returned as they are.
        const std::vector<Case> cases = {
            {"null", fallback},
            {"", fallback},
            {"  ", fallback},
            {"{\"a\":", fallback},
            {"[1] [2]", fallback},
            {"[]", QJsonArray()},
            {"123", 123},
            {"\"\\u5f20\"", QStringLiteral("张")},
            {"{\"a\":[1,\"b\"]}", QJsonObject{{"a", QJsonArray{1, "b"}}}},
            {"false", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored.toStdString());
            ASSERT_TRUE(m_ini->WriteString("user", "json", c.stored));
            EXPECT_EQ(ReadJSON(*m_ini, "user", "json", fallback), c.expected);
        }
        EXPECT_EQ(ReadJSON(*m_ini, "user", "missing", fallback), fallback);
    }

    TEST_F(IniFileTest, JsonIsWrittenCompactWithEscapedNonAscii)
    {
        const QJsonValue value = QJsonArray{QStringLiteral("13800000000"), QJsonObject{{"name", "张三😀"}, {"n", 1.5}}};
        ASSERT_TRUE(WriteJSON(*m_ini, "user", "codeshare.mobile", value));
        EXPECT_EQ(m_ini->ReadString("user", "codeshare.mobile", ""),
                  QStringLiteral("[\"13800000000\",{\"n\":1.5,\"name\":\"\\u5f20\\u4e09\\ud83d\\ude00\"}]"));
        EXPECT_EQ(ReadJSON(*m_ini, "user", "codeshare.mobile", {}), value);

        ASSERT_TRUE(WriteJSON(*m_ini, "user", "scalar", QStringLiteral("澜")));
        EXPECT_EQ(m_ini->ReadString("user", "scalar", ""), QStringLiteral("\"\\u6f9c\""));
    }

    TEST_F(IniFileTest, ThreadsShareOneStore)
    {
        constexpr int Threads = 4;
        constexpr int Keys = 50;
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            // Each worker takes an ini object of its own from the shared store, writes its section
            // and reads its neighbour's, which may not hold the key yet, so that result is
            // ignored. The number t is captured by value because the loop goes on changing it.
            workers.emplace_back([&, t] {
                auto ini = m_store.GetIniFile("user");
                for (int k = 0; k < Keys; ++k) {
                    ini->WriteString(QStringLiteral("t%1").arg(t), QStringLiteral("k%1").arg(k), QString::number(k));
                    ini->ReadString(QStringLiteral("t%1").arg((t + 1) % Threads), QStringLiteral("k%1").arg(k), "");
                }
            });
        }
        // The joins come before the counts below: 4 sections of 50 keys are certain only once
        // every writer has ended.
        for (auto& w : workers) {
            w.join();
        }
        QStringList sections;
        m_ini->ReadSections(sections);
        EXPECT_EQ(sections.size(), Threads);
        for (int t = 0; t < Threads; ++t) {
            QStringList keys;
            m_ini->ReadSection(QStringLiteral("t%1").arg(t), keys);
            EXPECT_EQ(keys.size(), Keys);
        }
    }

    TEST_F(IniFileTest, ReadsOfAClosedStoreGiveDefaultsAndAnError)
    {
        QTemporaryDir dir;
        TDbIni broken(dir.path() + "/user", QString(), dir.path());
        auto ini = broken.GetIniFile("user");
        // The default comes back just as it does for a missing key, so a caller that must tell a
        // closed store from an absent value has to ask errorString. Writes fail, and a list passed
        // in keeps its entries.
        EXPECT_EQ(ini->ReadString("s", "k", "def"), QStringLiteral("def"));
        EXPECT_FALSE(ini->WriteString("s", "k", "v"));
        QStringList keys{"kept"};
        ini->ReadSection("s", keys);
        EXPECT_EQ(keys, QStringList{"kept"});
        EXPECT_FALSE(ini->errorString().isEmpty());
    }

} // namespace
