/*
 * Keeps a list of media with their chips and turns pairs of them into condition lines. m_media is
 * the master list: refreshMedia rebuilds the tree and both name lists from it in the same order,
 * so one index serves all of them, and each change of m_media must be followed by that call.
 * Choosing a name fills in its chip; the controls, or the whole list at once, then go through
 * TMediaPairLines, which builds the lines for m_kind. The lines carry names and chips of their
 * own, so later changes to the media list do not alter them.
 */
#include "ui/filters/MediaPairBaseForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/AChipFunc.h"
#include "filters/shared/MediaTemplateFile.h"
#include "ui/common/FormButtons.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/TemplateEditor.h"

namespace {

    using FormButtons::button;

    // Built anew on each call, so it takes the path that the lottery state holds at that moment.
    TMediaTemplateFile compareTemplateFile()
    {
        return TMediaTemplateFile(LotteryState().WorkFiles.ZCCompSet, TTemplateKind::MediaCompare);
    }

} // namespace

// Builds the controls and connects them while m_media is still empty. The grid m_rangeLayout is
// left empty here, between the pair of media and the line buttons.
TfrmMediaPairBase::TfrmMediaPairBase(TPairKind kind, QWidget* parent)
    : TfrmSupFltBase(parent)
    , m_kind(kind)
{
    resize(1100, 660);
    SetLockSource(true);

    auto* step1 = new QGroupBox(QStringLiteral("[第一步：录入媒体推荐投注]"), FilterPage());
    auto* s1 = new QVBoxLayout(step1);
    m_lvwMTData = new QTreeWidget(step1);
    m_lvwMTData->setObjectName(QStringLiteral("lvwMTData"));
    m_lvwMTData->setHeaderLabels({QStringLiteral("媒体名称"), QStringLiteral("预测结果")});
    m_lvwMTData->setRootIsDecorated(false);
    // Several rows can be selected because btnDeleteMediaClick removes the whole selection.
    m_lvwMTData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In-place editing would change the tree without changing m_media; a double click opens
    // editMediaRow instead.
    m_lvwMTData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMTData->header()->resizeSection(0, 110);
    s1->addWidget(m_lvwMTData, 1);
    auto* mediaButtons = new QHBoxLayout;
    m_lblMTInfo = new QLabel(QStringLiteral("0/0"), step1);
    m_lblMTInfo->setObjectName(QStringLiteral("lblMTInfo"));
    mediaButtons->addWidget(m_lblMTInfo);
    mediaButtons->addStretch(1);
    auto* btnAddMedia = button(QStringLiteral("添加"), "btnAddMedia", step1);
    auto* btnDeleteMedia = button(QStringLiteral("删除"), "btnDeleteMedia", step1);
    auto* btnClearMedia = button(QStringLiteral("清空"), "btnClearMedia", step1);
    auto* btnLoadChip = button(QStringLiteral("导入"), "btnLoadChip", step1);
    auto* btnSaveChip = button(QStringLiteral("导出"), "btnSaveChip", step1);
    for (QPushButton* b : {btnAddMedia, btnDeleteMedia, btnClearMedia, btnLoadChip, btnSaveChip}) {
        mediaButtons->addWidget(b);
    }
    s1->addLayout(mediaButtons);
    ConditionLayout()->addWidget(step1, 1);

    auto* step2 = new QGroupBox(QStringLiteral("[第二步：设置过滤条件]"), FilterPage());
    auto* s2 = new QVBoxLayout(step2);
    auto* pair = new QGridLayout;
    m_cbxMTName1 = new QComboBox(step2);
    m_cbxMTName1->setObjectName(QStringLiteral("cbxMTName1"));
    m_cbxMTName2 = new QComboBox(step2);
    m_cbxMTName2->setObjectName(QStringLiteral("cbxMTName2"));
    m_edtMedia1 = new QLineEdit(step2);
    m_edtMedia1->setObjectName(QStringLiteral("edtMedia1"));
    m_edtMedia2 = new QLineEdit(step2);
    m_edtMedia2->setObjectName(QStringLiteral("edtMedia2"));
    // The chips are shown for reading only: they come from the chosen medium or from a loaded
    // condition line.
    for (QLineEdit* e : {m_edtMedia1, m_edtMedia2}) {
        e->setReadOnly(true);
    }
    for (QComboBox* c : {m_cbxMTName1, m_cbxMTName2}) {
        c->setMinimumWidth(110);
    }
    pair->addWidget(new QLabel(QStringLiteral("A："), step2), 0, 0);
    pair->addWidget(m_cbxMTName1, 0, 1);
    pair->addWidget(m_edtMedia1, 0, 2);
    pair->addWidget(new QLabel(QStringLiteral("B："), step2), 1, 0);
    pair->addWidget(m_cbxMTName2, 1, 1);
    pair->addWidget(m_edtMedia2, 1, 2);
    pair->setColumnStretch(2, 1);
    s2->addLayout(pair);
    m_rangeLayout = new QGridLayout;
    s2->addLayout(m_rangeLayout);
    auto* lineButtons = new QHBoxLayout;
    auto* btnAddAll = button(QStringLiteral("添加全部"), "btnAddAll", step2);
    auto* btnAddBySort = button(QStringLiteral("按序添加"), "btnAddBySort", step2);
    auto* btnApplyMod = button(QStringLiteral("应用媒体对比模板"), "btnApplyMod", step2);
    auto* btnOuputMod = button(QStringLiteral("导出媒体对比模板"), "btnOuputMod", step2);
    for (QPushButton* b : {btnAddAll, btnAddBySort, btnApplyMod, btnOuputMod}) {
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch(1);
    s2->addLayout(lineButtons);
    ConditionLayout()->addWidget(step2);

    connect(btnAddMedia, &QPushButton::clicked, this, &TfrmMediaPairBase::btnAddMediaClick);
    connect(btnDeleteMedia, &QPushButton::clicked, this, &TfrmMediaPairBase::btnDeleteMediaClick);
    connect(btnClearMedia, &QPushButton::clicked, this, &TfrmMediaPairBase::btnClearMediaClick);
    connect(btnLoadChip, &QPushButton::clicked, this, &TfrmMediaPairBase::btnLoadChipClick);
    connect(btnSaveChip, &QPushButton::clicked, this, &TfrmMediaPairBase::btnSaveChipClick);
    connect(m_lvwMTData, &QTreeWidget::itemDoubleClicked, this, &TfrmMediaPairBase::editMediaRow);
    // Without a current row the index is -1, so the label shows 0 before the slash, as in "0/5";
    // the third of five rows gives "3/5".
    connect(m_lvwMTData, &QTreeWidget::currentItemChanged, this, [this] {
        m_lblMTInfo->setText(QStringLiteral("%1/%2")
                                 .arg(m_lvwMTData->indexOfTopLevelItem(m_lvwMTData->currentItem()) + 1)
                                 .arg(m_lvwMTData->topLevelItemCount()));
    });
    // This also fires while refreshMedia clears and refills the list, not just on a choice by the
    // user.
    connect(m_cbxMTName1, &QComboBox::currentIndexChanged, this, [this] {
        mediaChosen(1);
    });
    connect(m_cbxMTName2, &QComboBox::currentIndexChanged, this, [this] {
        mediaChosen(2);
    });
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmMediaPairBase::AddAll);
    connect(btnAddBySort, &QPushButton::clicked, this, &TfrmMediaPairBase::AddInOrder);
    connect(btnApplyMod, &QPushButton::clicked, this, &TfrmMediaPairBase::ApplyTemplate);
    connect(btnOuputMod, &QPushButton::clicked, this, &TfrmMediaPairBase::ExportTemplate);

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmMediaPairBase::btnHisFltClick);
    HisErrButton()->show();
    BatchButton()->setText(QStringLiteral("▲批量媒体助手"));
    BatchButton()->show();
    BoundBar()->show();
    ShowSimulationPage(true);
}

