// Plan files (".zcp": the sections "过滤" and "容错"), the settings file reader behind them and the
// settings texts of the filters.

#include <QFile>

#include "FuzzContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::putFile(QStringLiteral("in.zcp"), data, size);

    TPlainFilterFactory list;
    QString error;
    QString warning;
    if (list.LoadFromIni(file, &error, &warning)) {
        // Saved and loaded again, the plan is the same, or the save said why not.
        const QString again = fuzz::path(QStringLiteral("again.zcp"));
        QFile::remove(again);
        if (list.SaveToIni(again, &error)) {
            TPlainFilterFactory back;
            if (!back.LoadFromIni(again, &error, &warning)) {
                fuzz::fail("a saved plan does not load:", error);
            }
            if (back.Count() != list.Count()) {
                fuzz::fail("a saved plan loads with another number of filters");
            }
            for (int i = 0; i < list.Count(); ++i) {
                if (back.GetItem(i)->Name != list.GetItem(i)->Name ||
                    back.GetItem(i)->Settings != list.GetItem(i)->Settings) {
                    fuzz::fail("a saved filter loads otherwise:", list.GetItem(i)->Name);
                }
            }
            const TTotalTol a = list.GetTotalTol();
            const TTotalTol b = back.GetTotalTol();
            if (a.Enabled != b.Enabled || a.Min != b.Min || a.Max != b.Max) {
                fuzz::fail("a saved total tolerance loads otherwise");
            }
        } else if (error.isEmpty()) {
            fuzz::fail("a refused save says nothing");
        }
    }

    // The reader as the settings file uses it.
    TExtIniFile ini(file);
    const QStringList lines = ini.GetLines();
    QStringList keys;
    QList<int> bad;
    for (const QString& line : lines) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString section = line.mid(1, line.size() - 2);
            ini.ReadSection(section, keys, &bad);
            for (const QString& key : std::as_const(keys)) {
                ini.ReadString(section, key, QString());
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
            }
            keys.clear();
        }
    }

    // The whole input as the settings text of a filter.
    const QString text = Gbk::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    TSupFilter filter;
    filter.Settings = text;
    filter.ParseAndPrepare();
    // A value of a plan line, decoded, survives being written in its one-line form again. (A text
    // with a CR of its own before a character 7 does not, and no plan line can hold one.)
    QString value = text;
    value.remove(u'\r').remove(u'\n');
    const QString decoded = TSupFilter::DecodeSettings(value);
    if (TSupFilter::DecodeSettings(TSupFilter::EncodeSettings(decoded)) != decoded) {
        fuzz::fail("a settings text does not survive its one-line form:", value);
    }
    TSupFilter::SplitLines(text);
    return 0;
}
