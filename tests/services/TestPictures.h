#pragma once

#include <QByteArray>
#include <QString>

#include "support/TestContext.h"

namespace TestPictures {

    // The smallest picture the fixtures have: a 288-byte JPEG.
    inline QByteArray tinyJpeg()
    {
        return readFile(QStringLiteral(LANTU_FIXTURES_DIR "/services/tiny.jpg"));
    }

} // namespace TestPictures
