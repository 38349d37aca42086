/*
 * Builds five tabs of bet-mode controls and keeps them and one TChipModeSettings in step in both
 * directions. Calls from outside change the settings first, fill their lists for the current match
 * count and then push them into the controls through showSettings(), without a Changed signal.
 * User actions go the other way: userChanged() reads the controls back, then updates the enabling,
 * the linked label and the listeners. The flag m_showing separates the two paths, because Qt
 * reports many program-made changes with the same signals as user actions. Results of the editor
 * dialogs join the user path through takeEditorText().
 */
#include "ui/shell/ChipModePages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/CurLotDef.h"
#include "ui/common/CoolImmitForm.h"
#include "ui/common/FsKeepSetForm.h"
#include "ui/shell/GLQJSetForm.h"

namespace {

    using S = TChipModeSettings;

    // The object names of the radio buttons, in the order of TChipModeSettings::Radio.
    const char* const RadioNames[] = {"rdbPTDT",
                                      "rdbFZDT",
                                      "rdbFZDJ",
                                      "rdbBZSS",
                                      "rdbJDSS",
                                      "rdbStdImmit",
                                      "rdbCoolImmit",
                                      "rdbQPL",
                                      "rdbQPZH",
                                      "rdbGLQJ"};
    // Catches a radio button added to the enum without a name here. Only the number is checked, so
    // the order has to be kept by hand.
    static_assert(std::size(RadioNames) == S::RadioCount);

    // Object names of the tabs, indexed by S::Page like the captions and the pages array in the
    // constructor; all three must keep the same order.
    const char* const PageNames[] = {"tabDT", "tabSS", "tabZS", "tabQP", "tabQJ"};
    static_assert(std::size(PageNames) == S::PageCount);

    QLabel* caption(const QString& text, QWidget* parent)
    {
        return new QLabel(text, parent);
    }

    // Lines the widgets up from left to right. The layout has no parent yet, so the caller has to
    // add it to a page layout, which then owns it. The indent, 18 in this code, sets a line that
    // belongs to the radio button above it to the right.
    QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int indent = 0)
    {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(indent, 0, 0, 0);
        l->setSpacing(4);
        for (QWidget* w : widgets) {
            l->addWidget(w);
        }
        return l;
    }

    // Compact, so that the pages and all fourteen matches above them fit a 1366×768 screen.
    QVBoxLayout* pageLayout(QWidget* page)
    {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(6, 4, 6, 3);
        l->setSpacing(3);
        return l;
    }

} // namespace

// The order matters: the builders create the radio buttons and store them in m_radios, the groups
// then collect them from there, and SetMatchCount() comes last because it fills and shows controls
// that must all exist by then.
TChipModePages::TChipModePages(QWidget* parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pageChipMode"));
    // Nothing is read back from the controls until they show the settings.
    m_showing = true;
    const QStringList& captions = S::PageCaptions();
    // A braced list is evaluated from left to right, so the pages are built in the order of
    // S::Page, which the loop below relies on for names, captions and groups.
    QWidget* pages[] = {buildBankerDrag(), buildShrink(), buildWaterFill(), buildPermute(), buildRange()};
    for (int p = 0; p < S::PageCount; ++p) {
        pages[p]->setObjectName(QString::fromLatin1(PageNames[p]));
        addTab(pages[p], captions[p]);
        // The radio buttons of a page answer each other only.
        auto* group = new QButtonGroup(pages[p]);
        // Each radio button that RadiosOf() lists for a page must have been created by that page's
        // builder, otherwise a null pointer would go into the group.
        for (S::Radio r : S::RadiosOf(S::Page(p))) {
            group->addButton(m_radios[r]);
        }
    }
    // Without an editor function there is nothing to open; SetGroupEditor() enables these two.
    btnFZDT->setEnabled(false);
    btnFZDJ->setEnabled(false);
    // Connected only after the tabs are in, since adding the first tab already changes the current
    // index.
    connect(this, &QTabWidget::currentChanged, this, &TChipModePages::userChanged);
    m_showing = false;
    SetMatchCount(BetEntry().selCount);
}

