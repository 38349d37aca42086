#pragma once

// The image ads of the main window: the list the maker's data host gives ("ad1.image=...",
// "ad1.text=...", "ad1.url=...", "ad1.staytime=..." per ad), their pictures, and the last complete
// set kept in section "ad" of the user settings ("ad.dat" and one JPEG picture per ad), shown when
// the host cannot be reached. TAdRotation steps through the ads once a second.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TDBIniFile;

struct TImgAdRec
{
    // The picture's address (lower case), or the key of a picture already stored.
    QString image;
    // The key the picture is stored under in section "ad".
    QString key;
    // Shown as the hint.
    QString text;
    QString link;
    // Seconds the ad stays; 2 when the list gives no whole number or one outside MinStay..MaxStay.
    int stayTime = 2;
    static constexpr int MinStay = 0;
    static constexpr int MaxStay = 300;
};
using TArrImgAdRec = QList<TImgAdRec>;

class TAdImageList
{
public:
    TAdImageList() = delete;

    // Section "ad" of the user settings and its key of the last complete list.
    static const QString& Section();
    static const QString& CacheKey();
    // The list of this program on the data host: "data/ad/softad.asp?softid=90&ver=1.7".
    static QString ListPath();

    // The reply as text: from UTF-8 (from GBK when it is no UTF-8), and from UTF-8 once more when
    // the service encoded it twice, which shows as a text that decodes again without error.
    static QString DecodeList(const QByteArray& body);
    // The ads of a list: ad n for n from 1 to the number of lines divided by 4; an ad whose image is
    // empty is skipped, and the next keeps its own number in its key "~ad" + n + ".jpg".
    static TArrImgAdRec ParseList(const QString& text);
    // The list as "ad.dat" keeps it: the ads numbered from 1, with the keys in place of the images.
    static QString ListText(const TArrImgAdRec& ads);
    static TArrImgAdRec LoadCachedList(const TDBIniFile& ini);
    static bool SaveList(const TArrImgAdRec& ads, TDBIniFile& ini);
    // Stores the picture of every ad that has an address; an ad naming a stored key counts when
    // that picture is there. Returns how many ads have their picture stored.
    static int DownloadImages(const TArrImgAdRec& ads, TDBIniFile& ini);
    // The whole fetch, for a background thread: the list of the address with its pictures, kept as
    // the new cache when every picture was stored; the cached list when the address gives no ad.
    static TArrImgAdRec Fetch(const QString& address, TDBIniFile& ini);
};

// Which ad shows: every tick is one second; an ad of stay time s stays s + 1 ticks. An ad whose
// picture cannot be loaded is skipped at the next tick.
class TAdRotation
{
public:
    struct Shown
    {
        QByteArray picture;
        QString hint;
        QString link;
    };
    // The picture of a key, or nothing.
    using PictureLoader = std::function<std::optional<QByteArray>(const QString& key)>;

    // A new list replaces the old one; the place in it is kept.
    void SetList(const TArrImgAdRec& ads);
    const TArrImgAdRec& List() const;
    // One second: the ad to show now, when it changes.
    std::optional<Shown> Tick(const PictureLoader& load);

    int Index() const;
    int SecondsLeft() const;

private:
    TArrImgAdRec m_ads;
    int m_index = 0;
    int m_secondsLeft = 0;
};
