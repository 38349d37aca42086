// The archive extractor: whatever the archive holds, nothing is written outside the target folder.

#include <QDir>

#include "FuzzContext.h"
#include "engine/base/AppContext.h"
#include "services/ArchiveExtractor.h"
#include "services/ServicesStartup.h"

namespace {

    QStringList topEntries(const QString& folder)
    {
        // Hidden and system entries are listed too, so a dot file or a broken link counts as well.
        // Sorting by name lets two listings be compared directly.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    InstallServicesParts(AppContext::current());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString work = fuzz::path(QStringLiteral("arc"));
    const QString archive = fuzz::putFile(QStringLiteral("arc/in.bin"), data, size);
    const QString target = work + QStringLiteral("/out");
    // Taken after the input file is written, so only the extraction can add names: an entry
    // escaping as "../x" would turn "in.bin" into "in.bin, x".
    const QStringList before = topEntries(work);
    QString error;
    const int result = TArchiveExtractor::Extract(archive, target, QStringLiteral("secret"), &error);
    if (result != TArchiveExtractor::Ok && error.isEmpty()) {
        fuzz::fail("a failed extraction says nothing");
    }
    QStringList after = topEntries(work);
    after.removeAll(QStringLiteral("out"));
    if (after != before) {
        fuzz::fail("the extraction wrote beside its folder:", after.join(u','));
    }
    // Removed for the next input: a leftover "out" would be in its before list but not in after,
    // and fail it.
    QDir(target).removeRecursively();
    return 0;
}