TChipModePages::~TChipModePages() = default;

// Registers the button in m_radios, through which the rest of the class reaches it. Choosing
// another button toggles two of them, one off and one on; reacting only to the one going on gives
// a single Changed for one click.
QRadioButton* TChipModePages::radio(S::Radio r, QWidget* parent)
{
    auto* b = new QRadioButton(S::RadioCaption(r), parent);
    b->setObjectName(QString::fromLatin1(RadioNames[r]));
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            userChanged();
        }
    });
    m_radios[r] = b;
    return b;
}

// currentIndexChanged also fires when the program refills or sets the list, so showList() may only
// run while m_showing is set.
QComboBox* TChipModePages::list(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(c, &QComboBox::currentIndexChanged, this, &TChipModePages::userChanged);
    return c;
}

// textEdited fires for typing but not for setText(), so code that sets a text on the user's behalf
// has to call userChanged() itself, as takeEditorText() does.
QLineEdit* TChipModePages::edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    connect(e, &QLineEdit::textEdited, this, &TChipModePages::userChanged);
    return e;
}

QPushButton* TChipModePages::editorButton(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(28);
    return b;
}

QWidget* TChipModePages::buildBankerDrag()
{
    auto* page = new QWidget(this);
    QVBoxLayout* l = pageLayout(page);
    cbxFirstShotMin = list("cbxFirstShotMin", page);
    cbxFirstShotMax = list("cbxFirstShotMax", page);
    QHBoxLayout* range =
        row({radio(S::rdbPTDT, page), cbxFirstShotMin, caption(QStringLiteral("≤首选任中≤"), page), cbxFirstShotMax});
    range->addStretch();
    l->addLayout(range);
    edtFZDT = edit("edtFZDT", page);
    btnFZDT = editorButton("btnFZDT", page);
    l->addLayout(row({radio(S::rdbFZDT, page), edtFZDT, btnFZDT}));
    edtFZDJ = edit("edtFZDJ", page);
    btnFZDJ = editorButton("btnFZDJ", page);
    l->addLayout(row({radio(S::rdbFZDJ, page), edtFZDJ, btnFZDJ}));
    l->addStretch();
    connect(btnFZDT, &QPushButton::clicked, this, [this] {
        editGroup(S::rdbFZDT, edtFZDT);
    });
    connect(btnFZDJ, &QPushButton::clicked, this, [this] {
        editGroup(S::rdbFZDJ, edtFZDJ);
    });
    return page;
}

QWidget* TChipModePages::buildShrink()
{
    auto* page = new QWidget(this);
    QVBoxLayout* l = pageLayout(page);
    cbxBZSS = list("cbxBZSS", page);
    cbxJDSS = list("cbxJDSS", page);
    l->addLayout(row({radio(S::rdbBZSS, page), cbxBZSS}));
    // The row just added is the last item of the page layout; the expanding spacer at its end
    // keeps the list at the left instead of letting it spread over the row.
    l->itemAt(l->count() - 1)->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    l->addLayout(row({radio(S::rdbJDSS, page), cbxJDSS}));
    l->itemAt(l->count() - 1)->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    edtJDSS = edit("edtJDSS", page);
    // Limits the text to one character per match. The limit also cuts texts set by the program,
    // not only typed ones.
    edtJDSS->setMaxLength(CurLotDef::MatchCount);
    btnJDSS = editorButton("btnJDSS", page);
    l->addLayout(row({caption(QStringLiteral("胆"), page), edtJDSS, btnJDSS}, 18));
    l->addStretch();
    connect(btnJDSS, &QPushButton::clicked, this, &TChipModePages::btnJDSSClick);
    return page;
}

