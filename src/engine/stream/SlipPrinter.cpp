/*
 * Saves slip lines to a text file chosen by the user and gives access to the context's printer.
 * Print asks for the target, evens out the line ends, encodes to GBK, writes, and reports the
 * result in a box; a cancelled choice just returns false. SlipPrinter looks the printer up in the
 * current context, where it must have been installed beforehand.
 */
#include "engine/stream/SlipPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "engine/base/Gbk.h"
#include "engine/base/Prompter.h"
#include "engine/base/ShareFunc.h"

bool TFileSlipPrinter::Print(const QString& lotteryCode, const QString& extraText, const QString& codeLines)
{
    Q_UNUSED(extraText);
    Prompter::FileRequest request;
    request.mode = Prompter::FileRequest::Save;
    request.caption = QStringLiteral("保存投注单打印数据");
    request.filter = QStringLiteral("文本文件(*.txt)|*.txt");
    request.folder = TShareFunc::BetFolder();
    request.fileName = lotteryCode + u'_' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                       QStringLiteral(".txt");
    request.defaultExt = QStringLiteral("txt");
    const QStringList files = AppContext::current().prompter().chooseFiles(request).files;
    if (files.isEmpty()) {
        return false;
    }
    QString lines = codeLines;
    // Going through plain LF first keeps an existing CR LF from becoming CR CR LF in the second
    // replacement.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = Gbk::encode(lines);
    QSaveFile file(files.first());
    // The target is replaced only on commit, so a failed write keeps an earlier file of that name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        TShareFunc::WarningBox(
            QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(files.first()), file.errorString()));
        return false;
    }
    TShareFunc::InfoBox(QStringLiteral("投注单打印数据已保存到：\r\n%1").arg(QDir::toNativeSeparators(files.first())));
    return true;
}

TSlipPrinter& SlipPrinter()
{
    auto* printer = AppContext::current().part<TSlipPrinter>();
    Q_ASSERT_X(printer, "SlipPrinter", "the engine's parts are installed when the context starts");
    return *printer;
}
