#include "services/QmDown.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/base/Gbk.h"

TqmDown::TqmDown()
{
    m_headers.emplaceBack(QByteArray("User-Agent"), THttpClient::UserAgent().toUtf8());
}

TqmDown::~TqmDown() = default;

bool TqmDown::Fetch(const QString& url)
{
    THttpRequest request;
    request.url = url;
    request.headers = m_headers;
    const THttpReply reply = THttpClient::Send(request);
    if (!reply.received) {
        return false;
    }
    HeaderInfo(reply);
    Done(reply);
    return true;
}

void TqmDown::HeaderInfo(const THttpReply&)
{
}

void TqmDown::Done(const THttpReply& reply)
{
    m_saved = false;
    if (m_fileName.isEmpty() || !reply.isSuccess() || reply.body.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply.body) != reply.body.size()) {
        file.cancelWriting();
        return;
    }
    m_saved = file.commit();
}

TqmDownText::TqmDownText()
{
    m_headers.emplaceBack(QByteArray("Accept-Encoding"), QByteArray("gzip"));
}

void TqmDownText::HeaderInfo(const THttpReply& reply)
{
    m_gzip = reply.header("Content-Encoding").toLower().contains("gzip");
}

void TqmDownText::Done(const THttpReply& reply)
{
    m_text = m_gzip ? THttpClient::Gunzip(reply.body) : reply.body;
}

QByteArray TqmDownText::GetText(const QString& url)
{
    m_gzip = false;
    m_text.clear();
    Fetch(url);
    return m_text;
}

QString TqmDownText::GetAnsiText(const QString& url)
{
    return Gbk::decodeUtf8OrGbk(GetText(url));
}

bool TqmDownStream::Download(const QString& url, QByteArray& stream)
{
    m_stream = &stream;
    m_ok = false;
    Fetch(url);
    m_stream = nullptr;
    return m_ok;
}

void TqmDownStream::Done(const THttpReply& reply)
{
    if (m_stream && reply.isSuccess() && !reply.body.isEmpty()) {
        m_stream->append(reply.body);
        m_ok = true;
    }
}

bool TqmDownFile::Download(const QString& url, const QString& fileName)
{
    m_fileName = fileName;
    m_saved = false;
    Fetch(url);
    return m_saved;
}

QString GetWebString(const QString& url)
{
    return TqmDownText().GetAnsiText(url);
}

QString GetWebWideString(const QString& url)
{
    return TqmDownText().GetAnsiText(url);
}

namespace qmUtils {

    QByteArray GetWebString(const QString& url)
    {
        return TqmDownText().GetText(url);
    }

} // namespace qmUtils
