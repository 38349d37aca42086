#pragma once

// Filters of the open-file dialogs, in the "caption|pattern" form they take.

#include <QString>

namespace FileFilters {

    // Bet results, as text or packed, and super-media files.
    inline QString betFiles()
    {
        return QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm");
    }

} // namespace FileFilters
