#pragma once

// The pages of the statistics windows: table rows poured into the page template "Soft/StatMod.htm"
// and the pieces of HTML every statistics table shares. Text that comes from the database or from
// a plug-in goes through Escape before it enters a page.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "engine/base/Currency.h"

class TStatPage
{
public:
    TStatPage() = delete;

    // The template of every statistics page, relative to the program folder.
    static const QString& TemplateName();
    // The page the windows write and show, a work file of the run.
    static const QString& PageName();

    // The first "#caption#" of the template becomes the caption (as plain text), the first
    // "#content#" the rows and the first "#updatetime#" the time "yyyy-MM-dd HH:mm:ss". Only
    // placeholders written in the template are replaced, never text that a replacement brought in.
    static QString
    FillTemplate(const QString& templateText, const QString& caption, const QString& content, const QDateTime& time);
    // Fills the template file (an empty text when it is missing) and saves the page in GBK,
    // replacing the file; false with the reason in error when it could not be saved.
    static bool WritePage(const QString& templateFile,
                          const QString& pageFile,
                          const QString& caption,
                          const QString& content,
                          QString* error,
                          const QDateTime& time = QDateTime::currentDateTime());

    static QString Escape(const QString& text);
    // The shortest decimal form: "12", "3.5", "-0.25".
    static QString Number(Currency value);

    // The grey header row: "期号" and then one bold cell per title (titles are HTML as written).
    static QString HeaderRow(const QStringList& titles);
    // The start of a data row: the issue and the result cells (both escaped here).
    static QString RowStart(const QString& issue, const QString& result);
    // A value cell in the given colour (value is HTML as written).
    static QString ValueCell(const QString& value, const QString& colour = QStringLiteral("#FF0000"));
    static QString RowEnd();
};