QWidget* TChipModePages::buildWaterFill()
{
    auto* page = new QWidget(this);
    QVBoxLayout* l = pageLayout(page);
    cbxShotMin = list("cbxShotMin", page);
    cbxShotMax = list("cbxShotMax", page);
    QHBoxLayout* range =
        row({radio(S::rdbStdImmit, page), cbxShotMin, caption(QStringLiteral("≤复式猜中≤"), page), cbxShotMax});
    range->addStretch();
    l->addLayout(range);
    edtCoolImmit = edit("edtCoolImmit", page);
    btnCoolImmit = editorButton("btnCoolImmit", page);
    l->addLayout(row({radio(S::rdbCoolImmit, page), edtCoolImmit, btnCoolImmit}));
    l->addStretch();
    connect(btnCoolImmit, &QPushButton::clicked, this, &TChipModePages::btnCoolImmitClick);
    return page;
}

QWidget* TChipModePages::buildPermute()
{
    auto* page = new QWidget(this);
    QVBoxLayout* l = pageLayout(page);
    // The list stands on a line of its own but belongs to rdbQPZH above it; updateEnabled() ties
    // the two together.
    cbxQPZH = list("cbxQPZH", page);
    l->addWidget(radio(S::rdbQPL, page));
    l->addWidget(radio(S::rdbQPZH, page));
    QHBoxLayout* r = row({caption(QStringLiteral("转换为任"), page), cbxQPZH, caption(QStringLiteral("场"), page)}, 18);
    r->addStretch();
    l->addLayout(r);
    l->addStretch();
    return page;
}

QWidget* TChipModePages::buildRange()
{
    auto* page = new QWidget(this);
    QVBoxLayout* l = pageLayout(page);
    edtGLQJ = edit("edtGLQJ", page);
    btnGLQJ = editorButton("btnGLQJ", page);
    l->addLayout(row({radio(S::rdbGLQJ, page), edtGLQJ, btnGLQJ}));
    l->addStretch();
    connect(btnGLQJ, &QPushButton::clicked, this, &TChipModePages::btnGLQJClick);
    return page;
}

// The lists are refilled before showing because the given settings may have been filled for
// another number of matches. No Changed is emitted, so a caller that needs a reaction has to
// trigger it itself.
void TChipModePages::SetSettings(const TChipModeSettings& settings)
{
    m_settings = settings;
    m_settings.FillForCount(m_matchCount);
    showSettings();
}

QString TChipModePages::GetChipModeName() const
{
    return m_settings.GetChipModeName();
}

QString TChipModePages::GetModeSettings() const
{
    return m_settings.GetModeSettings();
}

QString TChipModePages::ModeLabel() const
{
    return m_settings.ModeLabel(m_matchCount);
}

// On an unknown name it returns before the controls are touched. Success emits no Changed either.
bool TChipModePages::SetMode(const QString& modeName, const QString& settings)
{
    if (!m_settings.SetMode(modeName, settings)) {
        return false;
    }
    // A value beyond the matches of the entry shows as the nearest item and comes back with them.
    m_settings.FillForCount(m_matchCount);
    showSettings();
    return true;
}

void TChipModePages::SetMatchCount(int n)
{
    // A negative number counts as 0 and one above MatchCount as MatchCount, so FillForCount() gets
    // a count within the lottery's range.
    m_matchCount = std::clamp(n, 0, CurLotDef::MatchCount);
    m_settings.FillForCount(m_matchCount);
    showSettings();
}

// The label is filled at once, not just at the next change. It must stay alive as long as it is
// linked; null unlinks it.
void TChipModePages::LinkModeLabel(QLabel* label)
{
    m_label = label;
    updateLabel();
}

// Radio buttons other than these two are ignored. An empty function takes the editor away again
// and disables its button. The member is tested, not the parameter, which has been moved from.
void TChipModePages::SetGroupEditor(S::Radio radio, TextEditor editor)
{
    if (radio == S::rdbFZDT) {
        m_fzdtEditor = std::move(editor);
        btnFZDT->setEnabled(bool(m_fzdtEditor));
    } else if (radio == S::rdbFZDJ) {
        m_fzdjEditor = std::move(editor);
        btnFZDJ->setEnabled(bool(m_fzdjEditor));
    }
}

// Clearing, filling and selecting can each change the current index and send a signal. An index of
// -1 leaves the list without a selection.
void TChipModePages::showList(QComboBox* combo, const TModeList& list)
{
    combo->clear();
    combo->addItems(list.items);
    combo->setCurrentIndex(list.index);
}

