/*
 * Runs pdftotext as a child process, reads the word boxes from its standard output by pattern, and
 * boils such a list down to one typical height for Chinese text.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

QList<PdfWord> PdfWords(const QString& pdfFile, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing pdftotext ends here too.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("pdftotext (poppler-utils) failed: ") + p.errorString() +
                     QString::fromUtf8(p.readAllStandardError());
        }
        return {};
    }
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (auto m = word.globalMatch(out); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        // Captures 1 to 4 are xMin, yMin, xMax, yMax: yMin 100 and yMax 112 give height 12.
        words.append({w.captured(5),
                      w.captured(4).toDouble() - w.captured(2).toDouble(),
                      w.captured(3).toDouble() - w.captured(1).toDouble()});
    }
    return words;
}

double MedianChineseWordHeight(const QList<PdfWord>& words)
{
    std::vector<double> heights;
    for (const PdfWord& w : words) {
        // One such character is enough, so mixed words count too.
        if (std::any_of(w.text.begin(), w.text.end(), [](QChar c) {
                return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
            })) {
            heights.push_back(w.height);
        }
    }
    if (heights.empty()) {
        return 0;
    }
    // Puts only the middle element in place; of 9, 10, 12, 14 it is index 2, the upper middle 12.
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}
