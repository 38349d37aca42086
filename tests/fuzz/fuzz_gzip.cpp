// gzip, zlib and raw deflate bodies, and the HTTP layer's decoding of them.

#include "FuzzContext.h"
#include "engine/base/AppContext.h"
#include "services/Gzip.h"
#include "services/HttpClient.h"
#include "services/ServicesStartup.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    // Needs the context that init creates.
    InstallServicesParts(AppContext::current());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr qint64 Limit = 1 << 20;
    const Gzip::Result gz = Gzip::decompress(bytes, Limit);
    // A body that breaks off midway must not pass on the part already inflated.
    if (gz.status != Gzip::Status::Ok && !gz.data.isEmpty()) {
        fuzz::fail("a failed inflate handed out data");
    }
    // Arbitrary bytes are rarely valid here, so these calls check no result, only that they
    // survive.
    Gzip::inflateRaw(bytes, Limit);
    THttpClient::Gunzip(bytes);
    THttpReply reply;
    reply.body = bytes;
    // Declares the body as deflate, so DecodeBody has to treat the raw input as a compressed
    // reply.
    reply.headers.append({QByteArray("Content-Encoding"), QByteArray("deflate")});
    THttpClient::DecodeBody(reply);

    // What is compressed comes back whole, also as two members one after the other.
    const QByteArray packed = Gzip::compress(bytes);
    const Gzip::Result back = Gzip::decompress(packed, Limit);
    if (back.status != Gzip::Status::Ok || back.data != bytes) {
        fuzz::fail("a compressed body does not inflate to itself");
    }
    // The joined text is twice as long, so the limit is doubled with it.
    const Gzip::Result twice = Gzip::decompress(packed + packed, 2 * Limit);
    if (twice.status != Gzip::Status::Ok || twice.data != bytes + bytes) {
        fuzz::fail("two members do not inflate to both");
    }
    // The missing last byte belongs to the trailer: all the data is there, yet the member must not
    // count as whole. The size test keeps the shortened body from being empty.
    if (packed.size() > 1 && Gzip::decompress(packed.left(packed.size() - 1), Limit).status == Gzip::Status::Ok) {
        fuzz::fail("a member cut short inflates as whole");
    }
    return 0;
}
