// The text forms of a bet stream: plain bet files, media bet files, named bet lists and the page
// view. The formatted report is in ChipStreamReport.cpp.
//
// Plain bet files reach millions of lines, so they are read as bytes: a line becomes masks straight
// in the new record block, without a string per line. Only a line that is not ASCII (a heading, a
// stray word) is decoded from GBK, since the rules count characters, not bytes.

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipText.h"

namespace {

    using CurLotDef::MatchCount;
    using namespace ChipText;

    // Plain bet string: "0", "1" and "3" give their mask, any other character no choice.
    constexpr std::array<uint8_t, 256> PlainMasks = [] {
        std::array<uint8_t, 256> t{};
        t['0'] = 1;
        t['1'] = 2;
        t['3'] = 8;
        return t;
    }();

    inline bool isSpaceOrControl(char c)
    {
        return static_cast<unsigned char>(c) <= 0x20;
    }

    QByteArrayView trimmed(QByteArrayView v)
    {
        qsizetype b = 0;
        qsizetype e = v.size();
        while (b < e && isSpaceOrControl(v[b])) {
            ++b;
        }
        while (e > b && isSpaceOrControl(v[e - 1])) {
            --e;
        }
        return v.sliced(b, e - b);
    }

    bool isAscii(QByteArrayView v)
    {
        for (char c : v) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                return false;
            }
        }
        return true;
    }

    // Eight bytes at a time for the common line, 14 outcome digits: each byte is handled on its
    // own, so the byte order of the word does not matter.

    inline uint64_t load8(const void* p)
    {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }

    inline void store8(void* p, uint64_t v)
    {
        std::memcpy(p, &v, 8);
    }

    inline bool hasZeroByte(uint64_t x)
    {
        return ((x - PackedLine::ByteOnes) & ~x & (PackedLine::ByteOnes * 0x80)) != 0;
    }

    // Eight characters "0", "1" or "3" to their masks 1, 2, 8; false when another one is among them.
    inline bool digitsToMasks8(uint64_t chars, uint64_t& masks)
    {
        if ((chars & (PackedLine::ByteOnes * 0xFC)) != PackedLine::ByteOnes * 0x30 ||
            hasZeroByte(chars ^ (PackedLine::ByteOnes * 0x32))) {
            return false;
        }
        const uint64_t v = chars - PackedLine::ByteOnes * 0x30; // 0, 1 or 3 in every byte
        masks = v + PackedLine::ByteOnes + (((v >> 1) & PackedLine::ByteOnes) << 2);
        return true;
    }

    // Eight single masks 1, 2, 8 to their characters; false when another byte is among them.
    inline bool masksToDigits8(uint64_t masks, uint64_t& chars)
    {
        if ((masks & ~(PackedLine::ByteOnes * 0x0B)) != 0 || hasZeroByte(masks) ||
            (masks & (masks - PackedLine::ByteOnes)) != 0) {
            return false;
        }
        chars = ((masks >> 1) & (PackedLine::ByteOnes * 0x7F)) - ((masks >> 3) & (PackedLine::ByteOnes * 0x1F)) +
                PackedLine::ByteOnes * 0x30;
        return true;
    }

    // A plain bet string of bytes; a string shorter than 14 characters reads as padded with "#".
    inline void plainToMasks(QByteArrayView s, uint8_t* out)
    {
        const qsizetype n = std::min<qsizetype>(s.size(), MatchCount);
        for (qsizetype k = 0; k < n; ++k) {
            out[k] = PlainMasks[static_cast<unsigned char>(s[k])];
        }
        for (qsizetype k = n; k < MatchCount; ++k) {
            out[k] = 0;
        }
    }

    inline char16_t charAt(QByteArrayView s, qsizetype i)
    {
        return static_cast<unsigned char>(s[i]);
    }

    inline char16_t charAt(QStringView s, qsizetype i)
    {
        return s[i].unicode();
    }

    inline bool isOutcomeChar(char16_t c)
    {
        return c == u'0' || c == u'1' || c == u'3' || c == u'*';
    }

    // What a line of a text bet file holds, by the rules the bet entry checks: a plain single of
    // "0", "1", "3" and "#" (13 or 14 of them), compact text with sound groups or comma text, 14
    // positions either way, items of "0", "1", "3", "#" and "*" only. The parsers read "2" as an
    // outcome of its own and anything else as no choice or a repeat, so a line of other characters
    // would load as bets nobody wrote. (A line of "#" only is what a record without a choice is
    // written as, so it reads back as one.)
    enum class LineForm
    {
        Plain,
        Text,
        NoBet,
    };

    template <typename View> LineForm lineForm(View line, bool singleLength)
    {
        const qsizetype n = line.size();
        bool plain = singleLength;
        bool comma = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = charAt(line, i);
            plain = plain && (c == u'#' || (c != u'*' && isOutcomeChar(c)));
            comma = comma || c == u',';
        }
        if (plain) {
            return LineForm::Plain;
        }
        int positions = 0;
        if (comma) {
            // Items between commas, blanks around them allowed, an empty item no choice; a comma
            // after the last item is allowed.
            qsizetype itemChars = 0;
            bool blankAfter = false;
            for (qsizetype i = 0; i <= n; ++i) {
                const char16_t c = i < n ? charAt(line, i) : u',';
                if (c == u',') {
                    if (i < n || itemChars > 0 || positions < MatchCount) {
                        ++positions;
                    }
                    itemChars = 0;
                    blankAfter = false;
                } else if (c == u' ' || c == u'\t') {
                    blankAfter = itemChars > 0;
                } else if ((c == u'#' || isOutcomeChar(c)) && !blankAfter && ++itemChars <= 4) {
                    continue;
                } else {
                    return LineForm::NoBet;
                }
            }
            return positions == MatchCount ? LineForm::Text : LineForm::NoBet;
        }
        int groupChars = -1;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = charAt(line, i);
            if (c == u'(' && groupChars < 0) {
                groupChars = 0;
            } else if (c == u')' && groupChars > 0) {
                groupChars = -1;
                ++positions;
            } else if ((c == u'#' || isOutcomeChar(c)) && groupChars < 4) {
                if (groupChars >= 0) {
                    ++groupChars;
                } else {
                    ++positions;
                }
            } else {
                return LineForm::NoBet;
            }
        }
        return groupChars < 0 && positions == MatchCount ? LineForm::Text : LineForm::NoBet;
    }

    enum class ScanEnd
    {
        // Every line of the run was taken.
        More,
        // A line too short for a bet ended the reading.
        Ended,
        // A line is longer than any bet line; lineNo is its number.
        TooLong,
        // A handler refused a line; lineNo is its number.
        Refused,
    };

    // The plain-file rules, line by line: lines end at CR, LF or CR LF and are trimmed; empty lines
    // are skipped; a line longer than maxLen characters is a compound, one of maxLen - 1 or maxLen
    // characters a single; the first shorter line ends the reading. decoded is null for an ASCII
    // line. A line of 14 characters and CR LF is first offered to fast(), which takes it whole when
    // it can; the other handlers return false to refuse a line. lineNo counts the lines read, from
    // the file's start.
    template <typename Fast, typename Single, typename Compound>
    ScanEnd scanPlainLines(
        QByteArrayView data, int maxLen, qint64& lineNo, Fast&& fast, Single&& onSingle, Compound&& onCompound)
    {
        const char* p = data.data();
        const char* const end = p + data.size();
        while (p < end) {
            ++lineNo;
            if (maxLen == MatchCount && end - p >= 16 && p[14] == '\r' && p[15] == '\n' && fast(p)) {
                p += 16;
                continue;
            }
            const char* e = p;
            while (e < end && *e != '\r' && *e != '\n') {
                ++e;
            }
            if (e - p > MaxLineBytes) {
                return ScanEnd::TooLong;
            }
            const QByteArrayView line = trimmed(QByteArrayView(p, e - p));
            p = e;
            if (p < end) {
                p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            }
            if (line.isEmpty()) {
                continue;
            }
            QString decoded;
            const bool ascii = isAscii(line);
            qsizetype length = line.size();
            if (!ascii) {
                decoded = Gbk::decode(line);
                length = decoded.size();
            }
            if (length > maxLen) {
                if (!onCompound(line, ascii ? nullptr : &decoded)) {
                    return ScanEnd::Refused;
                }
            } else if (length >= maxLen - 1) {
                if (!onSingle(line, ascii ? nullptr : &decoded)) {
                    return ScanEnd::Refused;
                }
            } else {
                return ScanEnd::Ended;
            }
        }
        return ScanEnd::More;
    }

    // The raw lines of a run of whole lines (the last one may lack its line break).
    template <typename Fn> void forEachLine(QByteArrayView data, Fn&& fn)
    {
        const char* p = data.data();
        const char* const end = p + data.size();
        while (p < end) {
            const char* e = p;
            while (e < end && *e != '\r' && *e != '\n') {
                ++e;
            }
            const QByteArrayView line(p, e - p);
            p = e;
            if (p < end) {
                p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            }
            if (!fn(line)) {
                return;
            }
        }
    }

    QByteArrayView firstLine(QByteArrayView bytes)
    {
        qsizetype e = 0;
        while (e < bytes.size() && bytes[e] != '\r' && bytes[e] != '\n') {
            ++e;
        }
        return bytes.first(e);
    }

    enum class TextKind
    {
        Plain,
        Report,
        // The first line is no bet: only the whole text tells whether our result section follows.
        Unsure,
    };

    // What a text bet file is, from its start (whole lines): a report of this program or of its
    // predecessor has our own title or the predecessor's brand word in its first line, or our result
    // section in a file whose first line is no bet.
    TextKind textKind(QByteArrayView head, bool whole)
    {
        const QString first = Gbk::decode(firstLine(head));
        if (first.contains(QStringLiteral("禾沐")) || first.trimmed() == TChipStream::ReportTitle()) {
            return TextKind::Report;
        }
        const char* p = head.data();
        const char* const end = p + head.size();
        QByteArrayView line;
        while (p < end && line.isEmpty()) {
            const QByteArrayView raw = firstLine(QByteArrayView(p, end - p));
            p += raw.size();
            if (p < end) {
                p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            }
            line = trimmed(raw);
        }
        if (line.size() >= MatchCount - 1 && isAscii(line)) {
            return TextKind::Plain;
        }
        if (!whole) {
            return TextKind::Unsure;
        }
        const QStringList lines = Gbk::decodeLines(head);
        for (const QString& l : lines) {
            if (QStringView(l).trimmed() == resultSection()) {
                return TextKind::Report;
            }
        }
        return TextKind::Plain;
    }

    // Hands out a file in runs of whole lines, about a megabyte at a time, so a big bet file is
    // parsed while its bytes are still in the cache and memory stays bounded whatever the file
    // holds. A line longer than MaxLineBytes is handed out as one piece of more than MaxLineBytes
    // bytes (the reader refuses it) and the rest of that line is passed over.
    class LineChunks
    {
    public:
        explicit LineChunks(QFile& file)
            : m_file(file)
        {
        }

        // The next run of whole lines (the last one may lack its line break); empty at the end.
        // False on a read error.
        bool next(QByteArrayView& lines)
        {
            if (m_cut > 0) {
                std::memmove(m_buf.data(), m_buf.constData() + m_cut, size_t(m_len - m_cut));
                m_len -= m_cut;
                m_cut = 0;
            }
            for (;;) {
                if (!m_eof) {
                    // Room for what is left of the file, up to half a chunk; a line longer than
                    // that doubles the buffer. A small file gets a small buffer.
                    const qint64 left = m_file.isSequential() ? ChunkSize : m_file.size() - m_file.pos();
                    if (m_buf.size() - m_len < std::min<qint64>(ChunkSize / 2, left + 1)) {
                        m_buf.resize(
                            std::max<qsizetype>(m_buf.size() * 2, std::min<qint64>(ChunkSize, m_len + left + 1)));
                    }
                    const qint64 got = m_file.read(m_buf.data() + m_len, m_buf.size() - m_len);
                    if (got < 0) {
                        return false;
                    }
                    m_eof = got == 0;
                    m_len += got;
                }
                if (m_skipping && !skipRestOfLine()) {
                    if (m_eof) {
                        lines = QByteArrayView();
                        return true;
                    }
                    continue;
                }
                const qsizetype cut = m_eof ? m_len : lastBreak();
                if (cut > 0 || m_eof) {
                    m_cut = cut;
                    lines = QByteArrayView(m_buf.constData(), cut);
                    return true;
                }
                // A CR at the end may be this line's own end.
                const qsizetype body = (m_len > 0 && m_buf[m_len - 1] == '\r') ? m_len - 1 : m_len;
                if (body > MaxLineBytes) {
                    // No line break in more than a line's worth: the piece goes out as one line.
                    m_cut = body;
                    m_skipping = true;
                    lines = QByteArrayView(m_buf.constData(), body);
                    return true;
                }
            }
        }

        // The file from its start again.
        bool rewind()
        {
            m_len = 0;
            m_cut = 0;
            m_eof = false;
            m_skipping = false;
            m_skipLf = false;
            return m_file.seek(0);
        }

    private:
        static constexpr qsizetype ChunkSize = qsizetype(1) << 20;

        // Drops the bytes up to and with the next line break; false when the buffer holds none.
        bool skipRestOfLine()
        {
            qsizetype i = 0;
            if (m_skipLf) {
                if (m_len == 0) {
                    return false;
                }
                m_skipLf = false;
                m_skipping = false;
                i = m_buf[0] == '\n' ? 1 : 0;
            } else {
                while (i < m_len && m_buf[i] != '\r' && m_buf[i] != '\n') {
                    ++i;
                }
                if (i == m_len) {
                    m_len = 0;
                    return false;
                }
                if (m_buf[i] == '\r') {
                    if (i + 1 == m_len) {
                        // The LF of a CR LF may come with the next read.
                        m_len = 0;
                        m_skipLf = true;
                        return false;
                    }
                    i += m_buf[i + 1] == '\n' ? 2 : 1;
                } else {
                    ++i;
                }
                m_skipping = false;
            }
            std::memmove(m_buf.data(), m_buf.constData() + i, size_t(m_len - i));
            m_len -= i;
            return true;
        }

        // Just after the last complete line break; a CR at the very end may still be followed by LF.
        qsizetype lastBreak() const
        {
            for (qsizetype i = m_len - 1; i >= 0; --i) {
                const char c = m_buf[i];
                if (c == '\n' || (c == '\r' && i < m_len - 1)) {
                    return i + 1;
                }
            }
            return 0;
        }

        QFile& m_file;
        QByteArray m_buf;
        qsizetype m_len = 0;
        qsizetype m_cut = 0;
        bool m_eof = false;
        bool m_skipping = false;
        bool m_skipLf = false;
    };

    // Builds the records of a text bet file: singles straight into the record block, compounds
    // kept aside as masks and appended after the singles, or, in file order, put in place like the
    // singles. Memory grows with the bets kept.
    class RecordBuilder
    {
    public:
        RecordBuilder(qint64 expectedBytes, TChipStream::TextOrder order)
            : m_fileOrder(order == TChipStream::TextOrder::FileOrder)
        {
            // Every bet line holds at least 13 characters (bytes); the guess is capped, as a large
            // file may hold few bets.
            reserve(std::clamp<qint64>(expectedBytes / (MatchCount - 1) + 16, 16, qint64(1) << 22));
        }

        void addSingle(const TBinChipF& m)
        {
            std::memcpy(room(), m.data(), TChipStreamBase::LineSize);
            ++m_singles;
        }

        void addCompound(const TBinChipF& m)
        {
            m_compoundBets += TAChipFunc::BetCount(m);
            if (m_fileOrder) {
                std::memcpy(room(), m.data(), TChipStreamBase::LineSize);
                ++m_placedCompounds;
            } else {
                m_compounds.push_back(m);
            }
        }

        // Whether one more record still fits the header's counts.
        bool full() const
        {
            return m_records + qint64(m_compounds.size()) >= TChipStreamBase::MaxCount;
        }

        // Lines of a plain bet file. lineNo counts the lines read.
        ScanEnd feed(QByteArrayView lines, qint64& lineNo)
        {
            return scanPlainLines(
                lines,
                MatchCount,
                lineNo,
                [this](const char* p) {
                    uint64_t head;
                    uint64_t tail;
                    if (!digitsToMasks8(load8(p), head) || !digitsToMasks8(load8(p + 6), tail)) {
                        return false;
                    }
                    uint8_t* out = room();
                    store8(out, head);
                    store8(out + 6, tail);
                    ++m_singles;
                    return true;
                },
                [this](QByteArrayView line, const QString* decoded) {
                    return take(line, decoded, true);
                },
                [this](QByteArrayView line, const QString* decoded) {
                    return take(line, decoded, false);
                });
        }

        // The line that was no bet, after feed() stopped there.
        const QString& refusedLine() const
        {
            return m_refused;
        }

        // Appends the compounds after the singles and hands out the block with its counts.
        QByteArray finish(int64_t& records, int64_t& compounds, int64_t& totalBets)
        {
            for (const TBinChipF& m : m_compounds) {
                std::memcpy(room(), m.data(), TChipStreamBase::LineSize);
            }
            totalBets = m_singles + m_compoundBets;
            records = m_records;
            compounds = m_placedCompounds + qint64(m_compounds.size());
            return std::move(m_block);
        }

    private:
        // A non-ASCII line holds no bet: only ASCII characters make one.
        bool take(QByteArrayView line, const QString* decoded, bool singleLength)
        {
            const LineForm form = decoded ? LineForm::NoBet : lineForm(line, singleLength);
            if (form == LineForm::NoBet) {
                m_refused = decoded ? *decoded : QString::fromLatin1(line);
                return false;
            }
            if (form == LineForm::Plain) {
                plainToMasks(line, room());
                ++m_singles;
                return true;
            }
            TBinChipF m{};
            TAChipFunc::TextToMasks(line, m);
            addCompound(m);
            return true;
        }

        uint8_t* room()
        {
            if (m_records == m_capacity) {
                reserve(m_capacity * 2);
            }
            return reinterpret_cast<uint8_t*>(m_block.data()) + TChipStreamBase::HeaderSize +
                   m_records++ * TChipStreamBase::LineSize;
        }

        void reserve(qint64 records)
        {
            m_block.resize(TChipStreamBase::HeaderSize + records * TChipStreamBase::LineSize);
            m_capacity = records;
        }

        QByteArray m_block;
        qint64 m_capacity = 0;
        qint64 m_records = 0;
        int64_t m_singles = 0;
        int64_t m_compoundBets = 0;
        bool m_fileOrder = false;
        int64_t m_placedCompounds = 0;
        std::vector<TBinChipF> m_compounds;
        QString m_refused;
    };

    QString tooLongLine(const QString& fileName, qint64 lineNo)
    {
        return QStringLiteral("文件 %1 第 %2 行超过 %3 字节，不是投注结果文件，未读入。")
            .arg(QDir::toNativeSeparators(fileName))
            .arg(lineNo)
            .arg(MaxLineBytes);
    }

    QString notABet(const QString& fileName, qint64 lineNo, const QString& line)
    {
        const QString shown = line.size() > 40 ? line.left(40) + QStringLiteral("…") : line;
        const QString where = lineNo > 0 ? QStringLiteral("第 %1 行").arg(lineNo) : QStringLiteral("中的投注");
        return QStringLiteral("文件 %1 %2“%3”不是有效的投注（每场只能选 3、1、0，共 14 场），未读入。")
            .arg(QDir::toNativeSeparators(fileName), where, shown);
    }

    QString readFailed(const QString& fileName, const QFile& file)
    {
        return QStringLiteral("读取文件 %1 失败：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
    }

    // Whether a line of the file, trimmed, is our result section. The search stops at the first
    // line longer than MaxLineBytes (longLine is then its number, else 0): every reader refuses the
    // file there, and a file without line breaks is not read to its end to find out.
    bool findResultSection(LineChunks& chunks, bool& found, qint64& longLine)
    {
        const QByteArray section = Gbk::encode(resultSection());
        found = false;
        longLine = 0;
        qint64 lineNo = 0;
        QByteArrayView run;
        while (!found && longLine == 0) {
            if (!chunks.next(run)) {
                return false;
            }
            if (run.isEmpty()) {
                break;
            }
            forEachLine(run, [&](QByteArrayView line) {
                ++lineNo;
                if (line.size() > MaxLineBytes) {
                    longLine = lineNo;
                    return false;
                }
                found = trimmed(line) == section;
                return !found;
            });
        }
        return true;
    }

    // The rows of a report from the file's start (ReportRows), line by line; false with the reason
    // at an over-long line.
    bool readReportRows(LineChunks& chunks,
                        bool section,
                        const std::function<void(QString&&, bool)>& onEntry,
                        const QString& fileName,
                        QString& error)
    {
        ReportRows rows(section);
        qint64 lineNo = 0;
        bool going = true;
        QByteArrayView run;
        while (going) {
            if (!chunks.next(run)) {
                error = QStringLiteral("读取文件 %1 失败").arg(QDir::toNativeSeparators(fileName));
                return false;
            }
            if (run.isEmpty()) {
                break;
            }
            forEachLine(run, [&](QByteArrayView line) {
                ++lineNo;
                if (line.size() > MaxLineBytes) {
                    error = tooLongLine(fileName, lineNo);
                    going = false;
                } else {
                    going = rows.feed(isAscii(line) ? QString::fromLatin1(line) : Gbk::decode(line), onEntry);
                }
                return going;
            });
        }
        return error.isEmpty();
    }

    // Field n (from 1) of a line cut at every "|"; the last field runs to the end of the line.
    QStringView field(QStringView line, int n)
    {
        qsizetype start = 0;
        for (int f = 1; f < n; ++f) {
            const qsizetype bar = line.indexOf(u'|', start);
            if (bar < 0) {
                return QStringView();
            }
            start = bar + 1;
        }
        const qsizetype bar = line.indexOf(u'|', start);
        return bar < 0 ? line.sliced(start) : line.sliced(start, bar - start);
    }

    // Every line of a text file, decoded, a line at a time. False when the file cannot be read or
    // at the first line longer than MaxLineBytes; lineNo is then its number.
    bool forEachFileLine(const QString& fileName, qint64& lineNo, const std::function<void(QStringView)>& fn)
    {
        lineNo = 0;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        LineChunks chunks(file);
        QByteArrayView run;
        bool fine = true;
        while (fine) {
            if (!chunks.next(run)) {
                lineNo = 0;
                return false;
            }
            if (run.isEmpty()) {
                break;
            }
            forEachLine(run, [&](QByteArrayView line) {
                ++lineNo;
                fine = line.size() <= MaxLineBytes;
                if (fine) {
                    fn(isAscii(line) ? QString::fromLatin1(line) : Gbk::decode(line));
                }
                return fine;
            });
        }
        return fine;
    }

    // The entries of a media file, last line first: make() turns a line into an entry or says it
    // holds none. Nothing when the file holds an over-long line.
    template <typename Make> TArrMediaChip mediaEntries(const QString& fileName, Make&& make)
    {
        TArrMediaChip list;
        qint64 lineNo = 0;
        const bool read = forEachFileLine(fileName, lineNo, [&](QStringView line) {
            TMediaChip entry;
            if (make(line, entry)) {
                list.append(std::move(entry));
            }
        });
        if (!read) {
            if (lineNo > 0) {
                qWarning().noquote() << tooLongLine(fileName, lineNo);
            }
            return TArrMediaChip();
        }
        std::reverse(list.begin(), list.end());
        return list;
    }

    QByteArray allocateBlock(qint64 records)
    {
        return TChipStreamBase::NewBlock(records);
    }

} // namespace