TfrmMediaPairBase::~TfrmMediaPairBase() = default;

QComboBox* TfrmMediaPairBase::rangeCombo(const char* name, int from, int to, int selected, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1StringView(name));
    FillRangeCombo(c, from, to, selected);
    return c;
}

// Matches the whole trimmed text. When no entry fits, the selection stays as it was and the result
// is false.
bool TfrmMediaPairBase::selectText(QComboBox* combo, QStringView text)
{
    const int i = combo->findText(text.trimmed().toString());
    if (i >= 0) {
        combo->setCurrentIndex(i);
    }
    return i >= 0;
}

// Media and lines travel together in one text; SetConditionText is the way back.
QString TfrmMediaPairBase::GetConditionText() const
{
    return TMediaPairLines::ConditionText(m_media, Conditions().Lines());
}

// Replaces both the media and the lines. They are read into local lists first and then handed
// over, the media before the lines.
void TfrmMediaPairBase::SetConditionText(const QString& text)
{
    TMediaList media;
    QStringList lines;
    TMediaPairLines::ReadConditionText(text, media, lines);
    SetMedia(media);
    Conditions().SetLines(lines);
    RefreshList(-1);
}

void TfrmMediaPairBase::SetMedia(const TMediaList& media)
{
    m_media = media;
    refreshMedia();
}

