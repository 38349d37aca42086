#include "services/Gzip.h"

#include <zlib.h>

namespace {

    bool isGzipStart(const unsigned char* p, uInt n)
    {
        return n >= 2 && p[0] == 0x1f && p[1] == 0x8b;
    }

    // A zlib header: deflate method, a window zlib knows, and the check bits right.
    bool isZlibStart(const unsigned char* p, uInt n)
    {
        return n >= 2 && (p[0] & 0x0f) == 8 && (p[0] >> 4) <= 7 && ((p[0] << 8) | p[1]) % 31 == 0;
    }

    // Inflates every member: a gzip body may be several members one after the other (as
    // concatenated files are), each decoded in turn. A body that ends before its stream does, or
    // holds damaged data after a header, is Broken; one that has no header of the format at all is
    // Invalid.
    Gzip::Result inflateWith(const QByteArray& data, qint64 limit, int windowBits)
    {
        Gzip::Result result;
        if (data.isEmpty()) {
            return result;
        }
        const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
        const bool raw = windowBits < 0;
        if (!raw && !isGzipStart(in, uInt(data.size())) && !isZlibStart(in, uInt(data.size()))) {
            return result;
        }
        z_stream zs = {};
        if (inflateInit2(&zs, windowBits) != Z_OK) {
            return result;
        }
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = uInt(data.size());
        QByteArray out;
        char buffer[16384];
        Gzip::Status status = Gzip::Status::Ok;
        for (;;) {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof(buffer);
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof(buffer) - zs.avail_out);
            if (out.size() + produced > limit) {
                status = Gzip::Status::TooLarge;
                break;
            }
            out.append(buffer, produced);
            if (rc == Z_STREAM_END) {
                // Another gzip member may follow; anything else after the stream is damage.
                if (zs.avail_in == 0) {
                    break;
                }
                if (raw || !isGzipStart(zs.next_in, zs.avail_in) || inflateReset(&zs) != Z_OK) {
                    status = Gzip::Status::Broken;
                    break;
                }
                continue;
            }
            if (rc != Z_OK || (produced == 0 && zs.avail_in == 0)) {
                // Damaged data, or the input ended before the stream did.
                status = raw && out.isEmpty() && rc != Z_OK ? Gzip::Status::Invalid : Gzip::Status::Broken;
                break;
            }
        }
        inflateEnd(&zs);
        result.status = status;
        if (status == Gzip::Status::Ok) {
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
