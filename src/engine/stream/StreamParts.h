#pragma once

// The parts of the context that the bet streams own: the undo ring of the current result list and
// the two global bet streams (current result "~CurTZ.tmp", removed bets "~FltTZ.tmp"). The engine
// installs the part when the context starts (InstallEngineParts); the streams themselves are made at
// the start of the main window (or by a test) and freed when it closes.

#include <memory>

#include "engine/base/AppContext.h"

class TChipStream;
class TUnDoList;

class TStreamParts : public ContextPart
{
public:
    TStreamParts();
    ~TStreamParts() override;

    TUnDoList& undoList() const;

    void createChipStreams(const AppContext& ctx);
    void freeChipStreams();
    // nullptr outside the time between create and free.
    TChipStream* currentResult() const;
    TChipStream* removedBets() const;

private:
    std::unique_ptr<TUnDoList> m_undoList;
    std::unique_ptr<TChipStream> m_currentResult;
    std::unique_ptr<TChipStream> m_removedBets;
};

// The stream part of the current context.
TStreamParts& StreamParts();