// Rebuilds the views from m_media and tries to keep both chosen media. A medium that is gone gives
// way to the first of the list, since a combo box selects the first item added to it; with an
// empty list both names and chips become empty.
void TfrmMediaPairBase::refreshMedia()
{
    m_lvwMTData->clear();
    // Names and chips must be read before the clearing: an emptied combo box reports index -1, and
    // mediaChosen then wipes the chip field.
    const QString name1 = m_cbxMTName1->currentText();
    const QString name2 = m_cbxMTName2->currentText();
    const QString chip1 = m_edtMedia1->text();
    const QString chip2 = m_edtMedia2->text();
    m_cbxMTName1->clear();
    m_cbxMTName2->clear();
    for (const TMediaItem& m : std::as_const(m_media)) {
        new QTreeWidgetItem(m_lvwMTData, {m.Name, m.Chip});
        m_cbxMTName1->addItem(m.Name);
        m_cbxMTName2->addItem(m.Name);
    }
    // Selecting goes by name first, so a medium whose chip was just edited is found again and its
    // new chip is shown.
    selectMedia(m_cbxMTName1, name1, chip1);
    selectMedia(m_cbxMTName2, name2, chip2);
    m_lblMTInfo->setText(QStringLiteral("%1/%2")
                             .arg(m_lvwMTData->indexOfTopLevelItem(m_lvwMTData->currentItem()) + 1)
                             .arg(m_media.size()));
}

// Selects the medium with this name and chip, else the first one with this name; without the name
// the selection stays and the result is false. With two media named "X" holding chips P and Q, a
// search for "X" with Q first notes row 0, then moves to row 1 and stops there.
bool TfrmMediaPairBase::selectMedia(QComboBox* combo, QStringView name, QStringView chip)
{
    // A list from an older project may hold two media of one name: the chip tells them apart.
    int found = -1;
    // The index found in m_media is used as the combo box index, which holds because refreshMedia
    // fills both in one order.
    for (int i = 0; i < m_media.size() && i < combo->count(); ++i) {
        if (m_media[i].Name != name.trimmed()) {
            continue;
        }
        if (found < 0 || m_media[i].Chip == chip.trimmed()) {
            found = i;
        }
        if (m_media[i].Chip == chip.trimmed()) {
            break;
        }
    }
    if (found >= 0) {
        combo->setCurrentIndex(found);
    }
    return found >= 0;
}

// The name is cleaned before it is made unique, so the comparison with the list uses the form that
// is stored. The new medium is appended last, which is why the last tree row is the one to select
// after the rebuild.
void TfrmMediaPairBase::addMediaRow(const TMediaItem& item)
{
    m_media.append({TMediaListCodec::UniqueName(m_media, TMediaListCodec::CleanName(item.Name)), item.Chip.trimmed()});
    refreshMedia();
    QTreeWidgetItem* row = m_lvwMTData->topLevelItem(m_lvwMTData->topLevelItemCount() - 1);
    m_lvwMTData->setCurrentItem(row);
    m_lvwMTData->scrollToItem(row);
}

