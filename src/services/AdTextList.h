#pragma once

// The message ticker of the main window's status bar: the messages of the maker's API host
// ("/cfg/msg?app=lantu", a JSON array of {"soft", "msg", "url", "hint"}) and the motion of the one
// line that scrolls them from right to left, a message at a time.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct TTextAdRec
{
    QString text;
    QString link;
    QString hint;
};
using TArrAdRec = QList<TTextAdRec>;

class TAdTextList
{
public:
    TAdTextList() = delete;

    // The message service of the API host: host + "/cfg/msg"; empty without a host.
    static QString HostUrl(const QString& apiHost);
    // The service's address + "?app=" + product; empty without the address.
    static QString MessageUrl(const QString& hostUrl, const QString& product);
    // The messages of a reply for the product: those whose "soft" is empty or the product (every
    // message when the product is empty). Nothing when the reply is no JSON array.
    static std::optional<TArrAdRec> ParseMessages(const QByteArray& body, const QString& product);
    // The fetch, for a background thread.
    static std::optional<TArrAdRec> Fetch(const QString& address, const QString& product);
    // A link is opened only when it has at least 9 characters (and is an http or https address).
    static bool IsLinkActive(const QString& link);
};

// Where the ticker's line is, in the coordinates of its panel. Every step moves it left; once it has
// left the panel it comes back from the right with the next message.
class TTickerMotion
{
public:
    // The width in pixels of a caption.
    using Measure = std::function<int(const QString& caption)>;

    void SetMessages(const TArrAdRec& messages);
    const TArrAdRec& Messages() const;
    void SetPanelWidth(int width);
    int PanelWidth() const;
    // Pixels per step; 3 unless set.
    void SetStepLen(int pixels);
    int StepLen() const;
    // The link before any message is shown.
    void SetLink(const QString& link);

    // The line at the right end of the panel.
    void Place();
    // One step; nothing while the mouse is over the line.
    void Tick(bool hover, const Measure& measure);

    int Left() const;
    int Width() const;
    int Index() const;
    const QString& Caption() const;
    const QString& Hint() const;
    const QString& Link() const;

private:
    TArrAdRec m_messages;
    int m_panelWidth = 0;
    int m_stepLen = 3;
    int m_left = 0;
    int m_width = 0;
    int m_index = -1;
    QString m_caption;
    QString m_hint;
    QString m_link;
};
