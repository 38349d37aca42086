/*
 * Writes the singles and then the compounds of a result list to an xlsx file, repeating the head
 * on each sheet. The head is checked before any file is created; newSheet and writeRows then fill
 * the workbook, sharing the current sheet, row, serial number and first error. Once an error is
 * recorded, no further bets are written. The finished work file replaces the target only if
 * closing also succeeded, so a failed export leaves an existing target alone.
 */
#include "ui/shell/ResultWorkbook.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

#include "engine/base/AppInfo.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"

#include <xlsxwriter.h>

namespace {

    // Excel's palette entries 40 (tan) and 34 (light turquoise) of the head and the banded rows.
    constexpr lxw_color_t HeadColour = 0xFFCC99;
    constexpr lxw_color_t BandColour = 0xCCFFFF;
    // Column 0 holds the serial number, so this count is also the index of the last match column.
    constexpr int MatchColumns = CurLotDef::MatchCount; // B to O

    // The callers pass constData() of the returned temporary, which is valid only until the end of
    // that call; do not keep the pointer.
    QByteArray utf8(const QString& text)
    {
        return text.toUtf8();
    }

} // namespace

bool WriteResultWorkbook(const QString& fileName, const TResultWorkbook& data, QString* error)
{
    const auto failed = [&](const QString& reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    const QString time = data.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QStringList headLines = {
        QStringLiteral("以下投注结果由《澜途》软件提供"),
        // The same two lines as the text report's head.
        QStringLiteral("软件名称：") + AppInfo::caption(),
        QStringLiteral("使用帮助：请查看软件“帮助”菜单中的说明"),
        QStringLiteral("彩票期号：") + data.LotName +
            (data.Issue.isEmpty() ? QString() : QStringLiteral(" 第") + data.Issue + QStringLiteral("期")) +
            QStringLiteral("，") + QStringLiteral("投注复式：") + data.ChipText,
        QString(),
        QStringLiteral("投注时间：") + time,
        QString(),
    };
    for (const QString& line : headLines) {
        // Counted as Excel counts: UTF-16 units.
        if (line.size() > WorkbookCellChars) {
            return failed(QStringLiteral("表头文字长达 %1 个字符，超过 Excel 单元格 %2 个字符的上限，未导出。")
                              .arg(line.size())
                              .arg(WorkbookCellChars));
        }
    }

    // Written beside the target and renamed over it only when complete.
    const QString work = fileName + QStringLiteral(".part");
    // Clears a work file left behind by an interrupted export.
    QFile::remove(work);
    lxw_workbook* book = workbook_new(QFile::encodeName(work).constData());
    if (!book) {
        return failed(QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(fileName)));
    }

    lxw_format* small = workbook_add_format(book);
    format_set_font_size(small, 9);
    lxw_format* head = workbook_add_format(book);
    format_set_font_size(head, 9);
    format_set_bg_color(head, HeadColour);
    lxw_format* merged = workbook_add_format(book);
    format_set_font_size(merged, 9);
    lxw_format* title = workbook_add_format(book);
    format_set_font_size(title, 9);
    format_set_bg_color(title, HeadColour);
    lxw_format* text = workbook_add_format(book);
    format_set_font_size(text, 9);
    // The "@" format marks the cells as text, so Excel does not treat bet digits as numbers.
    format_set_num_format(text, "@");
    lxw_format* band = workbook_add_format(book);
    format_set_font_size(band, 9);
    format_set_num_format(band, "@");
    format_set_bg_color(band, BandColour);

    // The first write that failed; the workbook is then given up.
    lxw_error rc = LXW_NO_ERROR;
    // Keeps the first error only; later calls, including the close, cannot hide the original
    // cause.
    const auto check = [&rc](lxw_error result) {
        if (rc == LXW_NO_ERROR) {
            rc = result;
        }
    };
    lxw_worksheet* sheet = nullptr;
    // Starts a sheet with its own column widths, head lines and column titles. The null name lets
    // the library number the sheets.
    const auto newSheet = [&] {
        sheet = workbook_add_worksheet(book, nullptr);
        if (!sheet) {
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return;
        }
        check(worksheet_set_column(sheet, 0, 0, 6, small));
        check(worksheet_set_column(sheet, 1, MatchColumns, 5, small));
        for (int r = 0; r < headLines.size(); ++r) {
            check(worksheet_merge_range(sheet,
                                        lxw_row_t(r),
                                        0,
                                        lxw_row_t(r),
                                        MatchColumns,
                                        utf8(headLines[r]).constData(),
                                        r == 0 ? title : merged));
        }
        // Rows count from 0: the seven head lines take rows 0 to 6, the titles row 7 and the bets
        // start at firstRow, 8. Another head line would move both numbers.
        check(worksheet_write_string(sheet, 7, 0, "序号", head));
        for (int k = 1; k <= MatchColumns; ++k) {
            check(worksheet_write_string(
                sheet, 7, lxw_col_t(k), utf8(QStringLiteral("第%1位").arg(k)).constData(), head));
        }
    };
    newSheet();

    const lxw_row_t firstRow = 8;
    // At least one bet per sheet: with zero, the test in writeRows would open a new sheet before
    // the very first bet.
    const int perSheet = std::max(1, data.BetsPerSheet);
    lxw_row_t row = firstRow;
    // Runs on across sheets and from the singles into the compounds, so each bet has its own
    // number.
    int serial = 0;
    const auto writeRows = [&](const QStringList& bets, bool compound) {
        int inBlock = 0;
        for (const QString& bet : bets) {
            if (rc != LXW_NO_ERROR) {
                return;
            }
            // With two bets per sheet, rows 8 and 9 are filled; the third bet finds 10 - 8 >= 2
            // and starts a new sheet at row 8.
            if (row - firstRow >= lxw_row_t(perSheet)) {
                newSheet();
                row = firstRow;
                if (rc != LXW_NO_ERROR) {
                    return;
                }
            }
            // The count restarts with each list, so both singles and compounds begin with a plain
            // row and every second one is banded.
            lxw_format* f = (++inBlock % 2 == 0) ? band : text;
            check(worksheet_set_row(sheet, row, 12, f));
            check(worksheet_write_number(sheet, row, 0, ++serial, f));
            const QStringList items = compound ? TAChipFunc::TextToLines(bet) : QStringList();
            for (int k = 0; k < MatchColumns; ++k) {
                // A single gives one character per column, a compound one item per column; a short
                // bet leaves the remaining cells empty.
                const QString cell = compound ? (k < items.size() ? items[k] : QString()) : bet.mid(k, 1);
                check(worksheet_write_string(sheet, row, lxw_col_t(k + 1), utf8(cell).constData(), f));
            }
            ++row;
        }
    };
    writeRows(data.Singles, false);
    writeRows(data.Compounds, true);

    // Remembered before closing to tell a failed cell write from a failed save: libxlsxwriter
    // creates the file in workbook_close, so a path that cannot be written shows up there.
    const lxw_error written = rc;
    // The workbook is closed (and its memory freed) even when a write failed.
    check(workbook_close(book));
    // rename() puts the new file in place of an old one in one step.
    if (rc != LXW_NO_ERROR ||
        std::rename(QFile::encodeName(work).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(work);
        QString reason = QString::fromUtf8(lxw_strerror(rc));
        if (written != LXW_NO_ERROR) {
            // arg() fills the lowest placeholder left, so the reason lands in %2 in both texts,
            // although the second has no %1.
            reason = (serial > 0 ? QStringLiteral("第 %1 注未能写入（%2）").arg(serial)
                                 : QStringLiteral("表头未能写入（%2）"))
                         .arg(reason);
        } else if (rc == LXW_NO_ERROR) {
            reason = QStringLiteral("无法替换原文件");
        }
        return failed(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(fileName), reason));
    }
    return true;
}
