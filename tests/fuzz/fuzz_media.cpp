// The media files: templates (".mtm", both kinds), super-media files (".zsm") read as a filter's
// settings and as condition lines, and named bet lists (".mdc").

#include "FuzzContext.h"
#include "FuzzFilterSources.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"
#include "filters/kinds/SupMTFilter.h"
#include "filters/shared/MediaTemplateFile.h"
#include "filters/shared/SupMediaFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    fuzz::installFilterSources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Templates: every entry read is one the template form writes back the same.
    const QString mtm = fuzz::putFile(QStringLiteral("data/in.mtm"), data, size);
    for (const TTemplateKind kind : {TTemplateKind::SuperMedia, TTemplateKind::MediaCompare}) {
        const TMediaTemplateFile file(mtm, kind);
        for (const QString& name : file.Templates()) {
            for (const TTemplateEntry& e : file.Entries(name)) {
                TTemplateEntry back;
                if (!TMediaTemplateFile::ParseValue(kind, TMediaTemplateFile::FormatValue(kind, e), back) ||
                    back.RangeMin != e.RangeMin || back.RangeMax != e.RangeMax || back.TolMin != e.TolMin ||
                    back.TolMax != e.TolMax) {
                    fuzz::fail("a template entry does not survive its own form:", e.Key);
                }
            }
        }
    }

    // A super-media file as the settings of the filter that names it.
    const QString zsm = fuzz::putFile(QStringLiteral("in.zsm"), data, size);
    QString text;
    if (TSupMediaFile::Load(zsm, text, nullptr)) {
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            TMediaSetList fields;
            if (TSupMediaFile::SplitLine(line, fields) && TSupMediaFile::JoinLine(fields) != line) {
                fuzz::fail("a condition line does not survive its own form:", line);
            }
        }
        TSupMTFilter f;
        f.Settings = QStringLiteral("in.zsm");
        if (f.ParseAndPrepare()) {
            TBinChipD d{};
            for (size_t k = 0; k < d.size(); ++k) {
                d[k] = uint8_t("310"[k % 3] - '0');
            }
            const TBetView bet = TBetView::ofDigits(d);
            if (f.CountErrors(bet) != f.DebugWithTolerance(bet, true).Total) {
                fuzz::fail("the explanation of a super-media file disagrees with the test");
            }
        } else if (f.Settings != QStringLiteral("in.zsm")) {
            fuzz::fail("a refused super-media file lost its name in the settings");
        }
    }

    // Named bet lists.
    TChipStream::LoadMediaBets(fuzz::putFile(QStringLiteral("in.mdc"), data, size));
    return 0;
}