// ---------------------------------------------------------------- plain bet files

int TChipStreamBase::ReadTextLines(const QString& fileName, QStringList& compounds, QStringList& singles, int maxLen)
{
    if (!QFileInfo(fileName).isFile()) {
        return 0;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return 0;
    }
    int taken = 0;
    const auto text = [](QByteArrayView line, const QString* decoded) {
        return decoded ? *decoded : QString::fromLatin1(line);
    };
    LineChunks chunks(file);
    QByteArrayView lines;
    qint64 lineNo = 0;
    ScanEnd end = ScanEnd::More;
    while (end == ScanEnd::More) {
        if (!chunks.next(lines)) {
            fail(readFailed(fileName, file));
            break;
        }
        if (lines.isEmpty()) {
            break;
        }
        end = scanPlainLines(
            lines,
            maxLen,
            lineNo,
            [](const char*) {
                return false;
            },
            [&](QByteArrayView line, const QString* decoded) {
                singles.append(text(line, decoded));
                ++taken;
                return true;
            },
            [&](QByteArrayView line, const QString* decoded) {
                compounds.append(text(line, decoded));
                ++taken;
                return true;
            });
        if (end == ScanEnd::TooLong) {
            fail(tooLongLine(fileName, lineNo));
        }
    }
    return taken;
}

