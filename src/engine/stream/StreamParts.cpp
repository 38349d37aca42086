/*
 * Owns the undo ring and the two bet streams of a context and offers shortcuts to them. The ring
 * lives as long as the part, while the streams exist only between createChipStreams and
 * freeChipStreams. The free functions look the part up on each call, so they follow the current
 * context.
 */
#include "engine/stream/StreamParts.h"

#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"

TStreamParts::TStreamParts()
    : m_undoList(std::make_unique<TUnDoList>())
{
}

TStreamParts::~TStreamParts()
{
    // The streams go before the undo ring, as their snapshots may still be written.
    freeChipStreams();
}

TUnDoList& TStreamParts::undoList() const
{
    return *m_undoList;
}

void TStreamParts::createChipStreams(const AppContext& ctx)
{
    // A stream that exists is kept, so a repeated call leaves its bets and pointers to it intact.
    if (!m_currentResult) {
        m_currentResult = std::make_unique<TChipStream>(ctx.workFile(QStringLiteral("~CurTZ.tmp")));
    }
    if (!m_removedBets) {
        m_removedBets = std::make_unique<TChipStream>(ctx.workFile(QStringLiteral("~FltTZ.tmp")));
    }
}

void TStreamParts::freeChipStreams()
{
    // Pointers handed out by currentResult and removedBets dangle from here on.
    m_removedBets.reset();
    m_currentResult.reset();
}

TChipStream* TStreamParts::currentResult() const
{
    return m_currentResult.get();
}

TChipStream* TStreamParts::removedBets() const
{
    return m_removedBets.get();
}

TStreamParts& StreamParts()
{
    auto* parts = AppContext::current().part<TStreamParts>();
    Q_ASSERT_X(parts, "StreamParts", "the engine's parts are installed when the context starts");
    return *parts;
}

TUnDoList& UnDoList()
{
    return StreamParts().undoList();
}

TChipStream* CurrentResultStream()
{
    return StreamParts().currentResult();
}

TChipStream* RemovedBetsStream()
{
    return StreamParts().removedBets();
}
