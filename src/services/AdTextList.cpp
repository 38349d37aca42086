/*
 * Fetches short text messages and moves one line of text across a panel. TAdTextList is stateless:
 * it builds the addresses, and Fetch hands the reply body to ParseMessages. TTickerMotion takes a
 * list through SetMessages; each Tick shifts the left edge, and once the line is out of view it
 * takes caption, hint and link of the next message together. It draws nothing itself, and the text
 * width comes from the Measure callback.
 */
#include "services/AdTextList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "engine/base/ServerConfig.h"
#include "services/QmHttp.h"

namespace {

    constexpr qsizetype MinLinkLength = 9;

} // namespace

QString TAdTextList::HostUrl(const QString& apiHost)
{
    return TServerConfig::Url(apiHost.trimmed(), QStringLiteral("cfg/msg"));
}

QString TAdTextList::MessageUrl(const QString& hostUrl, const QString& product)
{
    if (hostUrl.trimmed().isEmpty()) {
        return QString();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app"), product);
    return hostUrl.trimmed() + u'?' + query.toString(QUrl::FullyEncoded);
}

std::optional<TArrAdRec> TAdTextList::ParseMessages(const QByteArray& body, const QString& product)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Broken JSON gives a null document and ends here too, so a caller can tell a failed reply
    // (nothing) from an empty array (an empty list).
    if (!doc.isArray()) {
        return std::nullopt;
    }
    TArrAdRec messages;
    const QJsonArray array = doc.array();
    for (const QJsonValue& value : array) {
        const QJsonObject item = value.toObject();
        // A missing field reads as an empty string, so an item without "soft" passes for every
        // product.
        const QString soft = item.value(QStringLiteral("soft")).toString();
        if (!product.isEmpty() && !soft.isEmpty() && soft != product) {
            continue;
        }
        messages.append(TTextAdRec{item.value(QStringLiteral("msg")).toString(),
                                   item.value(QStringLiteral("url")).toString(),
                                   item.value(QStringLiteral("hint")).toString()});
    }
    return messages;
}

std::optional<TArrAdRec> TAdTextList::Fetch(const QString& address, const QString& product)
{
    return ParseMessages(GetQmWebStr(address).body, product);
}

bool TAdTextList::IsLinkActive(const QString& link)
{
    return link.size() >= MinLinkLength;
}

void TTickerMotion::SetMessages(const TArrAdRec& messages)
{
    m_messages = messages;
}

const TArrAdRec& TTickerMotion::Messages() const
{
    return m_messages;
}

void TTickerMotion::SetPanelWidth(int width)
{
    m_panelWidth = width;
}

int TTickerMotion::PanelWidth() const
{
    return m_panelWidth;
}

void TTickerMotion::SetStepLen(int pixels)
{
    m_stepLen = pixels;
}

int TTickerMotion::StepLen() const
{
    return m_stepLen;
}

void TTickerMotion::SetLink(const QString& link)
{
    m_link = link;
}

void TTickerMotion::Place()
{
    // Five pixels of the line start inside the panel: a width of 200 gives 195.
    m_left = m_panelWidth - 5;
}

void TTickerMotion::Tick(bool hover, const Measure& measure)
{
    if (hover) {
        return;
    }
    m_left -= m_stepLen;
    // With panel 200, width 50 and step 3, a line starting at 200 is still there at -49 (right
    // edge 1) and gone at -52 (right edge -2).
    const bool gone = m_left + m_width < 0 || m_left > m_panelWidth;
    // An empty caption counts as gone, so the first tick loads a message at once; the index starts
    // at -1 and becomes 0. Without messages the old caption simply goes round again.
    if (!gone && !m_caption.isEmpty()) {
        return;
    }
    if (!m_messages.isEmpty()) {
        m_index = (m_index + 1) % int(m_messages.size());
        const TTextAdRec& message = m_messages[m_index];
        m_caption = message.text;
        m_hint = message.hint;
        m_link = message.link;
        // Measured before the line is placed, because entering from the left needs the new width.
        m_width = measure ? measure(m_caption) : 0;
    }
    // A line past the right edge, as with a negative step, re-enters from just outside the left
    // one.
    m_left = m_left > m_panelWidth ? -m_width : m_panelWidth;
}

int TTickerMotion::Left() const
{
    return m_left;
}

int TTickerMotion::Width() const
{
    return m_width;
}

int TTickerMotion::Index() const
{
    return m_index;
}

const QString& TTickerMotion::Caption() const
{
    return m_caption;
}

const QString& TTickerMotion::Hint() const
{
    return m_hint;
}

const QString& TTickerMotion::Link() const
{
    return m_link;
}
