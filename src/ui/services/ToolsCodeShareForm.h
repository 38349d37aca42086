#pragma once

// "云端号码": lists the bet lists the code-sharing service keeps under a mobile number (and password)
// for this lottery, and downloads one into a file or, closing with OK, for the caller to load as the
// new result list. The mobile numbers of successful queries are remembered in the user settings.

#include <QJsonArray>

#include "services/CodeShare.h"
#include "ui/common/FileBaseForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TTfmToolsCodeShare : public TfrmFileBase
{
    Q_OBJECT

public:
    enum Column
    {
        ColTime,
        ColLot,
        ColIssue,
        ColCount,
        ColFileName,
        ColNote,
        ColDownload,
        ColLoad,
        ColumnCount,
    };

    // Reads the mobile history of the user settings into the mobile box.
    explicit TTfmToolsCodeShare(QWidget* parent = nullptr);
    // Writes the mobile history back.
    ~TTfmToolsCodeShare() override;

    // Results of other lotteries are not shown.
    void SetLotName(const QString& name);
    // The list downloaded by "加载" (and by the last "下载").
    const TShareCode& ShareCode() const
    {
        return m_shareCode;
    }
    // The items of the last query that the grid shows, in row order.
    const QJsonArray& Results() const
    {
        return m_result;
    }
    const QJsonArray& MobileHistory() const
    {
        return m_mobiles;
    }
    void FillGrid();

private:
    void RzButton1Click();
    void sg1ClickCell(int row, int column);
    void clearGrid(int rows);

    QComboBox* cbbMobile = nullptr;
    QLineEdit* edtKey = nullptr;
    QPushButton* RzButton1 = nullptr;
    QTableWidget* sg1 = nullptr;

    QJsonArray m_mobiles;
    QJsonArray m_result;
    QString m_lotName;
    TShareCode m_shareCode;
};
