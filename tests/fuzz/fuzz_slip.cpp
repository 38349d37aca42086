// The slip export: a match list as the match service gives it, a bet, and team names. Every line the
// export writes has the documented form, and a record it cannot write is refused, never written in
// part.
//
// Input: the match list (JSON), NUL, the bet text, NUL, team names (GBK, "|" between home and
// visiting, one pair a line).

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstring>

#include "FuzzContext.h"
#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultExport.h"

namespace {

    bool isSlipLine(const QString& line)
    {
        // "SPF|1001=3,1002=1/3|2*1|1", "RSP|…", "ZHH|1001-SPF=3,1002-RSP=0|2*1|1".
        static const QRegularExpression plain(QStringLiteral(
            "^(SPF|RSP)\\|([0-9]+=[013](/[013]){0,2})(,[0-9]+=[013](/[013]){0,2})*\\|([0-9]+)\\*1\\|1$"));
        static const QRegularExpression mixed(QStringLiteral(
            "^ZHH\\|([0-9]+-(SPF|RSP)=[013](/[013]){0,2})(,[0-9]+-(SPF|RSP)=[013](/[013]){0,2})*\\|([0-9]+)\\*1\\|1$"));
        const QRegularExpressionMatch m = plain.match(line);
        const QRegularExpressionMatch z = m.hasMatch() ? m : mixed.match(line);
        if (!z.hasMatch()) {
            return false;
        }
        // The count names the matches of the line.
        const QString body = line.section(u'|', 1, 1);
        return z.captured(z.lastCapturedIndex()).toInt() == body.count(u',') + 1;
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    const QJsonArray matches = QJsonDocument::fromJson(parts.value(0)).array();
    const QString bet = QString::fromLatin1(parts.value(1).left(400));

    TChipStream list;
    list.AddBet(bet);
    // The record as it may come from a bet file, every byte a mask.
    if (parts.value(1).size() == TChipStreamBase::LineSize) {
        TChipStream raw;
        TBinChipF m{};
        std::memcpy(m.data(), parts.value(1).constData(), m.size());
        for (uint8_t& b : m) {
            b &= 0x0F;
        }
        const QString line = TResultExport::GetDcCode(m, matches);
        if (!line.isEmpty() && !isSlipLine(line)) {
            fuzz::fail("a slip line of a record is not of the documented form:", line);
        }
    }
    QString error;
    const bool usable = TResultExport::CheckMatchList(list, matches, &error);
    const QString lines = TResultExport::CodeLines(list, matches);
    if (usable) {
        for (const QString& line : lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!isSlipLine(line)) {
                fuzz::fail("a slip line is not of the documented form:", line);
            }
        }
    } else if (error.isEmpty()) {
        fuzz::fail("a refused list says nothing");
    }

    // The header of the text export: one line per item, the names cut to their width.
    QList<TResultExport::TFixture> fixtures;
    for (const QString& pair : Gbk::decode(parts.value(2)).split(u'\n')) {
        fixtures.append({pair.section(u'|', 0, 0), pair.section(u'|', 1)});
    }
    TResultExport::MatchHeader(TAChipFunc::CompactToCommaText(bet), fixtures);
    return 0;
}
