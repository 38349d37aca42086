/*
 * Collects a phone number, password, issue, note and a source of bets, packs the bets into an
 * archive in memory and uploads it. The caller hands in the bets with their count, money, issue
 * and lot name through the setters; the save button then checks the input, fills the upload
 * record, builds the archive and runs the request. The code-file edit doubles as a switch: while
 * it holds the current-codes mark, the bets from SetCodes are packed, otherwise its text is taken
 * as a path. An Ok or Other reply closes the dialog as accepted; the remaining outcomes leave it
 * open for another try.
 */
#include "ui/services/CodeShareForm.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "services/CodeShare.h"
#include "services/QmDialogs.h"
#include "services/RequestRun.h"
#include "ui/common/WaitCursor.h"

namespace {

    QLabel* optionalMark(QWidget* parent)
    {
        auto* label = new QLabel(QStringLiteral("(可选)"), parent);
        label->setStyleSheet(QStringLiteral("color: gray;"));
        return label;
    }

} // namespace

TfrmCodeShare::TfrmCodeShare(QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCodeShare"));
    setWindowTitle(QStringLiteral("分享投注号码"));

    edtMobile = new QLineEdit(this);
    edtMobile->setObjectName(QStringLiteral("edtMobile"));
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setEchoMode(QLineEdit::Password);
    edtIssue = new QLineEdit(this);
    edtIssue->setObjectName(QStringLiteral("edtIssue"));
    memNote = new QPlainTextEdit(this);
    memNote->setObjectName(QStringLiteral("memNote"));
    // Tab moves on to the next control instead of being typed into the note.
    memNote->setTabChangesFocus(true);
    memNote->setFixedHeight(72);
    // Starting with the mark means that the bets from SetCodes are packed unless the user picks a
    // file.
    edtCodeFile = new QLineEdit(TCodeShare::CurrentCodesMark(), this);
    edtCodeFile->setObjectName(QStringLiteral("edtCodeFile"));
    btnFileButton = new QToolButton(this);
    btnFileButton->setObjectName(QStringLiteral("btnFileButton"));
    btnFileButton->setText(QStringLiteral("..."));
    btnFileButton->setToolTip(QStringLiteral("选择号码文件"));
    RzButton1 = new QPushButton(QStringLiteral("保存到云端"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("手机号:"), edtMobile), 0, 0);
    grid->addWidget(edtMobile, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("密码:"), edtKey), 1, 0);
    grid->addWidget(edtKey, 1, 1, 1, 2);
    grid->addWidget(optionalMark(this), 1, 3);
    grid->addWidget(label(QStringLiteral("期号:"), edtIssue), 2, 0);
    grid->addWidget(edtIssue, 2, 1, 1, 2);
    QLabel* noteLabel = label(QStringLiteral("备注:"), memNote);
    // The memo is 72 pixels high, so its caption and mark stand level with the first text line
    // instead of the middle.
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(noteLabel, 3, 0);
    grid->addWidget(memNote, 3, 1, 1, 2);
    QLabel* noteMark = optionalMark(this);
    noteMark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(noteMark, 3, 3);
    grid->addWidget(label(QStringLiteral("号码:"), edtCodeFile), 4, 0);
    // The path edit takes column 1 alone and leaves column 2 to the file button; the edits above
    // span both columns, so the right edges line up.
    grid->addWidget(edtCodeFile, 4, 1);
    grid->addWidget(btnFileButton, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzButton1);
    grid->addLayout(buttons, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 40);
    // Needs the filled layout: the height comes from its size hint.
    resize(420, sizeHint().height());

    connect(btnFileButton, &QToolButton::clicked, this, &TfrmCodeShare::btnFileButtonClick);
    connect(RzButton1, &QPushButton::clicked, this, &TfrmCodeShare::RzButton1Click);
}

TfrmCodeShare::~TfrmCodeShare() = default;

void TfrmCodeShare::SetCodes(const QString& text)
{
    m_codes = text;
    // Without bets the mark would stand for an empty list. Clearing it makes RzButton1Click ask
    // for a file.
    if (text.isEmpty()) {
        edtCodeFile->clear();
    }
}

void TfrmCodeShare::SetCount(qint64 count)
{
    m_count = count;
}

void TfrmCodeShare::SetMoney(qint64 money)
{
    m_money = money;
}

void TfrmCodeShare::SetIssue(const QString& issue)
{
    edtIssue->setText(issue);
}

void TfrmCodeShare::SetLotName(const QString& name)
{
    m_lotName = name;
}

