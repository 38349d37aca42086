/*
 * Turns page text into GBK bytes and appends them to a QSaveFile. The first failure, on opening or
 * on a write, is kept in m_error, and from then on writes do nothing, so a caller can write a
 * whole page and look only at the result of commit. commit comes last and reports that first
 * reason with the file name.
 */
#include "analysis/CheckPageWriter.h"

#include "engine/base/Gbk.h"

namespace {

    QByteArray encode(const QString& text)
    {
        bool ok = true;
        QByteArray bytes = Gbk::encode(text, &ok);
        if (ok) {
            return bytes;
        }
        QString safe;
        safe.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is tested and replaced as one character, so if GBK lacks U+1F600
            // the text gets the one reference &#128512; and not two halves.
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const QStringView one = QStringView(text).mid(i, pair ? 2 : 1);
            if (Gbk::canEncode(one)) {
                safe += one;
            } else {
                const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
                safe += QStringLiteral("&#%1;").arg(uint(code));
            }
            if (pair) {
                ++i;
            }
        }
        return Gbk::encode(safe);
    }

} // namespace

TCheckPageWriter::TCheckPageWriter(const QString& fileName)
    : m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
    }
}

void TCheckPageWriter::line(const QString& text)
{
    if (!m_error.isEmpty()) {
        return;
    }
    QByteArray bytes = encode(text);
    bytes += "\r\n";
    if (m_file.write(bytes) != bytes.size()) {
        m_error = m_file.errorString();
    }
}

void TCheckPageWriter::bytes(QByteArrayView data)
{
    if (m_error.isEmpty() && m_file.write(data.data(), data.size()) != data.size()) {
        m_error = m_file.errorString();
    }
}

bool TCheckPageWriter::commit(QString* error)
{
    // QSaveFile drops its temporary file when it is destroyed without a commit, so skipping the
    // call is enough to keep the old page.
    if (m_error.isEmpty() && !m_file.commit()) {
        m_error = m_file.errorString();
    }
    if (!m_error.isEmpty()) {
        if (error) {
            *error = QStringLiteral("无法写入校验结果页面 %1：%2").arg(m_file.fileName(), m_error);
        }
        return false;
    }
    return true;
}
