#pragma once

// Text reports on paper.

#include <QString>

class QPrinter;

// Prints a text as it stands in its file, in a fixed-pitch font whose Chinese characters take two
// columns, so the report's columns line up on paper as in a text editor. Lines wider than the page
// wrap. False with the reason when the printer could not be used.
bool PrintReportText(const QString& text, QPrinter& printer, QString* error);