// Any index outside m_media, such as the -1 of a cleared list, empties the chip field.
void TfrmMediaPairBase::mediaChosen(int which)
{
    QComboBox* combo = which == 1 ? m_cbxMTName1 : m_cbxMTName2;
    QLineEdit* edit = which == 1 ? m_edtMedia1 : m_edtMedia2;
    const int i = combo->currentIndex();
    edit->setText(i >= 0 && i < m_media.size() ? m_media[i].Chip : QString());
}

// Nothing is added when the editor is cancelled. The finished name goes through addMediaRow, so a
// name already in use is made unique there.
void TfrmMediaPairBase::btnAddMediaClick()
{
    TfrmMtChipEdit editor(this);
    editor.RefreshTeams(BetEntry().issue.trimmed());
    editor.exec();
    if (editor.Cancelled()) {
        return;
    }
    const QString chip = editor.GetCode();
    QString name = editor.MediaName();
    // With automatic counting the chip's number of single bets becomes part of the name: "X" with
    // a chip of 12 bets is offered as "X_12".
    if (editor.AutoCount()) {
        name += u'_' + QString::number(TAChipFunc::TextBetCount(chip));
    }
    addMediaRow({name, chip});
}

// Changes the chip of the current medium. The name is passed in but not read back, so it stays the
// same and stays unique. Condition lines built earlier keep the old chip.
void TfrmMediaPairBase::editMediaRow()
{
    const int row = m_lvwMTData->indexOfTopLevelItem(m_lvwMTData->currentItem());
    if (row < 0 || row >= m_media.size()) {
        return;
    }
    TfrmMtChipEdit editor(this);
    editor.RefreshTeams(BetEntry().issue.trimmed());
    editor.SetCode(m_media[row].Chip);
    editor.SetMediaName(m_media[row].Name, true);
    editor.exec();
    if (editor.Cancelled()) {
        return;
    }
    m_media[row].Chip = editor.GetCode();
    refreshMedia();
    // The rebuild replaced all tree items, so the row is selected again by its number, not by its
    // old item.
    m_lvwMTData->setCurrentItem(m_lvwMTData->topLevelItem(row));
}

void TfrmMediaPairBase::btnDeleteMediaClick()
{
    QList<int> rows;
    for (QTreeWidgetItem* item : m_lvwMTData->selectedItems()) {
        rows.append(m_lvwMTData->indexOfTopLevelItem(item));
    }
    // Rows are removed from the highest down, so the numbers still to come stay valid. With rows 1
    // and 3, removing 1 first would shift the old row 3 to 2, and the next step would take the old
    // row 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        m_media.removeAt(row);
    }
    refreshMedia();
}

// An empty list returns at once without a question; otherwise only a clear yes empties it. The
// condition lines stay.
void TfrmMediaPairBase::btnClearMediaClick()
{
    if (m_media.isEmpty() || TShareFunc::QuestionBox(QStringLiteral("确实要删除所有媒体数据吗？"),
                                                     Prompter::Yes | Prompter::No,
                                                     Prompter::NoButton,
                                                     this) != Prompter::Yes) {
        return;
    }
    SetMedia({});
}

// Adds the file's media to those already present. Each name is checked against the list as it has
// grown so far, so repeats inside the file are told apart as well as repeats of older names. The
// views are rebuilt once, after the last item.
void TfrmMediaPairBase::ImportMedia(const QString& fileName)
{
    TWaitCursor wait;
    for (const TMediaItem& item : TMediaListCodec::LoadFile(fileName)) {
        m_media.append({TMediaListCodec::UniqueName(m_media, item.Name), item.Chip});
    }
    refreshMedia();
}

// A failed save is reported here, so a caller needs the result only to know whether to go on.
bool TfrmMediaPairBase::ExportMedia(const QString& fileName)
{
    QString error;
    if (!TMediaListCodec::SaveMdc(fileName, m_media, &error)) {
        TShareFunc::WarningBox(error, this);
        return false;
    }
    return true;
}

void TfrmMediaPairBase::btnLoadChipClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("媒体投注文件(*.mdc)|*.mdc|超级媒体文件(*.zsm)|*.zsm"), TShareFunc::BetFolder());
    if (!file.isEmpty()) {
        ImportMedia(file);
    }
}

