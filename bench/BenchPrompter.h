#pragma once

// A prompter for benchmarks: no windows, every question answered with No or OK.

#include "engine/base/Prompter.h"

class SilentPrompter : public Prompter
{
public:
    Button message(const Message& msg) override
    {
        return (msg.buttons & No) ? No : Ok;
    }
    FileAnswer chooseFiles(const FileRequest&) override
    {
        return {};
    }
    QString chooseFolder(const QString&, const QString&, QObject*) override
    {
        return {};
    }
    bool openUrl(const QUrl&) override
    {
        return false;
    }
};