namespace ChipText {

    bool readReport(const QString& fileName, const std::function<void(QString&&, bool)>& onEntry, QString& error)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
            return false;
        }
        LineChunks chunks(file);
        bool section = false;
        qint64 longLine = 0;
        if (!findResultSection(chunks, section, longLine) || !chunks.rewind()) {
            error = readFailed(fileName, file);
            return false;
        }
        if (longLine > 0) {
            error = tooLongLine(fileName, longLine);
            return false;
        }
        return readReportRows(chunks, section, onEntry, fileName, error);
    }

} // namespace ChipText

bool TChipStream::LoadTxt(const QString& fileName, TextOrder order)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    int64_t records = 0;
    int64_t compounds = 0;
    int64_t total = 0;
    QByteArray block;
    try {
        LineChunks chunks(file);
        QByteArrayView lines;
        if (!chunks.next(lines)) {
            return fail(readFailed(fileName, file));
        }
        TextKind kind = textKind(lines, lines.size() == file.size());
        RecordBuilder built(file.size(), order);
        if (kind != TextKind::Plain) {
            // Whether our result section is there decides both what the file is and where its
            // rows begin: one pass to find it, one to read.
            bool section = false;
            qint64 longLine = 0;
            if (!chunks.rewind() || !findResultSection(chunks, section, longLine) || !chunks.rewind() ||
                !chunks.next(lines)) {
                return fail(readFailed(fileName, file));
            }
            if (longLine > 0) {
                return fail(tooLongLine(fileName, longLine));
            }
            if (kind == TextKind::Report || section) {
                if (!chunks.rewind()) {
                    return fail(readFailed(fileName, file));
                }
                QString error;
                bool tooMany = false;
                QString refused;
                const bool read = readReportRows(
                    chunks,
                    section,
                    [&](QString&& entry, bool compound) {
                        if (built.full()) {
                            tooMany = true;
                            return;
                        }
                        if (!refused.isEmpty() || lineForm(QStringView(entry), !compound) == LineForm::NoBet) {
                            if (refused.isEmpty()) {
                                refused = std::move(entry);
                            }
                            return;
                        }
                        if (compound) {
                            TBinChipF m{};
                            TAChipFunc::TextToMasks(QStringView(entry), m);
                            built.addCompound(m);
                        } else {
                            built.addSingle(TAChipFunc::BetStrToMasks(entry));
                        }
                    },
                    fileName,
                    error);
                if (!read) {
                    return fail(error);
                }
                if (!refused.isEmpty()) {
                    return fail(notABet(fileName, 0, refused));
                }
                if (tooMany) {
                    return checkTotal(int64_t(MaxCount) + 1);
                }
                block = built.finish(records, compounds, total);
                return TakeRecords(std::move(block), records, compounds, total);
            }
        }
        qint64 lineNo = 0;
        while (!lines.isEmpty()) {
            const ScanEnd end = built.feed(lines, lineNo);
            if (end == ScanEnd::TooLong) {
                return fail(tooLongLine(fileName, lineNo));
            }
            if (end == ScanEnd::Refused) {
                return fail(notABet(fileName, lineNo, built.refusedLine()));
            }
            if (end == ScanEnd::Ended) {
                break;
            }
            if (built.full()) {
                return checkTotal(int64_t(MaxCount) + 1);
            }
            if (!chunks.next(lines)) {
                return fail(readFailed(fileName, file));
            }
        }
        block = built.finish(records, compounds, total);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("内存不足，无法读取投注结果！"));
    }
    return TakeRecords(std::move(block), records, compounds, total);
}

