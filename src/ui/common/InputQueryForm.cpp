#include "ui/common/InputQueryForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

    int mulDiv(int value, int numerator, int denominator)
    {
        return denominator == 0 ? 0 : int((qint64(value) * numerator + denominator / 2) / denominator);
    }

} // namespace

QSize TInputQueryForm::GetAveCharSize(const QFont& font)
{
    QString letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        letters.append(QChar(c));
    }
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        letters.append(QChar(c));
    }
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

TInputQueryForm::TInputQueryForm(
    const QString& caption, const QString& prompt, const QString& value, int maxLength, QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInputQuery"));
    setWindowTitle(caption);
    const QSize units = GetAveCharSize(font());
    const auto hu = [&units](int x) {
        return mulDiv(x, units.width(), 4);
    };
    const auto vu = [&units](int y) {
        return mulDiv(y, units.height(), 8);
    };

    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_prompt->setWordWrap(true);
    const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, hu(164), 10000), Qt::TextWordWrap, prompt);
    m_prompt->setGeometry(hu(8), vu(8), hu(164), text.height());

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtValue"));
    m_edit->setMaxLength(maxLength);
    m_edit->setText(value);
    m_edit->selectAll();
    const int editTop = m_prompt->geometry().bottom() + 1 + 5;
    m_edit->setGeometry(hu(8), editTop, hu(164), m_edit->sizeHint().height());

    const int buttonTop = m_edit->geometry().bottom() + 1 + 15;
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_ok->setGeometry(hu(38), buttonTop, hu(50), vu(14));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setGeometry(hu(92), buttonTop, hu(50), vu(14));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(hu(180), m_ok->geometry().bottom() + 1 + 13);
    m_edit->setFocus();
}

TInputQueryForm::~TInputQueryForm() = default;

QString TInputQueryForm::value() const
{
    return m_edit->text();
}
