#pragma once

// Taking the program's lock files (QLockFile). A live owner holds the system's lock on its file and
// writes its process id into it right after making it; a program killed in between, or a power cut
// then, leaves a file that names no program, which QLockFile never judges stale. Such a file (empty
// or not starting with a process id, and not locked by the system), and anything that is no file in
// its place (a link, an empty folder), is taken over once it has stood so for a short grace time. A
// lock a live program holds is waited for only as long as the caller says, and not once the program
// is asked to quit.

#include <QString>

#include <chrono>

class QLockFile;

namespace LockFiles {

    enum class Result
    {
        Held,
        // A live program holds it (or the program is asked to quit while it waits).
        Busy,
        // The lock file cannot be made, or a folder with files stands in its place.
        Failed,
    };

    // How long a lock file may name no program before it counts as left behind: a live owner
    // names itself within a moment of making the file.
    constexpr std::chrono::milliseconds Grace{2000};
    // How long a start waits for a lock another program holds before it says which file blocks it.
    constexpr std::chrono::milliseconds StartWait{5000};

    // Takes the lock, waiting at most `wait` for a live owner (and up to the grace for a file that
    // names no program). Failed with the reason, naming the file, in error.
    Result take(QLockFile& lock, std::chrono::milliseconds wait, QString* error = nullptr);

    // The player's words for a lock that another program held for all of the wait.
    QString busyText(const QString& fileName);

} // namespace LockFiles