QString TfrmCodeShare::GetEntryName() const
{
    // Worked out from the edits at each call, so the archive and the upload carry the same name
    // only while the edits stay unchanged between the two calls.
    return TCodeShare::EntryName(edtMobile->text(), m_lotName, edtIssue->text(), edtCodeFile->text());
}

bool TfrmCodeShare::BuildArchive(QString* error)
{
    // Emptied first, so that a file that cannot be read leaves no archive of an earlier run
    // behind.
    m_archive.clear();
    const QString codeFile = edtCodeFile->text();
    QByteArray content;
    if (codeFile == TCodeShare::CurrentCodesMark()) {
        // The bets are kept as Unicode text and become GBK bytes here, before CodeLines works on
        // them.
        content = TCodeShare::CodeLines(Gbk::encode(m_codes));
    } else if (!TCodeShare::ReadCodeFile(codeFile, content, error)) {
        return false;
    }
    return TCodeShare::BuildArchive(GetEntryName(), content, QDateTime::currentDateTime(), m_archive, error);
}

QString TfrmCodeShare::HashStream(const QByteArray& stream)
{
    return TCodeShare::HashStream(stream);
}

void TfrmCodeShare::btnFileButtonClick()
{
    const QString current = edtCodeFile->text();
    // The file dialog opens beside the current file; the mark, or a path that no longer exists,
    // gives no start folder.
    const QString folder = QFileInfo(current).isFile() ? QFileInfo(current).absolutePath() : QString();
    const QString file = SelectOpenFile(QStringLiteral("*.txt|*.txt"), folder);
    // An empty result keeps the earlier choice.
    if (!file.isEmpty()) {
        edtCodeFile->setText(file);
    }
}

void TfrmCodeShare::RzButton1Click()
{
    // A number made of blanks alone counts as missing.
    if (edtMobile->text().trimmed().isEmpty()) {
        TShareFunc::InfoBox(QStringLiteral("请输入手机号!"), this);
        edtMobile->setFocus();
        return;
    }
    const QString codeFile = edtCodeFile->text();
    // The mark is no path, so it is exempt from the test for an existing file.
    if (codeFile.isEmpty() || (codeFile != TCodeShare::CurrentCodesMark() && !QFileInfo(codeFile).isFile())) {
        TShareFunc::InfoBox(QStringLiteral("请选择要提交的号码文件!"), this);
        edtCodeFile->setFocus();
        return;
    }
    // Asked once the local input has passed; a refusal ends the attempt with no message from here.
    if (!TCodeShare::CheckService()) {
        return;
    }

    TCodeShareUpload upload;
    upload.lot = m_lotName;
    upload.mobile = edtMobile->text();
    upload.key = edtKey->text();
    upload.issue = edtIssue->text();
    upload.note = memNote->toPlainText();
    upload.count = m_count;
    upload.money = m_money;
    upload.ext = m_ext;

    {
        // The block limits the wait cursor to the packing, so it is gone before the request
        // starts.
        const TWaitCursor wait;
        QString error;
        if (!BuildArchive(&error)) {
            TShareFunc::WarningBox(QStringLiteral("号码文件打包失败！\r\n") + error, this);
            return;
        }
    }
    TCodeShare::UploadReply reply;
    // The request refers to these locals, not to the widgets or m_archive; they and the reply must
    // live until RunRequest returns.
    const QString entryName = GetEntryName();
    const QByteArray archive = m_archive;
    // A false result is taken as cancelled, and the reply is then not looked at.
    if (!RunRequest(QStringLiteral("保存号码到云端"), [&reply, &upload, &entryName, &archive] {
            reply = TCodeShare::Upload(upload, entryName, archive);
        })) {
        TShareFunc::InfoBox(QStringLiteral("已取消保存到云端。"), this);
        return;
    }
    switch (reply.kind) {
    case TCodeShare::UploadReply::Kind::None:
        // Other failures stay silent; a server that never finished answering may have the list.
        if (reply.timedOut) {
            TShareFunc::InfoBox(QStringLiteral("服务器长时间没有回复，无法确认号码是否已保存到云端，请稍候再试！"),
                                this);
        }
        break;
    // The dialog stays open with its input, so the user can correct it and save again.
    case TCodeShare::UploadReply::Kind::Error:
        TShareFunc::InfoBox(reply.text, this);
        break;
    case TCodeShare::UploadReply::Kind::Ok:
        ShowBox(QStringLiteral("号码保存完毕!"), QString(), this);
        accept();
        break;
    // The text of the reply takes the place of the fixed success message, but the dialog closes
    // just as after Ok.
    case TCodeShare::UploadReply::Kind::Other:
        ShowBox(reply.text, QString(), this);
        accept();
        break;
    }
}
