#pragma once

// The program's locks between processes: the system's lock (flock) on a file. A lock is held while,
// and only while, a live process holds the system's lock on the file its name leads to; a program
// that ends, however it ends, lets go of it. What the file says (the holder's process id, program
// and computer) only names the holder in messages: it is never judged, so a file that a killed
// program left, one copied from another machine or one naming a process that is alive again
// (another program, or this one in a process-id namespace) is simply taken.
//
// Only a regular file with a single name, opened without following links and without blocking, can
// be a lock. Anything else in its place (a link, a pipe, a device, an empty folder, a second name of
// another file) is removed, only its name: what a link or a second name leads to stays as it is. The
// remover holds the system's lock on the folder meanwhile, which every taker takes before it
// removes anything, and removes only what it saw there. A folder with files in it is named, never
// emptied. A taker that got the lock checks that the name still leads to the file it locked (the
// holder before it removes the file on its way out) and tries again otherwise, so two takers never
// hold one lock.

#include <QString>

#include <chrono>

class TLockFile
{
public:
    enum class Result
    {
        Held,
        // A live program holds it.
        Busy,
        // The lock file cannot be made, or something that cannot be cleared stands in its place.
        Failed,
    };

    // How long a start waits for a lock another program holds before it says which file blocks it.
    static constexpr std::chrono::milliseconds StartWait{5000};

    explicit TLockFile(const QString& fileName);
    // Lets go of the lock.
    ~TLockFile();
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    const QString& fileName() const;
    bool isHeld() const;

    // Takes the lock, waiting at most `wait` for a live holder. Busy with the holder named in error
    // when it held the lock all that time; Failed with the reason, naming the file. A lock that was
    // refused after a wait is not waited for again (only tried) until it has been taken once. While
    // the program starts, a request to go ends the wait.
    Result take(std::chrono::milliseconds wait, QString* error = nullptr);
    // Removes the file (still the lock's) and lets go of the lock.
    void release();

    // The player's words for a lock that another program holds; holder as holderOf gives it.
    static QString busyText(const QString& fileName, const QString& holder = QString());

private:
    QString m_fileName;
    // The lock file and its folder while the lock is held.
    int m_fd = -1;
    int m_folder = -1;
};