void TfrmMediaPairBase::btnSaveChipClick()
{
    if (m_media.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，媒体投注为空，保存失败！"), this);
        return;
    }
    const QString file = SelectSaveFile(QStringLiteral("媒体投注文件(*.mdc)|*.mdc"),
                                        TShareFunc::BetFolder(),
                                        QStringLiteral("媒体投注结果.mdc"),
                                        QStringLiteral("mdc"));
    if (!file.isEmpty()) {
        ExportMedia(file);
    }
}

// An empty result means that no line could be built, and the reason has already been shown. A side
// without a chosen medium is passed as an empty item.
QString TfrmMediaPairBase::ControlsToCondition()
{
    const int a = m_cbxMTName1->currentIndex();
    const int b = m_cbxMTName2->currentIndex();
    // The chip is taken from the field, not from m_media, so a line loaded by ConditionToControls
    // keeps its own chip when it is built again.
    const TMediaItem itemA =
        a >= 0 ? TMediaItem{m_cbxMTName1->currentText(), m_edtMedia1->text().trimmed()} : TMediaItem{};
    const TMediaItem itemB =
        b >= 0 ? TMediaItem{m_cbxMTName2->currentText(), m_edtMedia2->text().trimmed()} : TMediaItem{};
    QString error;
    const QString line = TMediaPairLines::MakeLine(m_kind, itemA, itemB, PairRanges(), &error);
    if (line.isEmpty()) {
        TShareFunc::WarningBox(error, this);
    }
    return line;
}

// Takes a line apart and shows it. A line that cannot be split returns before any control is
// touched.
void TfrmMediaPairBase::ConditionToControls(const QString& line)
{
    QStringView text(line);
    QStringView code;
    // Lines of this kind start with a two-character code and ":". The code is cut off and goes to
    // ShowRanges with the ranges; for other kinds it stays empty.
    if (m_kind == TPairKind::SameHit) {
        if (text.size() < 3 || text[2] != u':') {
            return;
        }
        code = text.left(2);
        text = text.mid(3);
    }
    QStringView chipA;
    QStringView chipB;
    QStringView rest;
    if (!TMediaPairLines::SplitPair(text, chipA, chipB, rest)) {
        return;
    }
    QString nameA;
    QString nameB;
    // The names are read from the pair alone, without the ranges and the one separator before
    // them: of 30 characters with a rest of 5, the first 24 are used.
    TMediaPairLines::PairNames(text.left(text.size() - rest.size() - 1), nameA, nameB);
    selectMedia(m_cbxMTName1, nameA, chipA);
    selectMedia(m_cbxMTName2, nameB, chipB);
    // The chips are set after the selection because selecting a medium writes that medium's
    // current chip into the field, which may differ from the one in the line.
    m_edtMedia1->setText(chipA.toString());
    m_edtMedia2->setText(chipB.toString());
    ShowRanges(code, rest);
}

void TfrmMediaPairBase::addLines(const QStringList& lines)
{
    Conditions().AppendLines(lines);
    RefreshList(Conditions().Count() - 1);
}

