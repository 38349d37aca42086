#pragma once

// The check every piece of downloaded code passes before it is loaded or run: a detached Ed25519
// signature in the file's name + ".sig" (the 64 raw signature bytes) over the whole file, against the
// public key of the settings ([Security] CodeSignKey of "lantu.ini"). Without a key nothing passes.

#include <QByteArray>
#include <QString>

class TCodeSignature
{
public:
    TCodeSignature() = delete;

    struct Result
    {
        bool ok = false;
        // Why the code was refused, for the user.
        QString error;
    };

    // The file against its ".sig" file and the configured key.
    static Result VerifyFile(const QString& fileName);
    // The file against a signature file and a key (Base64 of the 32 raw key bytes or of its DER form).
    static Result VerifyFile(const QString& fileName, const QString& signatureFile, const QString& publicKey);
    static Result VerifyData(const QByteArray& data, const QByteArray& signature, const QString& publicKey);

    static QString SignatureFileOf(const QString& fileName);
};