// Setting m_showing first keeps half-filled controls from being read back over m_settings. It is
// cleared before the enabling and the label are updated, as both work from m_settings and send
// nothing back.
void TChipModePages::showSettings()
{
    m_showing = true;
    setCurrentIndex(m_settings.activePage);
    for (int p = 0; p < S::PageCount; ++p) {
        const QList<S::Radio> radios = S::RadiosOf(S::Page(p));
        // An exclusive group cannot show none checked; it is left exclusive again afterwards.
        QButtonGroup* group = m_radios[radios.first()]->group();
        group->setExclusive(false);
        for (S::Radio r : radios) {
            // When the page's checked value is NoRadio, no button matches and all of them go off.
            m_radios[r]->setChecked(m_settings.checked[p] == r);
        }
        group->setExclusive(true);
    }
    showList(cbxFirstShotMin, m_settings.cbxFirstShotMin);
    showList(cbxFirstShotMax, m_settings.cbxFirstShotMax);
    showList(cbxBZSS, m_settings.cbxBZSS);
    showList(cbxJDSS, m_settings.cbxJDSS);
    showList(cbxShotMin, m_settings.cbxShotMin);
    showList(cbxShotMax, m_settings.cbxShotMax);
    showList(cbxQPZH, m_settings.cbxQPZH);
    edtFZDT->setText(m_settings.edtFZDT);
    edtFZDJ->setText(m_settings.edtFZDJ);
    edtJDSS->setText(m_settings.edtJDSS);
    edtCoolImmit->setText(m_settings.edtCoolImmit);
    edtGLQJ->setText(m_settings.edtGLQJ);
    m_showing = false;
    updateEnabled();
    updateLabel();
}

// The reverse of showSettings(). It must not run while the controls are being filled, or it would
// store a mixture of old and new values.
void TChipModePages::readControls()
{
    // A tab widget without a current page reports -1, which becomes page 0.
    m_settings.activePage = S::Page(std::clamp(currentIndex(), 0, S::PageCount - 1));
    for (int p = 0; p < S::PageCount; ++p) {
        // Reset first, so that a page with no button checked is stored as NoRadio rather than
        // keeping its previous choice.
        m_settings.checked[p] = S::NoRadio;
        for (S::Radio r : S::RadiosOf(S::Page(p))) {
            if (m_radios[r]->isChecked()) {
                m_settings.checked[p] = r;
            }
        }
    }
    // Only a list the player changed takes a new chosen value: the others keep theirs while they
    // show an item that fewer matches forced on them.
    const auto read = [](TModeList& list, const QComboBox* combo) {
        // With list.index at 2, a combo box still at 2 is left alone, while one moved to 3 leads
        // to pick(3).
        if (combo->currentIndex() != list.index) {
            list.pick(combo->currentIndex());
        }
    };
    read(m_settings.cbxFirstShotMin, cbxFirstShotMin);
    read(m_settings.cbxFirstShotMax, cbxFirstShotMax);
    read(m_settings.cbxBZSS, cbxBZSS);
    read(m_settings.cbxJDSS, cbxJDSS);
    read(m_settings.cbxShotMin, cbxShotMin);
    read(m_settings.cbxShotMax, cbxShotMax);
    read(m_settings.cbxQPZH, cbxQPZH);
    m_settings.edtFZDT = edtFZDT->text();
    m_settings.edtFZDJ = edtFZDJ->text();
    m_settings.edtJDSS = edtJDSS->text();
    m_settings.edtCoolImmit = edtCoolImmit->text();
    m_settings.edtGLQJ = edtGLQJ->text();
}

