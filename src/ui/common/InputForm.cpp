#include "ui/common/InputForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "engine/model/BetEntryText.h"

namespace {

    // The character a key types, as the rule of the bet edit sees it; null for keys that type
    // nothing (arrows, Delete, Tab, Escape), which keep their usual meaning.
    QChar typedChar(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar(u'\r');
        case Qt::Key_Backspace:
            return QChar(u'\b');
        default:
            break;
        }
        if ((key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
            return QChar(char16_t(key->key() - Qt::Key_A + 1));
        }
        const QString text = key->text();
        if (text.isEmpty() || !text.front().isPrint()) {
            return QChar();
        }
        return text.front();
    }

} // namespace

TfrmInput::TfrmInput(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("输入投注"));

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setTextFormat(Qt::PlainText);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setText(
        QStringLiteral("请按标准格式输入投注复式，复式场次以括号包含，例如：\r\n"
                       "● 0(103)3(01)31(03)10(013)1(03)33\r\n\r\n"
                       "或按数字格式输入投注复式，每队进球数间可用逗号、空格、下划线或负号隔开，例如：\r\n"
                       "● 310,30,0,31,01,13,3,1,0,3,301,3,01,3\r\n\r\n"
                       "提示：按回车键将生成一个逗号分隔符(,)"));
    m_edtVal = new QLineEdit(this);
    m_edtVal->setObjectName(QStringLiteral("edtVal"));
    m_edtVal->installEventFilter(this);
    m_btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnOK, &QPushButton::clicked, this, [this] {
        m_cancelled = false;
        accept();
    });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_edtVal);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    resize(520, sizeHint().height());
}

TfrmInput::~TfrmInput() = default;

void TfrmInput::SetInfo(const QString& text)
{
    m_lblInfo->setText(text);
}

void TfrmInput::SetBetText(const QString& text)
{
    m_edtVal->setText(text.trimmed());
    m_edtVal->selectAll();
}

QString TfrmInput::GetBetText() const
{
    return DigitsToBracketText(m_edtVal->text().trimmed());
}

QString TfrmInput::DigitsToBracketText(const QString& text)
{
    return TBetEntryText::DigitsToBracketText(text);
}

void TfrmInput::showEvent(QShowEvent* event)
{
    TfrmBase::showEvent(event);
    if (!event->spontaneous()) {
        m_cancelled = true;
        m_edtVal->setFocus();
    }
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edtVal || event->type() != QEvent::KeyPress) {
        return TfrmBase::eventFilter(watched, event);
    }
    const QChar c = typedChar(static_cast<QKeyEvent*>(event));
    if (c.isNull()) {
        return false;
    }
    switch (TBetEntryText::InputKeyAction(c, m_edtVal->text(), m_commaLimit)) {
    case TBetEntryText::InputKey::Pass:
        return false;
    case TBetEntryText::InputKey::Comma:
        m_edtVal->insert(QStringLiteral(","));
        return true;
    case TBetEntryText::InputKey::Confirm:
        m_btnOK->click();
        return true;
    case TBetEntryText::InputKey::Swallow:
        break;
    }
    return true;
}
