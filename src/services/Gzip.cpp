#include "services/Gzip.h"

#include <zlib.h>

namespace {

    Gzip::Result inflateWith(const QByteArray& data, qint64 limit, int windowBits)
    {
        Gzip::Result result;
        if (data.isEmpty()) {
            return result;
        }
        z_stream zs = {};
        if (inflateInit2(&zs, windowBits) != Z_OK) {
            return result;
        }
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        zs.avail_in = uInt(data.size());
        QByteArray out;
        char buffer[16384];
        int rc = Z_OK;
        while (rc == Z_OK) {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof(buffer);
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                break;
            }
            const qsizetype produced = qsizetype(sizeof(buffer) - zs.avail_out);
            if (out.size() + produced > limit) {
                inflateEnd(&zs);
                result.status = Gzip::Status::TooLarge;
                return result;
            }
            out.append(buffer, produced);
            if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
                // The input ended before the stream did.
                rc = Z_DATA_ERROR;
            }
        }
        inflateEnd(&zs);
        if (rc == Z_STREAM_END) {
            result.status = Gzip::Status::Ok;
            result.data = std::move(out);
        }
        return result;
    }

} // namespace

namespace Gzip {

    QByteArray compress(const QByteArray& data)
    {
        z_stream zs = {};
        // 15 + 16: a gzip header and trailer around the deflate stream.
        if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            return QByteArray();
        }
        QByteArray out;
        out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        zs.avail_in = uInt(data.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = deflate(&zs, Z_FINISH);
        out.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);
        return rc == Z_STREAM_END ? out : QByteArray();
    }

    Result decompress(const QByteArray& data, qint64 limit)
    {
        // 15 + 32: gzip or zlib, found from the header.
        return inflateWith(data, limit, 15 + 32);
    }

    Result inflateRaw(const QByteArray& data, qint64 limit)
    {
        return inflateWith(data, limit, -15);
    }

} // namespace Gzip