// Works from m_settings, not from the controls, so readControls() has to come first after a user
// change. The "..." buttons are left out on purpose of use: they work while their mode is not
// chosen, and accepting their dialog chooses it.
void TChipModePages::updateEnabled()
{
    const auto on = [this](S::Radio r) {
        // Each page has its own choice, whether it is in front or not. If rdbBZSS is checked on
        // its page, on(rdbJDSS) is false, and both cbxJDSS and edtJDSS are disabled.
        return m_settings.checked[S::PageOf(r)] == r;
    };
    cbxFirstShotMin->setEnabled(on(S::rdbPTDT));
    cbxFirstShotMax->setEnabled(on(S::rdbPTDT));
    edtFZDT->setEnabled(on(S::rdbFZDT));
    edtFZDJ->setEnabled(on(S::rdbFZDJ));
    cbxBZSS->setEnabled(on(S::rdbBZSS));
    cbxJDSS->setEnabled(on(S::rdbJDSS));
    edtJDSS->setEnabled(on(S::rdbJDSS));
    cbxShotMin->setEnabled(on(S::rdbStdImmit));
    cbxShotMax->setEnabled(on(S::rdbStdImmit));
    edtCoolImmit->setEnabled(on(S::rdbCoolImmit));
    cbxQPZH->setEnabled(on(S::rdbQPZH));
    edtGLQJ->setEnabled(on(S::rdbGLQJ));
}

void TChipModePages::updateLabel()
{
    // The constructor already comes through here, before any label can have been linked.
    if (m_label) {
        m_label->setText(ModeLabel());
    }
}

// The signal comes last, so a listener that asks for Settings() or ModeLabel() gets the new values
// and finds the controls up to date.
void TChipModePages::userChanged()
{
    if (m_showing) {
        return;
    }
    readControls();
    updateEnabled();
    updateLabel();
    emit Changed();
}

// Checking the radio button would already call userChanged(), and would not do so if it was
// checked before. Holding m_showing during both steps and calling it once afterwards gives exactly
// one Changed in either case.
void TChipModePages::takeEditorText(QLineEdit* edit, const QString& text, S::Radio radio)
{
    m_showing = true;
    edit->setText(text);
    m_radios[radio]->setChecked(true);
    m_showing = false;
    userChanged();
}

void TChipModePages::editGroup(S::Radio radio, QLineEdit* edit)
{
    // Any radio button other than rdbFZDT gets the editor of rdbFZDJ, so only these two may be
    // passed.
    const TextEditor& editor = radio == S::rdbFZDT ? m_fzdtEditor : m_fzdjEditor;
    if (!editor) {
        return;
    }
    const std::optional<QString> text = editor(edit->text());
    // No value means the dialog was cancelled. An empty text is a result and replaces the old one.
    if (!text) {
        return;
    }
    // replace() works in place, hence the copy of the constant text. Lines "A" and "B" separated
    // by a CR LF pair become "A;B"; a single line feed would stay as it is.
    takeEditorText(edit, QString(*text).replace(QStringLiteral("\r\n"), QStringLiteral(";")), radio);
}

void TChipModePages::btnJDSSClick()
{
    TfrmFsKeepSet form(window());
    form.SetMask(edtJDSS->text());
    if (form.exec() != QDialog::Accepted) {
        return;
    }
    // The mask is fetched while the form still exists; the form lives on the stack and ends with
    // this method.
    takeEditorText(edtJDSS, form.GetMask(), S::rdbJDSS);
}

void TChipModePages::btnCoolImmitClick()
{
    // The cold outcomes are those the bet does not hold; a match outside the bet holds none.
    const QString bet = QString(BetEntry().chipText).replace(u'#', QStringLiteral("(013)"));
    TfrmCoolImmit form(window());
    form.LimitToBet(bet, false);
    form.SetCondition(edtCoolImmit->text());
    form.exec();
    // Whether to take the result is decided by Cancelled(), not by the return value of exec().
    if (form.Cancelled()) {
        return;
    }
    takeEditorText(edtCoolImmit, form.GetCondition(), S::rdbCoolImmit);
}

void TChipModePages::btnGLQJClick()
{
    // Execute() receives the text to start from and hands back the edited one in the same
    // variable. Using a local copy leaves the edit unchanged when it returns false.
    QString condition = edtGLQJ->text();
    if (!TfrmGLQJSet::Execute(condition, window())) {
        return;
    }
    takeEditorText(edtGLQJ, condition, S::rdbGLQJ);
}
