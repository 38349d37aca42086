/*
 * Shows league maps from the program store on the tabs of a modal dialog. Execute builds the form
 * on the stack, has LoadPictures fill the tabs and runs the dialog when that succeeds; otherwise a
 * warning takes its place. LoadPictures also sets the window size from the maps it has read, so it
 * has to come before exec.
 */
#include "ui/shell/TeamMapForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/ShareFunc.h"
#include "services/DBIniFile.h"
#include "services/QmDB.h"

TfrmTeamMap::TfrmTeamMap(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmTeamMap"));
    setWindowTitle(QStringLiteral("球队地图"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcTeamMap"));
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setMinimumWidth(80);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

TfrmTeamMap::~TfrmTeamMap() = default;

// The first picture that fails ends the loop with false, while tabs added before it remain.
// Execute drops the whole form in that case.
bool TfrmTeamMap::LoadPictures()
{
    const struct
    {
        const char16_t* league;
        const char* picture;
    } Leagues[] = {{u"意大利甲级联赛", "italy.jpg"},
                   {u"德国甲级联赛", "german.jpg"},
                   {u"法国甲级联赛", "france.jpg"},
                   {u"英格兰超级联赛", "england.jpg"},
                   {u"西班牙甲级联赛", "spain.jpg"}};
    TQmDB* store = QmDB();
    if (!store || !store->isOpen()) {
        return false;
    }
    m_pages->clear();
    QSize largest;
    for (const auto& league : Leagues) {
        QPixmap picture;
        const auto bytes =
            TryLoadPicture(store->GetSysIni(), QStringLiteral("image"), QString::fromLatin1(league.picture));
        if (!bytes || !picture.loadFromData(*bytes, "JPEG")) {
            return false;
        }
        auto* image = new QLabel(m_pages);
        // The name drops the four characters of ".jpg": "italy.jpg" gives "img_italy".
        image->setObjectName(QStringLiteral("img_%1").arg(QLatin1StringView(league.picture).chopped(4)));
        image->setPixmap(picture);
        image->setAlignment(Qt::AlignCenter);
        auto* scroll = new QScrollArea(m_pages);
        scroll->setWidget(image);
        // The label grows with the area, so a small map stays centred; a larger one gets scroll
        // bars.
        scroll->setWidgetResizable(true);
        scroll->setAlignment(Qt::AlignCenter);
        m_pages->addTab(scroll, QString::fromUtf16(league.league));
        // Width and height grow separately: maps of 600 × 500 and 500 × 700 give 600 × 700.
        largest = largest.expandedTo(picture.size());
    }
    // Room for every tab and the largest map, within a 1366 × 768 screen.
    const int width = std::max(largest.width() + 48, m_pages->tabBar()->sizeHint().width() + 32);
    // A largest map of 800 × 600 asks for 848 × 710, if the tab bar needs no more width, and gets
    // 848 × 700.
    resize(std::min(width, 1200), std::min(largest.height() + 110, 700));
    return true;
}

void TfrmTeamMap::Execute(QWidget* parent)
{
    TfrmTeamMap form(parent);
    if (!form.LoadPictures()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，球队地图文件丢失或损坏，请重新安装！"), parent);
        return;
    }
    form.exec();
}
