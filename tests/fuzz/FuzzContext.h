#pragma once

// What every fuzz target shares: one application context on a temporary program folder for the
// whole run, a prompter that answers every question with No, and a scratch file for the input.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

    // Creates the context once; call from LLVMFuzzerInitialize.
    void init(int* argc, char*** argv);
    // A path inside the temporary program folder.
    QString path(const QString& relative);
    // Writes the input to the file (replacing it) and returns its path.
    QString putFile(const QString& relative, const uint8_t* data, size_t size);
    // Stops the run with a message: a finding that no sanitizer sees.
    [[noreturn]] void fail(const char* what, const QString& detail = QString());

} // namespace fuzz