int TChipStream::SaveTxt(const QString& fileName)
{
    // Lines are built in a buffer of about a megabyte that is handed to the file whenever it fills.
    constexpr qsizetype ChunkSize = qsizetype(1) << 20;
    constexpr qsizetype Slack = MaxCompact + 8;
    QSaveFile file(fileName);
    const auto failed = [&] {
        fail(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        file.cancelWriting();
        return -1;
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return failed();
    }
    QByteArray chunk(ChunkSize + Slack, Qt::Uninitialized);
    char* const begin = chunk.data();
    char* w = begin;
    for (qint64 i = 0; i < m_recordCount; ++i) {
        const uint8_t* record = RecordData(i);
        uint64_t head;
        uint64_t tail;
        int len = MatchCount;
        if (masksToDigits8(load8(record), head) && masksToDigits8(load8(record + 6), tail)) {
            store8(w, head);
            store8(w + 6, tail);
        } else {
            len = compactOf(record, w);
        }
        w[len] = '\r';
        w[len + 1] = '\n';
        w += len + 2;
        if (w - begin >= ChunkSize) {
            if (file.write(begin, w - begin) != w - begin) {
                return failed();
            }
            w = begin;
        }
    }
    if (file.write(begin, w - begin) != w - begin || !file.commit()) {
        return failed();
    }
    return m_recordCount;
}

// ---------------------------------------------------------------- media bet files

bool TChipStream::LoadZsm(const QString& fileName)
{
    // Read forwards a line at a time; the file's last bet becomes the first record.
    std::vector<TBinChipF> lines;
    qint64 lineNo = 0;
    qint64 refusedLine = 0;
    QString refused;
    try {
        const bool read = forEachFileLine(fileName, lineNo, [&](QStringView line) {
            if (refusedLine > 0 || !line.contains(u'|')) {
                return;
            }
            const QStringView bet = field(line, 3);
            if (bet.size() <= 12) {
                return;
            }
            // A bet the text file would refuse is refused here too.
            if (lineForm(bet, bet.size() <= MatchCount) == LineForm::NoBet) {
                refusedLine = lineNo;
                refused = bet.toString();
                return;
            }
            TBinChipF m{};
            TAChipFunc::TextToMasks(bet, m);
            lines.push_back(m);
        });
        if (!read) {
            return fail(lineNo > 0 ? tooLongLine(fileName, lineNo)
                                   : QStringLiteral("读取文件 %1 失败").arg(QDir::toNativeSeparators(fileName)));
        }
        if (refusedLine > 0) {
            return fail(notABet(fileName, refusedLine, refused));
        }
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("内存不足，无法读取投注结果！"));
    }
    if (!checkTotal(qint64(lines.size()))) {
        return false;
    }
    QByteArray block;
    try {
        block = allocateBlock(qint64(lines.size()));
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("内存不足，无法读取投注结果！"));
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(block.data()) + HeaderSize;
    int64_t compounds = 0;
    int64_t total = 0;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // Counted from the record itself, so the header agrees with what is stored.
        const int64_t bets = TAChipFunc::BetCount(*it);
        total += bets;
        if (bets > 1) {
            ++compounds;
        }
        std::memcpy(out, it->data(), LineSize);
        out += LineSize;
    }
    return TakeRecords(std::move(block), qint64(lines.size()), compounds, total);
}

