#pragma once

// Makes sure a support file of the program exists, fetching it from the maker's server when it does
// not. Support files are code, so what comes down is used only when its detached signature (the
// address + ".sig") passes the code-signature check; an archive is checked before it is unpacked.

#include <QString>

#include <functional>

// Fetches an address into a file, showing and reporting as the caller chooses; true when saved.
using TDownloadRoutine = std::function<bool(const QString& address, const QString& target)>;

// True when the file exists or was fetched, checked and put in place. With a question, the user is
// asked first and "No" gives false. With archive set, the address is an archive that is unpacked
// into the program folder. Failures after the download are shown as warnings.
bool EnsureDownloaded(const QString& file,
                      const QString& question,
                      const QString& address,
                      bool archive,
                      const TDownloadRoutine& download);

// The address of the detached signature of an address: ".sig" appended to its path.
QString SignatureAddressOf(const QString& address);
