/*
 * Builds the HTML of the statistics tables and pours it into the page template. A caller joins
 * HeaderRow and then, for each row, RowStart, its ValueCells and RowEnd into one content string,
 * which WritePage places in the template and saves. The caption, issue and result are escaped
 * here; content, titles, cell values and colours go in as given, so their callers must escape
 * foreign text.
 */
#include "analysis/StatPage.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/base/ShareFunc.h"

namespace {

} // namespace

const QString& TStatPage::TemplateName()
{
    static const QString name = QStringLiteral("Soft/StatMod.htm");
    return name;
}

const QString& TStatPage::PageName()
{
    static const QString name = QStringLiteral("~temp.htm");
    return name;
}

QString TStatPage::FillTemplate(const QString& templateText,
                                const QString& caption,
                                const QString& content,
                                const QDateTime& time)
{
    struct Slot
    {
        qsizetype pos;
        qsizetype length;
        QString text;
    };
    const std::array<std::pair<QString, QString>, 3> placeholders = {{
        {QStringLiteral("#caption#"), Escape(caption)},
        {QStringLiteral("#content#"), content},
        {QStringLiteral("#updatetime#"), time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    }};
    // Found in the template first and replaced from the back, so a caption or rows that happen
    // to hold a placeholder are left as they are.
    std::vector<Slot> found;
    // A placeholder missing from the template is skipped without an error, and its text does not
    // appear on the page.
    for (const auto& [name, text] : placeholders) {
        const qsizetype pos = templateText.indexOf(name);
        if (pos >= 0) {
            found.push_back({pos, name.size(), text});
        }
    }
    // Descending order keeps the stored positions valid: with placeholders at 10 and 50, replacing
    // the one at 50 first leaves 10 where it was.
    std::sort(found.begin(), found.end(), [](const Slot& a, const Slot& b) {
        return a.pos > b.pos;
    });
    QString page = templateText;
    for (const Slot& s : found) {
        page.replace(s.pos, s.length, s.text);
    }
    return page;
}

bool TStatPage::WritePage(const QString& templateFile,
                          const QString& pageFile,
                          const QString& caption,
                          const QString& content,
                          QString* error,
                          const QDateTime& time)
{
    // A missing template loads as empty text, so the page saved is empty too, and the return value
    // reports only whether saving worked.
    const QString page = FillTemplate(TShareFunc::LoadFileText(templateFile), caption, content, time);
    return TShareFunc::SaveTextFile(pageFile, page, error);
}

QString TStatPage::Escape(const QString& text)
{
    return text.toHtmlEscaped();
}

QString TStatPage::Number(Currency value)
{
    return value.toString();
}

QString TStatPage::HeaderRow(const QStringList& titles)
{
    // Only the issue cell is built in, while RowStart writes issue and result, so the first title
    // has to head the result column.
    QString row = QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td nowrap height=\"24\"><b>期号</b></td>");
    for (const QString& title : titles) {
        row += QStringLiteral("<td nowrap><b>") + title + QStringLiteral("</b></td>");
    }
    return row + QStringLiteral("</tr>") + TShareFunc::CrLf;
}

QString TStatPage::RowStart(const QString& issue, const QString& result)
{
    return QStringLiteral("<tr align=\"center\"><td nowrap height=\"20\">") + Escape(issue) + QStringLiteral("</td>") +
           TShareFunc::CrLf + QStringLiteral("<td nowrap>") + Escape(result) + QStringLiteral("</td>") +
           TShareFunc::CrLf;
}

QString TStatPage::ValueCell(const QString& value, const QString& colour)
{
    return QStringLiteral("<td><font color=\"") + colour + QStringLiteral("\">") + value +
           QStringLiteral("</font></td>") + TShareFunc::CrLf;
}

QString TStatPage::RowEnd()
{
    return QStringLiteral("</tr>") + TShareFunc::CrLf;
}
