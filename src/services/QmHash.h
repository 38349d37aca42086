#pragma once

// Hashes and Base64 of texts, as the online services send them.

#include <QString>

// Lower-case hexadecimal SHA-1 (40 characters) and MD5 (32 characters) of the UTF-8 form of a text.
QString Sha1(const QString& text);
QString MD5(const QString& text);
// Standard Base64 of the UTF-8 form of a text, without line breaks.
QString base64(const QString& text);
// The same; the form the code-sharing query path is built with.
QString Base64New(const QString& text);
