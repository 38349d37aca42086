#include "ui/common/OddsFilePanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>

#include "analysis/OddsFile.h"
#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/BetEditFrame.h"

namespace {

    constexpr int OddsFixtureWidth = 160;

    QString oddsFolder()
    {
        const QString folder = AppContext::current().appFile(TOddsFile::Folder());
        QDir().mkpath(folder);
        return folder;
    }

} // namespace

TOddsFilePanel::TOddsFilePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("赔率设置"), parent)
{
    setObjectName(QStringLiteral("grpOdds"));
    m_cbxPLType = new QComboBox(this);
    m_cbxPLType->setObjectName(QStringLiteral("cbxPLType"));
    m_cbxPLType->addItems({TOddsFile::OddsType(), QStringLiteral("澳门赔率")});
    m_cbxPLType->setCurrentIndex(0);
    m_cbxPLType->setEnabled(false);
    m_cbxCompany = new QComboBox(this);
    m_cbxCompany->setObjectName(QStringLiteral("cbxCompany"));
    m_cbxCompany->setEditable(true);
    m_cbxCompany->setEditText(QStringLiteral("无名"));
    m_cbxCompany->setMinimumWidth(120);
    m_fraBet = new TfraBetEdit(this);
    m_fraBet->setObjectName(QStringLiteral("fraBet"));
    m_fraBet->SetTitleVisible(false);
    m_fraBet->Grid()->setColumnWidth(0, OddsFixtureWidth);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("类型："), this), 0, 0);
    layout->addWidget(m_cbxPLType, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("赔率公司："), this), 0, 2);
    layout->addWidget(m_cbxCompany, 0, 3);
    layout->setColumnStretch(3, 1);
    layout->addWidget(m_fraBet, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);

    connect(m_cbxCompany, &QComboBox::activated, this, [this] {
        LoadCompany();
    });
}

TOddsFilePanel::~TOddsFilePanel() = default;

QString TOddsFilePanel::Company() const
{
    return m_cbxCompany->currentText().trimmed();
}

void TOddsFilePanel::ShowIssue(const QString& issue)
{
    m_fraBet->Init(issue);
    m_fraBet->Grid()->setColumnWidth(0, OddsFixtureWidth);
}

QString TOddsFilePanel::OddsText() const
{
    return m_fraBet->GetOddsText();
}

void TOddsFilePanel::SetOddsText(const QString& text)
{
    m_fraBet->SetOddsText(text);
    emit oddsLoaded();
}

bool TOddsFilePanel::LoadFile()
{
    Prompter::FileRequest request;
    request.filter = QStringLiteral("赔率文件 (*.pl)|*.pl|所有文件 (*.*)|*.*");
    request.folder = oddsFolder();
    request.owner = this;
    const QStringList files = AppContext::current().prompter().chooseFiles(request).files;
    if (files.isEmpty()) {
        return false;
    }
    QStringList companies;
    if (!TOddsFile::ReadCompanies(files.constFirst(), companies)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，无法读取文件：") + files.constFirst(), window());
        return false;
    }
    m_fileName = files.constFirst();
    m_cbxCompany->clear();
    m_cbxCompany->addItems(companies);
    if (companies.isEmpty()) {
        m_cbxCompany->setEditText(QStringLiteral("无名"));
    } else {
        m_cbxCompany->setCurrentIndex(0);
    }
    LoadCompany();
    emit fileChanged(m_fileName);
    return true;
}

void TOddsFilePanel::LoadCompany()
{
    if (m_fileName.isEmpty()) {
        return;
    }
    SetOddsText(TOddsFile::CompanyOdds(m_fileName, Company()));
}

bool TOddsFilePanel::SaveFile(bool askName)
{
    const QString company = Company();
    if (company.isEmpty()) {
        TShareFunc::InfoBox(QStringLiteral("请输入赔率公司的名称！"), window());
        m_cbxCompany->setFocus();
        return false;
    }
    if (const QString bad = TOddsFile::CheckCompany(company); !bad.isEmpty()) {
        TShareFunc::WarningBox(bad, window());
        m_cbxCompany->setFocus();
        return false;
    }
    const QString odds = OddsText();
    if (odds == QStringLiteral("#").repeated(odds.count(u'#'))) {
        TShareFunc::InfoBox(QStringLiteral("请填入赔率后再保存！"), window());
        return false;
    }
    QString fileName = askName ? QString() : m_fileName;
    if (fileName.isEmpty()) {
        Prompter::FileRequest request;
        request.mode = Prompter::FileRequest::Save;
        request.filter = QStringLiteral("赔率文件 (*.pl)|*.pl");
        request.folder = oddsFolder();
        request.fileName = QFileInfo(m_fileName).fileName();
        request.owner = this;
        const QStringList files = AppContext::current().prompter().chooseFiles(request).files;
        if (files.isEmpty()) {
            return false;
        }
        fileName = TOddsFile::WithExtension(files.constFirst());
    }
    QString error;
    if (!TOddsFile::WriteCompany(fileName, company, odds, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，保存赔率文件失败！\r\n") + error, window());
        return false;
    }
    m_fileName = fileName;
    if (m_cbxCompany->findText(company) < 0) {
        m_cbxCompany->addItem(company);
    }
    emit fileChanged(m_fileName);
    return true;
}
