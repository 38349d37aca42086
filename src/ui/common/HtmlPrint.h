#pragma once

// HTML pages on paper and in the print preview, the size they have on screen.

class QPrinter;
class QTextDocument;

// Prints the page laid out at 96 dots per inch, one CSS pixel each, and scaled to the printer, so
// that text given in pixels ("FONT-SIZE: 12px") keeps its size: a high-resolution printer would
// otherwise take the pixels for its own dots and print the text as specks. Honours the printer's
// page range. False when the printer could not be used.
bool PrintHtmlDocument(const QTextDocument& document, QPrinter& printer);
