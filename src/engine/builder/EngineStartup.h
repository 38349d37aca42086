#pragma once

// The engine's part of the start-up (engine/base/Startup.h). The engine's folders own the parts of
// the context they install: the undo ring and the bet streams (engine/stream/StreamParts.h), the
// filter list and the plug-in loader's list (engine/filter/FilterParts.h), the slip printer, and the
// bet builder (below).

#include <memory>

#include "engine/base/AppContext.h"

class TChip;
class TStartupRoutine;

// The main window's bet builder: made at start-up with the bet streams and freed when the window
// closes.
class TBuilderParts : public ContextPart
{
public:
    TBuilderParts();
    ~TBuilderParts() override;

    void createBetBuilder();
    void freeBetBuilder();
    // nullptr outside the time between create and free.
    TChip* betBuilder() const;

private:
    std::unique_ptr<TChip> m_betBuilder;
};

// The builder part of the current context.
TBuilderParts& BuilderParts();

// Installs the parts of the engine's folders in ctx, those it does not have yet. The first step of
// the start does it; a context made without the start-up routine (a test's, a benchmark's) calls it
// itself.
void InstallEngineParts(AppContext& ctx);

// The engine's parts, the report of the shipped files, the undo ring from "chkReDo" and
// "edtRedoTimes" of [SYSTEM], the two global bet streams and the bet builder.
void AddEngineStartupSteps(TStartupRoutine& startup);
