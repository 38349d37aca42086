#pragma once

// Where the print dialog hands the slip printer's code lines. The slip-printing program of the
// original does not exist here: the default writes the lines to a file the user chooses, GBK with
// CR LF, for a ticket printer's own software to read, and says where. Another printer can be
// installed on the context.

#include <QString>

#include "engine/base/AppContext.h"

class TSlipPrinter : public ContextPart
{
public:
    // Hands over the lines (each followed by CR LF) of the lottery code; false when nothing was
    // handed over (cancelled or failed; a failure has been shown).
    virtual bool Print(const QString& lotteryCode, const QString& extraText, const QString& codeLines) = 0;
};

class TFileSlipPrinter : public TSlipPrinter
{
public:
    bool Print(const QString& lotteryCode, const QString& extraText, const QString& codeLines) override;
};

// The printer of the current context: the installed one, else the file printer.
TSlipPrinter& SlipPrinter();
