#pragma once

// gzip and deflate bodies of HTTP requests and replies (zlib).

#include <QByteArray>

namespace Gzip {

    // The bytes as one gzip member.
    QByteArray compress(const QByteArray& data);

    enum class Status
    {
        Ok,
        // Not data of the format: no header of it.
        Invalid,
        // Data of the format that is cut short or damaged.
        Broken,
        // Would inflate beyond the limit.
        TooLarge,
    };

    struct Result
    {
        Status status = Status::Invalid;
        QByteArray data;
    };

    // gzip (every member of it), or zlib-wrapped deflate, told apart by their headers.
    Result decompress(const QByteArray& data, qint64 limit);
    // Raw deflate, as some servers send for "deflate".
    Result inflateRaw(const QByteArray& data, qint64 limit);

} // namespace Gzip
