#pragma once

// A bet builder over a context of its own, with the global streams made and odds that a test puts in.

#include <map>
#include <memory>

#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Progress.h"
#include "engine/builder/Chip.h"
#include "engine/model/OddsProvider.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "engine/stream/StreamParts.h"

#include <gtest/gtest.h>

namespace chiptest {

    class FakeOdds : public TOddsProvider
    {
    public:
        TIssueOdds GetIssueOdds(const QString& issue) const override
        {
            ++asked;
            const auto it = odds.find(issue);
            return it == odds.end() ? TIssueOdds{} : it->second;
        }

        std::map<QString, TIssueOdds> odds;
        mutable int asked = 0;
    };

    // An odds text of 14 matches, each "3 odds#1 odds#0 odds#", and its table.
    inline TIssueOdds oddsOf(const QString& text, const TOddsTable& table)
    {
        TIssueOdds o;
        o.Text = text;
        o.Table = table;
        o.Empty = TOddsMath::IsEmpty(table);
        return o;
    }

    // The bet entry of a compact bet text: its matches selected, the others not.
    inline BetEntryState entryOf(const QString& compact, const QString& issue = QString())
    {
        BetEntryState e;
        e.chipText = compact;
        const TBinChipF m = masks(compact);
        e.selMask.clear();
        e.selCount = 0;
        for (const uint8_t b : m) {
            e.selMask += b != 0 ? u'Y' : u'n';
            e.selCount += b != 0 ? 1 : 0;
        }
        e.unselCount = 14 - e.selCount;
        e.issue = issue;
        return e;
    }

    class ChipFixture : public ::testing::Test
    {
    protected:
        ChipFixture()
        {
            StopFlag().store(false);
            StreamParts().createChipStreams(t.ctx());
            odds = &t.ctx().addPart(std::make_unique<FakeOdds>());
            chip = std::make_unique<TChip>();
        }
        ~ChipFixture() override
        {
            StopFlag().store(false);
        }

        // A run of the mode over a compact compound, with the bet entry of that compound.
        int64_t run(const QString& mode, const QString& compact, const QString& settings = QString())
        {
            return runWith(mode, compact, settings, entryOf(compact, QStringLiteral("2024001")));
        }
        int64_t runWith(const QString& mode, const QString& compact, const QString& settings, const BetEntryState& e)
        {
            chip->Clear();
            chip->Compound = TAChipFuncBase::CompactToCommaText(compact);
            chip->BetMode = mode;
            chip->BetSettings = settings;
            return chip->Execute(e);
        }

        TChipStream& result()
        {
            return *CurrentResultStream();
        }
        TArrBinChipF records()
        {
            return result().ReadAll();
        }
        // Puts a list in place that a failing run must leave alone.
        QByteArray seedList()
        {
            result().ClearBets();
            result().AddBet(u"3(01)333333333333");
            result().AddBet(u"11111111111111");
            return bytesOf(result());
        }

        TestContext t;
        FakeOdds* odds = nullptr;
        std::unique_ptr<TChip> chip;
    };

} // namespace chiptest
