// The covering-table reader of the matrix shrinking modes, and the rows it hands out turned into
// bet lines.

#include <QStringList>

#include "FuzzContext.h"
#include "engine/builder/MatrixFile.h"
#include "engine/builder/MatrixShape.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::putFile(QStringLiteral("Matrix/in.dll"), data, size);
    // Shapes of one to five compound matches, as the shrinking asks for them.
    static const QStringList shapes[] = {
        QStringLiteral("01,3,3,3,3,3,3,3,3,3,3,3,3,3").split(u','),
        QStringLiteral("013,01,3,3,3,3,3,3,3,3,3,3,3,3").split(u','),
        QStringLiteral("013,013,01,13,3,3,3,3,3,3,3,3,3,3").split(u','),
        QStringLiteral("013,013,013,01,13,03,3,1,0,3,1,0,#,3").split(u','),
    };
    std::vector<uint32_t> rows;
    for (const QStringList& items : shapes) {
        const TMatrixShape shape = TMatrixShape::FromItems(items, u"nnnnnnnnnnnnnn");
        if (TMatrixFile::ReadRows(file, shape.key(), rows) != TMatrixFile::Status::Ok) {
            continue;
        }
        TBinChipF line{};
        for (uint32_t row : rows) {
            shape.RowToMasks(row, line);
        }
    }
    return 0;
}
