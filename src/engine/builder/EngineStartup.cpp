/*
 * Installs the engine's parts in the application context and registers the startup steps that set
 * them up. The part held in TBuilderParts owns the bet builder, which BetBuilder() hands out. The
 * undo and bet object steps use their parts without a null check, so InstallEngineParts has to run
 * before them.
 */
#include "engine/builder/EngineStartup.h"

#include "engine/base/ExtIniFile.h"
#include "engine/base/ShippedFiles.h"
#include "engine/base/Startup.h"
#include "engine/builder/Chip.h"
#include "engine/filter/FilterParts.h"
#include "engine/stream/SlipPrinter.h"
#include "engine/stream/StreamParts.h"
#include "engine/stream/UnDoList.h"

TBuilderParts::TBuilderParts() = default;

TBuilderParts::~TBuilderParts() = default;

// A second call keeps the existing builder, so pointers already handed out stay valid.
void TBuilderParts::createBetBuilder()
{
    if (!m_betBuilder) {
        m_betBuilder = std::make_unique<TChip>();
    }
}

// Pointers obtained earlier dangle after this; betBuilder() returns null until createBetBuilder
// runs again.
void TBuilderParts::freeBetBuilder()
{
    m_betBuilder.reset();
}

TChip* TBuilderParts::betBuilder() const
{
    return m_betBuilder.get();
}

TBuilderParts& BuilderParts()
{
    auto* parts = AppContext::current().part<TBuilderParts>();
    // The assertion is compiled out of builds without debug checks, so callers must come after the
    // installation.
    Q_ASSERT_X(parts, "BuilderParts", "the engine's parts are installed when the context starts");
    return *parts;
}

TChip* BetBuilder()
{
    return BuilderParts().betBuilder();
}

// Parts already present are kept, so calling it again adds nothing.
void InstallEngineParts(AppContext& ctx)
{
    // In the order of the folders, so that they go in the reverse order.
    if (!ctx.part<TStreamParts>()) {
        ctx.addPart(std::make_unique<TStreamParts>());
    }
    // Looked up by the base type: a slip printer already installed takes precedence over the file
    // printer.
    if (!ctx.part<TSlipPrinter>()) {
        ctx.addPart(std::make_unique<TFileSlipPrinter>());
    }
    if (!ctx.part<TFilterParts>()) {
        ctx.addPart(std::make_unique<TFilterParts>());
    }
    if (!ctx.part<TBuilderParts>()) {
        ctx.addPart(std::make_unique<TBuilderParts>());
    }
}

void AddEngineStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::ProgramStore, QStringLiteral("engine parts"), [](AppContext& ctx, QString*) {
        InstallEngineParts(ctx);
        return true;
    });
    // The shipped files were installed when the context was made, before the logs were open.
    startup.add(StartupStage::AfterCreate, QStringLiteral("shipped files"), [](AppContext& ctx, QString*) {
        ShippedFiles::report(ctx.shippedFiles());
        return true;
    });
    startup.add(StartupStage::UndoRing, QStringLiteral("undo ring"), [](AppContext& ctx, QString*) {
        const QString section = QStringLiteral("SYSTEM");
        TUnDoList& ring = ctx.part<TStreamParts>()->undoList();
        // Without stored settings the ring is enabled with a capacity of 5.
        ring.SetEnabled(ctx.mainIni().ReadBool(section, QStringLiteral("chkReDo"), true));
        ring.SetCapacity(ctx.mainIni().ReadInteger(section, QStringLiteral("edtRedoTimes"), 5));
        return true;
    });
    startup.add(StartupStage::BetObjects, QStringLiteral("bet streams and builder"), [](AppContext& ctx, QString*) {
        ctx.part<TStreamParts>()->createChipStreams(ctx);
        ctx.part<TBuilderParts>()->createBetBuilder();
        return true;
    });
}
