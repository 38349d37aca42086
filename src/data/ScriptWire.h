#pragma once

// What the program and its script process say to each other over their socket: frames of a 32-bit
// length and a QDataStream payload that begins with the kind. Besides the socket they share one page,
// in which the process shows the line it is on, so that the program can name it also after the
// process was killed or crashed.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LANTU_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LANTU_SANITIZED 1
#endif
#endif

namespace ScriptWire {

#ifdef LANTU_SANITIZED
    inline constexpr bool Sanitized = true;
#else
    // A sanitizer reserves terabytes of address space and keeps freed memory for a while.
    inline constexpr bool Sanitized = false;
#endif

    // The argument that makes a program start as a script process: its own executable, started by
    // itself, with its parent's process id after it.
    inline constexpr char ChildArgument[] = "--lantu-script-process";
    // The process's end of the socket and the shared page, as it finds them.
    inline constexpr int SocketFd = 3;
    inline constexpr int PageFd = 4;

    // A frame larger than this is a broken peer: the lines go in batches far below it.
    inline constexpr quint32 MaxFrameBytes = 64u << 20;
    // The lines of one batch: the process holds no more than this of the script at a time.
    inline constexpr qsizetype BatchBytes = 1 << 20;

    enum class Kind : quint8
    {
        // Program to process.
        Open = 1,
        Run,
        Commit,
        End,
        // Process to program.
        Opened = 101,
        Ran,
        Committed,
    };

    struct SharedPage
    {
        // The number (from 1) of the line being prepared or run; 0 before the first.
        std::atomic<quint32> line{0};
        // The most the engine held during the run above what it held when it began, as counted.
        std::atomic<qint64> enginePeak{0};
    };
    static_assert(std::atomic<quint32>::is_always_lock_free && std::atomic<qint64>::is_always_lock_free,
                  "shared between processes");

    inline QDataStream& setUp(QDataStream& stream)
    {
        stream.setVersion(QDataStream::Qt_6_0);
        return stream;
    }

    // A frame's bytes, length included, from its payload.
    inline QByteArray frame(const QByteArray& payload)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        setUp(out) << quint32(payload.size());
        return bytes + payload;
    }

    template <typename... Values> QByteArray message(Kind kind, const Values&... values)
    {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        setUp(out) << quint8(kind);
        (out << ... << values);
        return frame(payload);
    }

    // The length of the frame at the start of bytes when its header is there; -1 when not yet, and
    // -2 when it is beyond the bound.
    inline qint64 frameLength(const QByteArray& bytes)
    {
        if (bytes.size() < 4) {
            return -1;
        }
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 n = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
        return n > MaxFrameBytes ? -2 : qint64(n);
    }

} // namespace ScriptWire
