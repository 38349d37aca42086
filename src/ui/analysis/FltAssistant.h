#pragma once

// The filter assistant as its callers reach it: filter editors, the bet-mode dialogs and, through
// the plug-in host, filter plug-ins.

#include <QString>

class QWidget;

class TFltAssistant
{
public:
    TFltAssistant() = delete;

    // Opens "过滤助手" on the statistic of the filter kind itemName with the editor's parameter,
    // modally over parent (the active window when none), and returns the answer ("min~max", or
    // the summary of the digit-feature item) when the user closes it with "返回设置"; otherwise,
    // or when the item is unknown or no issue had a value, an empty text.
    static QString
    PickRange(const QString& itemName, const QString& itemParam, int helpContext, QWidget* parent = nullptr);
};
