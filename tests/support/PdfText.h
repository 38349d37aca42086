#pragma once

// The words of a PDF file with their boxes, as poppler's "pdftotext -bbox" finds them, so that a
// test can check how large printed text came out.

#include <QList>
#include <QString>

struct PdfWord
{
    QString text;
    // In points (1/72 inch).
    double height = 0;
    double width = 0;
};

// Empty, with the reason in error, when the file cannot be read or pdftotext is missing.
QList<PdfWord> PdfWords(const QString& pdfFile, QString* error = nullptr);

// The median height of the words holding a Chinese character; 0 without any.
double MedianChineseWordHeight(const QList<PdfWord>& words);
