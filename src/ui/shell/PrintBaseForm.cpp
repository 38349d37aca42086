/*
 * Supplies the default answers of the print dialogs' virtual methods, drawn from the program's
 * shared bet entry, lottery and result stream, plus a label for the slip picture.
 */
#include "ui/shell/PrintBaseForm.h"

#include <QLabel>
#include <QPixmap>

#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultExport.h"
#include "services/DBIniFile.h"
#include "services/QmDB.h"

TfrmPrintBase::TfrmPrintBase(QWidget* parent)
    : TfrmFileBase(parent)
{
    setWindowTitle(QStringLiteral("打印投注"));
    m_imgTZD = new QLabel(this);
    m_imgTZD->setObjectName(QStringLiteral("imgTZD"));
    m_imgTZD->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

TfrmPrintBase::~TfrmPrintBase() = default;

QString TfrmPrintBase::GetInfoBlock()
{
    const BetEntryState& entry = BetEntry();
    return TResultExport::InfoBlock(CurLotInfo().LotName, entry.issue, entry.chipText, QDateTime::currentDateTime());
}

QString TfrmPrintBase::GetLotteryCode()
{
    return QStringLiteral("lantu");
}

QString TfrmPrintBase::GetCodeLines()
{
    // Without a current result the text is empty, and GetAllLines then returns an empty list.
    const TChipStream* stream = CurrentResultStream();
    return stream ? stream->GetText(QStringLiteral("\r\n")) : QString();
}

QString TfrmPrintBase::GetExtraText()
{
    return QString();
}

QString TfrmPrintBase::TransformLine(const QString& line)
{
    return line;
}

QStringList TfrmPrintBase::GetAllLines()
{
    // GetCodeLines is virtual, so a descendant that overrides it changes these lines too. Skipping
    // empty parts drops the piece after the final CR LF: "a\r\nb\r\n" gives two lines, not three.
    return GetCodeLines().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TfrmPrintBase::loadSlipPicture(const QString& name)
{
    QPixmap picture;
    if (TQmDB* store = QmDB(); store && store->isOpen()) {
        if (const auto bytes = TryLoadPicture(store->GetSysIni(), QStringLiteral("image"), name)) {
            picture.loadFromData(*bytes);
        }
    }
    // Runs even when the store is closed or the name is not found: the empty pixmap then removes
    // the picture shown before.
    m_imgTZD->setPixmap(picture);
}
