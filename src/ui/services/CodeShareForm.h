#pragma once

// "分享投注号码": packs the current result list, or a chosen text file, into a 7z archive and posts it
// to the code-sharing service with the mobile number, the password, the issue and a note.

#include <QByteArray>
#include <QJsonObject>

#include "ui/common/FileBaseForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmCodeShare : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmCodeShare(QWidget* parent = nullptr);
    ~TfrmCodeShare() override;

    // The current bets joined by CR LF; an empty text also empties the code-file edit.
    void SetCodes(const QString& text);
    void SetCount(qint64 count);
    void SetMoney(qint64 money);
    void SetIssue(const QString& issue);
    void SetLotName(const QString& name);

    QString GetEntryName() const;
    // Builds the archive of the entry; false with the reason.
    bool BuildArchive(QString* error = nullptr);
    const QByteArray& Archive() const
    {
        return m_archive;
    }
    static QString HashStream(const QByteArray& stream);

private:
    void btnFileButtonClick();
    void RzButton1Click();

    QLineEdit* edtMobile = nullptr;
    QLineEdit* edtKey = nullptr;
    QLineEdit* edtIssue = nullptr;
    QPlainTextEdit* memNote = nullptr;
    QLineEdit* edtCodeFile = nullptr;
    QToolButton* btnFileButton = nullptr;
    QPushButton* RzButton1 = nullptr;

    QByteArray m_archive;
    QJsonObject m_ext;
    QString m_codes;
    qint64 m_count = 0;
    qint64 m_money = 0;
    QString m_lotName;
};