TArrMediaChip TChipStream::LoadMediaBets(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        return TArrMediaChip();
    }
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1StringView("mdc")) {
        return LoadMdcMediaBets(fileName);
    }
    if (ext == QLatin1StringView("zsm")) {
        return LoadZsmMediaBets(fileName);
    }
    return TArrMediaChip();
}

TArrMediaChip TChipStream::LoadMdcMediaBets(const QString& fileName)
{
    return mediaEntries(fileName, [](QStringView line, TMediaChip& entry) {
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) {
            return false;
        }
        const QStringView bet = line.sliced(bar + 1).first(std::min<qsizetype>(line.size() - bar - 1, 500));
        if (bet.size() <= MatchCount - 1) {
            return false;
        }
        entry = {line.first(bar).toString(), bet.toString()};
        return true;
    });
}

TArrMediaChip TChipStream::LoadZsmMediaBets(const QString& fileName)
{
    return mediaEntries(fileName, [](QStringView line, TMediaChip& entry) {
        if (!line.contains(u'|')) {
            return false;
        }
        const QStringView bet = field(line, 3);
        if (bet.size() <= MatchCount - 1) {
            return false;
        }
        entry = {field(line, 2).toString(), bet.toString()};
        return true;
    });
}

// ---------------------------------------------------------------- strings and pages

