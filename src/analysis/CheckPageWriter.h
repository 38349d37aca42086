#pragma once

// A check page written line by line (GBK, CR LF) into a file that takes the place of the old one
// only when it is committed: a cancelled or failed check leaves the page that was there. Characters
// GBK cannot hold go in as character references, so nothing turns into "?".

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class TCheckPageWriter
{
public:
    explicit TCheckPageWriter(const QString& fileName);

    // Appends the text and a line end; nothing once a write has failed.
    void line(const QString& text);
    // Appends bytes that are GBK already, as they are.
    void bytes(QByteArrayView data);
    bool failed() const
    {
        return !m_error.isEmpty();
    }
    // Puts the page in place of the old one. False, with the reason in error, when any write or
    // the replacement failed.
    bool commit(QString* error);

private:
    QSaveFile m_file;
    QString m_error;
};