// The number of pairs grows with the square of the list, so above 150 media the user is asked
// first; exactly 150 still runs without a question. The lines are collected apart and appended
// only on success, so a failure leaves the conditions as they were.
void TfrmMediaPairBase::AddAll()
{
    if (m_media.size() > 150 &&
        TShareFunc::QuestionBox(QStringLiteral("当前使用的媒体推荐投注太多，确实需要继续执行吗？"),
                                Prompter::Yes | Prompter::No,
                                Prompter::NoButton,
                                this) != Prompter::Yes) {
        return;
    }
    TWaitCursor wait;
    QStringList lines;
    QString error;
    if (!TMediaPairLines::AllPairs(m_kind, m_media, PairRanges(), lines, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    addLines(lines);
}

// Appends like AddAll, with nothing added on failure, but without a question about the size of the
// list.
void TfrmMediaPairBase::AddInOrder()
{
    QStringList lines;
    QString error;
    if (!TMediaPairLines::PairsInOrder(m_kind, m_media, PairRanges(), lines, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    addLines(lines);
}

// Works on a copy of the lines and writes it back once at the end; leaving the template choice
// without a name changes nothing. With 10 lines of which the template does not cover 3, yes leaves
// 7 lines and no keeps all 10, those 3 as they were.
void TfrmMediaPairBase::ApplyTemplate()
{
    TMediaTemplateFile file = compareTemplateFile();
    const QString name = TTemplateEditor::SelectMod(TTemplateKind::MediaCompare, file.FileName(), this);
    if (name.isEmpty()) {
        return;
    }
    QStringList lines = Conditions().Lines();
    const QList<int> unchanged = TMediaPairLines::ApplyTemplate(m_kind, lines, file, name);
    // The two kinds differ only in what the question calls the lines to be deleted.
    const QString question = m_kind == TPairKind::Compare
                                 ? QStringLiteral("有 %1 个媒体对比未包含在模板中！\r\n要删除该部分媒体对比记录吗？")
                                 : QStringLiteral("有 %1 个媒体对比未包含在模板中！\r\n要删除该部分过滤条件吗？");
    if (!unchanged.isEmpty() &&
        TShareFunc::QuestionBox(
            question.arg(unchanged.size()), Prompter::Yes | Prompter::No, Prompter::NoButton, this) == Prompter::Yes) {
        TMediaPairLines::RemoveLines(lines, unchanged);
    }
    Conditions().SetLines(lines);
    RefreshList(SelectedRow());
}

// Saves the present condition lines as a named template. A dismissed prompt, a name that fails the
// check or a refusal to replace ends it before the export is started.
void TfrmMediaPairBase::ExportTemplate()
{
    Prompter::InputRequest request;
    request.caption = QStringLiteral("新建模板");
    request.prompt = QStringLiteral("请输入新模板的名称：          ");
    request.value = ProposedTemplateName();
    request.owner = this;
    const std::optional<QString> answer = AppContext::current().prompter().inputText(request);
    if (!answer) {
        return;
    }
    QString error;
    if (!TMediaTemplateFile::CheckName(*answer, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // Trimmed before the lookup, so a name typed with blanks around it still meets the existing
    // template and brings up the question.
    const QString name = answer->trimmed();
    TMediaTemplateFile file = compareTemplateFile();
    if (file.Templates().contains(name) && TShareFunc::QuestionBox(QStringLiteral("该模板已经存在，要替换它吗？"),
                                                                   Prompter::Yes | Prompter::No,
                                                                   Prompter::NoButton,
                                                                   this) != Prompter::Yes) {
        return;
    }
    if (!TMediaPairLines::ExportTemplate(m_kind, Conditions().Lines(), file, name, &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

// Asks the filter host for a range for the chosen pair and passes it on through TakeAssistRange.
// An answer such as "2~5" gives 2 and 5; one without "~" is taken as no choice. Both halves must
// be whole numbers, else neither is used.
void TfrmMediaPairBase::btnHisFltClick()
{
    const QString item = GetAssistItem();
    if (item.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请选择需要分析的媒体！"), this);
        return;
    }
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    if (!host) {
        return;
    }
    const QString range = host->PickRange(windowTitle(), item, HelpContext());
    const qsizetype tilde = range.indexOf(u'~');
    if (tilde < 0) {
        return;
    }
    bool ok1 = false;
    bool ok2 = false;
    const int min = range.left(tilde).trimmed().toInt(&ok1);
    const int max = range.mid(tilde + 1, 10).trimmed().toInt(&ok2);
    if (ok1 && ok2) {
        TakeAssistRange(min, max);
    }
}

// Both media must be chosen, else the result is empty and btnHisFltClick warns. Names "X" and "Y"
// give "X|Y" behind the prefix.
QString TfrmMediaPairBase::GetAssistItem() const
{
    const QString a = m_cbxMTName1->currentText().trimmed();
    const QString b = m_cbxMTName2->currentText().trimmed();
    if (a.isEmpty() || b.isEmpty()) {
        return QString();
    }
    return AssistPrefix() + a + u'|' + b;
}
