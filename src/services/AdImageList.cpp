/*
 * Turns the reply of an ad host into ad records, stores their pictures in an INI store and steps
 * through the ads on a timer tick. Fetch runs the chain: the reply goes through DecodeList and
 * ParseList, DownloadImages stores each picture under its ad's key, and SaveList writes the list
 * only when the stored count equals the number of ads. A reply without ads leads to
 * LoadCachedList, which sends the saved text through the same ParseList. TAdRotation holds its own
 * list and asks a callback for each picture by key, so it touches neither network nor store.
 */
#include "services/AdImageList.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QUrlQuery>

#include "engine/base/AppInfo.h"
#include "engine/base/Gbk.h"
#include "services/DBIniFile.h"
#include "services/QmDown.h"
#include "services/QmHttp.h"

namespace {

    std::optional<QString> strictUtf8(const QByteArray& bytes)
    {
        // Stateless makes a sequence cut off at the end of the bytes an error instead of keeping
        // it for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder returns a lazy result; converting it to QString runs the decoding, so
        // hasError is only meaningful after this line.
        QString text = decoder(bytes);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        return text;
    }

    bool isAddress(const QString& image)
    {
        return image.startsWith(QLatin1StringView("http://")) || image.startsWith(QLatin1StringView("https://"));
    }

    QString imageFileNamePart(const QString& key)
    {
        // Without a separator both searches give -1, so mid(0) returns the whole key.
        const qsizetype cut = qMax(key.lastIndexOf(u'/'), key.lastIndexOf(u'\\'));
        return key.mid(cut + 1);
    }

} // namespace

const QString& TAdImageList::Section()
{
    static const QString s = QStringLiteral("ad");
    return s;
}

const QString& TAdImageList::CacheKey()
{
    static const QString s = QStringLiteral("ad.dat");
    return s;
}

QString TAdImageList::ListPath()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("softid"), QStringLiteral("90"));
    query.addQueryItem(QStringLiteral("ver"), AppInfo::versionText());
    return QStringLiteral("data/ad/softad.asp?") + query.toString(QUrl::FullyEncoded);
}

// Example: "é" encoded twice arrives as C3 83 C2 A9, decodes to the two characters U+00C3 U+00A9,
// goes back to the bytes C3 A9 and decodes again to "é".
QString TAdImageList::DecodeList(const QByteArray& body)
{
    const std::optional<QString> once = strictUtf8(body);
    if (!once) {
        return Gbk::decode(body);
    }
    // A twice-encoded text decodes to the characters of its UTF-8 bytes (read as Latin-1, or as GBK
    // by a Chinese system); those bytes decode again.
    bool wide = false;
    bool latin1 = true;
    for (const QChar c : *once) {
        wide = wide || c.unicode() > 0x7f;
        latin1 = latin1 && c.unicode() <= 0xff;
    }
    // Plain ASCII reads the same after any number of decodings, so the second round is skipped.
    if (!wide) {
        return *once;
    }
    QByteArray bytes;
    if (latin1) {
        bytes = once->toLatin1();
    } else {
        bool ok = false;
        bytes = Gbk::encode(*once, &ok);
        if (!ok) {
            return *once;
        }
    }
    // A text encoded only once usually fails here and stays as it is: "é" alone becomes the single
    // byte E9, which is not valid UTF-8.
    return strictUtf8(bytes).value_or(*once);
}

TArrImgAdRec TAdImageList::ParseList(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // A closing line break leaves an empty last piece that would count as a line below; for an
    // empty text this leaves no lines and so no ads.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    // The first line of a name counts, whatever the letter case.
    QHash<QString, QString> values;
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" (-1) and lines with an empty name (0); they still count in
        // lines.size().
        if (eq <= 0) {
            continue;
        }
        const QString name = line.left(eq).toLower();
        if (!values.contains(name)) {
            // Only the first "=" splits the line, so a link such as "x?a=1" keeps its own.
            values.insert(name, line.mid(eq + 1));
        }
    }
    TArrImgAdRec ads;
    // The line count limits the numbers looked up: 9 lines give 2, so an "ad3." entry would not be
    // read.
    const int count = int(lines.size() / 4);
    for (int n = 1; n <= count; ++n) {
        const QString prefix = QStringLiteral("ad%1.").arg(n);
        const QString image = values.value(prefix + QStringLiteral("image")).trimmed().toLower();
        if (image.isEmpty()) {
            continue;
        }
        TImgAdRec ad;
        ad.image = image;
        ad.key = isAddress(image) ? QStringLiteral("~ad%1.jpg").arg(n) : image;
        ad.text = values.value(prefix + QStringLiteral("text")).trimmed();
        ad.link = values.value(prefix + QStringLiteral("url")).trimmed();
        bool ok = false;
        const int stay = values.value(prefix + QStringLiteral("staytime")).trimmed().toInt(&ok);
        // A negative time would wrap when counted down, a huge one pin the ad.
        ad.stayTime = ok && stay >= TImgAdRec::MinStay && stay <= TImgAdRec::MaxStay ? stay : 2;
        ads.append(ad);
    }
    return ads;
}

