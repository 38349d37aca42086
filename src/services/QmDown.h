#pragma once

// Small download objects: the body of a GET as text, appended to a memory buffer, or saved as a
// file. Every request carries the User-Agent of THttpClient; failures are never shown. Stream and
// file downloads take only a 2xx reply with a body, so an error page never becomes data.

#include <QByteArray>
#include <QString>

#include "services/HttpClient.h"

class TqmDown
{
public:
    TqmDown();
    virtual ~TqmDown();
    TqmDown(const TqmDown&) = delete;
    TqmDown& operator=(const TqmDown&) = delete;

protected:
    // GETs the address; HeaderInfo and then Done are called when a reply came back. False when none
    // did (no connection, time-out, an address that is not http or https).
    bool Fetch(const QString& url);
    virtual void HeaderInfo(const THttpReply& reply);
    // Saves a 2xx reply with a body as the target file; sets m_saved.
    virtual void Done(const THttpReply& reply);

    THttpHeaders m_headers;
    QString m_fileName;
    bool m_saved = false;
};

// The body as text. Asks for gzip and gunzips a reply labelled so; a body that is no gzip data comes
// back as it was received.
class TqmDownText : public TqmDown
{
public:
    TqmDownText();

    // The body's bytes; empty when nothing came back.
    QByteArray GetText(const QString& url);
    // The body as text: UTF-8 when it is valid UTF-8, else GBK.
    QString GetAnsiText(const QString& url);

protected:
    void HeaderInfo(const THttpReply& reply) override;
    void Done(const THttpReply& reply) override;

private:
    bool m_gzip = false;
    QByteArray m_text;
};

class TqmDownStream : public TqmDown
{
public:
    // Appends the body to the buffer; true when a 2xx reply with a body came back.
    bool Download(const QString& url, QByteArray& stream);

protected:
    void Done(const THttpReply& reply) override;

private:
    QByteArray* m_stream = nullptr;
    bool m_ok = false;
};

class TqmDownFile : public TqmDown
{
public:
    // Saves the body as the file (replacing it whole, or not at all); true only when a 2xx reply with
    // a body was saved. Otherwise the file is left as it was.
    bool Download(const QString& url, const QString& fileName);
};

// The body of a GET as text (UTF-8 when it is valid UTF-8, else GBK); empty on any failure.
QString GetWebString(const QString& url);
QString GetWebWideString(const QString& url);

namespace qmUtils {

    // The body of a GET as bytes, without conversion.
    QByteArray GetWebString(const QString& url);

} // namespace qmUtils
