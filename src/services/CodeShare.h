#pragma once

// The maker's code-sharing service: bet lists kept online under a mobile number and an optional
// password. Lists travel as a 7z archive of one text entry; requests go to the API host
// ([Server] ApiHost of "lantu.ini"). The mobile number and the password are sent only in the
// request (Base64 and percent-encoded in the path, or as form fields), only over https (or http to
// this machine), and never logged.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/stream/ChipStreamBase.h"
#include "services/HttpClient.h"

// A downloaded list: its lines and the item of the query it came from.
class TShareCode
{
public:
    QStringList& Codes()
    {
        return m_codes;
    }
    const QStringList& Codes() const
    {
        return m_codes;
    }
    const QJsonObject& Meta() const
    {
        return m_meta;
    }
    void SetMeta(const QJsonObject& item)
    {
        m_meta = item;
    }
    void Clear()
    {
        m_codes.clear();
        m_meta = QJsonObject();
    }

private:
    QStringList m_codes;
    QJsonObject m_meta;
};

// The text fields of an upload, as the window collects them.
struct TCodeShareUpload
{
    QString lot;
    QString mobile;
    QString key;
    QString issue;
    QString note;
    qint64 count = 0;
    qint64 money = 0;
    QJsonObject ext;
};

class TCodeShare
{
public:
    TCodeShare() = delete;

    // A list's text may not grow beyond this when it is read or extracted: the whole 14-match
    // space written one bet a line fits with room to spare.
    static constexpr qint64 MaxCodeBytes = qint64(128) << 20;
    // A downloaded list may hold at most every single bet of the game, one a line; counted before
    // the text is split, so a list of line breaks cannot fill the memory.
    static constexpr qint64 MaxCodeLines = TChipStreamBase::AllSingles;

    // True when the API host is set and may carry the mobile number and the password: https, or http
    // to this machine. Otherwise the user is told why (a host that is not set, as every online
    // feature says it; one that is not https, with its address) and nothing is sent.
    static bool CheckService();
    static QString InsecureHostText(const QString& host);

    // The code-file text that stands for the current result list.
    static const QString& CurrentCodesMark();

    // The paths of the service; every part taken from the user or a reply is percent-encoded.
    static QString UploadPath(const QString& clientId);
    // "/code/q/" + Base64 of mobile + "," + password.
    static QString QueryPath(const QString& mobile, const QString& password);
    // "/code/i/" + id, then "/" + password when there is one.
    static QString DownloadPath(const QString& id, const QString& password);

    // mobile + "_" + lot + "_" + issue + ".txt", or the chosen file's path when one was chosen (a
    // code file that is empty or the current-codes mark chooses none).
    static QString EntryName(const QString& mobile, const QString& lot, const QString& issue, const QString& codeFile);
    // The part after the last "/" or "\".
    static QString FileNamePart(const QString& path);
    // The file-name part of the entry name with its extension changed to ".7z".
    static QString ArchiveFileName(const QString& entryName);
    // The file name the save dialog proposes for a list: the file-name part of the item's name with
    // the extension ".txt"; "号码.txt" when the name has none.
    static QString SaveFileName(const QString& metaFileName);

    // Every line of the text followed by CR LF (lines end at CR, LF or CR LF).
    static QByteArray CodeLines(const QByteArray& text);
    // A 7z archive (compression level 5) of one entry: the file-name part of the entry name, the
    // content, archive attribute, created and modified at the time given. False with the reason.
    static bool BuildArchive(const QString& entryName,
                             const QByteArray& content,
                             const QDateTime& time,
                             QByteArray& archive,
                             QString* error = nullptr);

    enum class ExtractResult
    {
        Ok,
        // Not a 7z archive, or damaged.
        Damaged,
        // No entry that is not a folder.
        Empty,
        // The entry is larger than the cap.
        TooLarge,
    };
    // The content of the first entry of a 7z archive that is not a folder.
    static ExtractResult
    ExtractFirstFile(const QByteArray& archive, QByteArray& content, qint64 maxBytes = MaxCodeBytes);

    // Lower-case hexadecimal SHA-1 of the bytes.
    static QString HashStream(const QByteArray& bytes);

    // The upload form in the service's order: lot, mobile, key, issue, note, count, money, ext,
    // hash, file.
    static QList<TFormField>
    UploadFields(const TCodeShareUpload& upload, const QString& entryName, const QByteArray& archive);

    struct UploadReply
    {
        enum class Kind
        {
            // No reply, or no JSON object: nothing to show.
            None,
            // "error": its "message" is in text.
            Error,
            // "result" = "ok".
            Ok,
            // Any other "result": its text.
            Other,
        };
        Kind kind = Kind::None;
        QString text;
        // None because the server did not answer in time.
        bool timedOut = false;
    };
    static UploadReply ParseUploadReply(const QByteArray& body);
    // Posts the form to the upload address of the API host; None when no host is configured.
    static UploadReply Upload(const TCodeShareUpload& upload, const QString& entryName, const QByteArray& archive);

    enum class QueryResult
    {
        Ok,
        // No JSON object came back.
        Failed,
        // The object has no "result", or a null one.
        NotFound,
    };
    static QueryResult ParseQueryReply(const QByteArray& body, QJsonArray& items);
    static QueryResult Query(const QString& mobile, const QString& password, QJsonArray& items);
    // Removes the items whose "meta"."lot" is not the lottery.
    static void DropOtherLotteries(QJsonArray& items, const QString& lot);

    enum class DownloadResult
    {
        Ok,
        // Nothing came back, or no archive.
        Failed,
        // The archive holds no file.
        Empty,
        // More than MaxCodeBytes or MaxCodeLines.
        TooLarge,
    };
    // Fetches the item's archive and puts the lines of its first file into the holder with the item
    // as its meta.
    static DownloadResult Download(const QJsonObject& item, const QString& password, TShareCode& code);

    // A JSON value as the text a grid or a path shows: whole numbers without a fraction or an
    // exponent, strings as they are, anything else empty.
    static QString JsonText(const QJsonValue& value);
    // The mobile history with the number added as a string when it is not in it yet (older entries
    // written as numbers count as their text). True when it was added.
    static bool AddMobile(QJsonArray& history, const QString& mobile);

    // Writes the lines in GBK, each followed by CR LF, replacing the file whole.
    static bool SaveCodes(const QString& fileName, const QStringList& lines, QString* error = nullptr);
    // The lines of a chosen code file, each followed by CR LF; false with the reason.
    static bool ReadCodeFile(const QString& fileName, QByteArray& content, QString* error = nullptr);
};