QString TAdImageList::ListText(const TArrImgAdRec& ads)
{
    QString text;
    for (qsizetype i = 0; i < ads.size(); ++i) {
        const TImgAdRec& ad = ads[i];
        const qsizetype n = i + 1;
        // Ads are renumbered by position while the key keeps its old number: if only ad 2 had an
        // image, the line is "ad1.image=~ad2.jpg". Read back, that name is no address, so
        // ParseList uses it as image and key alike. Four lines per ad keep ParseList's count
        // right.
        text += QStringLiteral("ad%1.image=%2\r\n").arg(n).arg(imageFileNamePart(ad.key));
        // The text goes in last, so a "%1" inside it is not taken for a place marker.
        text += QStringLiteral("ad%1.text=%2\r\n").arg(n).arg(ad.text);
        text += QStringLiteral("ad%1.url=%2\r\n").arg(n).arg(ad.link);
        text += QStringLiteral("ad%1.staytime=%2\r\n").arg(n).arg(ad.stayTime);
    }
    return text;
}

TArrImgAdRec TAdImageList::LoadCachedList(const TDBIniFile& ini)
{
    return ParseList(ini.ReadString(Section(), CacheKey(), QString()));
}

bool TAdImageList::SaveList(const TArrImgAdRec& ads, TDBIniFile& ini)
{
    return ini.WriteString(Section(), CacheKey(), ListText(ads));
}

int TAdImageList::DownloadImages(const TArrImgAdRec& ads, TDBIniFile& ini)
{
    int stored = 0;
    for (const TImgAdRec& ad : ads) {
        if (!isAddress(ad.image)) {
            stored += LoadPicture(ini, Section(), ad.key) ? 1 : 0;
            continue;
        }
        QByteArray picture;
        if (TqmDownStream().Download(ad.image, picture) && SavePictureStream(ini, Section(), ad.key, picture)) {
            ++stored;
        }
    }
    return stored;
}

TArrImgAdRec TAdImageList::Fetch(const QString& address, TDBIniFile& ini)
{
    const TArrImgAdRec ads = ParseList(DecodeList(GetQmWebStr(address).body));
    if (ads.isEmpty()) {
        return LoadCachedList(ini);
    }
    // One missing picture leaves the old list text in place; the new ads are returned all the
    // same.
    if (DownloadImages(ads, ini) == ads.size()) {
        SaveList(ads, ini);
    }
    return ads;
}

void TAdRotation::SetList(const TArrImgAdRec& ads)
{
    // The index may lie beyond a shorter new list until Tick wraps it: index 4 with 3 new ads
    // gives (4 + 1) % 3 = 2.
    m_ads = ads;
}

const TArrImgAdRec& TAdRotation::List() const
{
    return m_ads;
}

std::optional<TAdRotation::Shown> TAdRotation::Tick(const PictureLoader& load)
{
    if (m_ads.isEmpty()) {
        return std::nullopt;
    }
    // With a stay time of 2 the counter goes 1, 0, -1, so the third tick switches. The starting
    // value 0 makes the very first tick switch.
    if (--m_secondsLeft >= 0) {
        return std::nullopt;
    }
    m_index = (m_index + 1) % int(m_ads.size());
    const TImgAdRec& ad = m_ads[m_index];
    // An empty loader is treated like a picture that is not there.
    std::optional<QByteArray> picture = load ? load(ad.key) : std::nullopt;
    // At most one ad is tried per tick, so a list without any loadable picture cannot loop here.
    if (!picture) {
        // The next tick moves on.
        m_secondsLeft = 0;
        return std::nullopt;
    }
    m_secondsLeft = ad.stayTime;
    return Shown{*picture, ad.text, ad.link};
}

int TAdRotation::Index() const
{
    return m_index;
}

int TAdRotation::SecondsLeft() const
{
    return m_secondsLeft;
}