int TChipStream::ToStrings(QStringList& lines, bool numbered) const
{
    lines.reserve(lines.size() + m_recordCount);
    for (qint64 i = 0; i < m_recordCount; ++i) {
        if (numbered) {
            lines.append(QString::number(i + 1) + u'=' + compactString(RecordData(i)));
        } else {
            lines.append(compactString(RecordData(i)));
        }
    }
    return int(lines.size());
}

void TChipStream::SplitToStrings(QStringList& singles, QStringList& compounds, int maxLen) const
{
    for (qint64 i = 0; i < m_recordCount; ++i) {
        QString text = compactString(RecordData(i));
        if (text.size() > maxLen) {
            compounds.append(std::move(text));
        } else {
            singles.append(std::move(text));
        }
    }
}

QString TChipStream::GetText(const QString& separator) const
{
    QString text;
    text.reserve(qint64(m_recordCount) * (MatchCount + separator.size()));
    CompactBuffer buf;
    for (qint64 i = 0; i < m_recordCount; ++i) {
        text.append(QLatin1StringView(buf.data(), compactOf(RecordData(i), buf.data())));
        text.append(separator);
    }
    return text;
}

QString TChipStream::CoverAllText() const
{
    TBinChipF cover{};
    for (qint64 i = 0; i < m_recordCount; ++i) {
        const uint8_t* record = RecordData(i);
        for (int k = 0; k < MatchCount; ++k) {
            cover[k] |= record[k];
        }
    }
    return TAChipFunc::MasksToCommaText(cover);
}

void TChipStream::ShowPage(QStringList& lines, int page) const
{
    lines.clear();
    if (page < 1) {
        return;
    }
    const qint64 first = qint64(page - 1) * PageSize;
    const qint64 last = std::min<qint64>(first + PageSize, m_recordCount);
    for (qint64 i = first; i < last; ++i) {
        lines.append(u' ' + QString::number(i + 1) + u'=' + compactString(RecordData(i)));
    }
    while (!lines.isEmpty() && lines.constLast().size() <= 3) {
        lines.removeLast();
    }
}
