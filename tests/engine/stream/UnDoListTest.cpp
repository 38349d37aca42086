#include "engine/stream/UnDoList.h"

#include <QFile>
#include <QFileInfo>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"

#include <gtest/gtest.h>

namespace {

    // The current result holds one single bet per state, so each state can be recognised.
    class UnDoListTest : public ::testing::Test
    {
    protected:
        UnDoListTest()
        {
            StreamParts().createChipStreams(t.ctx());
        }

        void setState(int n)
        {
            TChipStream* s = CurrentResultStream();
            s->ClearBets();
            s->AddBet(state(n));
        }
        static QString state(int n)
        {
            QString text(14, u'3');
            text[n % 14] = u'1';
            text[(n / 14) % 14] = u'0';
            return text;
        }
        int currentState() const
        {
            QStringList lines;
            CurrentResultStream()->ToStrings(lines, false);
            for (int n = 0; n < 100; ++n) {
                if (lines == QStringList{state(n)}) {
                    return n;
                }
            }
            return -1;
        }
        // Backs up state n, then changes the list to state n + 1, as an operation does.
        void operation(TUnDoList& ring, int n)
        {
            ASSERT_TRUE(ring.Backup());
            setState(n + 1);
        }

        TestContext t;
    };

} // namespace

TEST_F(UnDoListTest, UndoAndRedoWalkTheSnapshots)
{
    TUnDoList& ring = UnDoList();
    setState(0);
    for (int n = 0; n < 3; ++n) {
        operation(ring, n);
    }
    ASSERT_EQ(currentState(), 3);

    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 2);
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 1);
    EXPECT_FALSE(ring.Undo());
    EXPECT_EQ(currentState(), 0);
    EXPECT_FALSE(ring.Undo()); // nothing before the first backup: nothing changes
    EXPECT_EQ(currentState(), 0);

    EXPECT_TRUE(ring.Redo());
    EXPECT_EQ(currentState(), 1);
    EXPECT_TRUE(ring.Redo());
    EXPECT_FALSE(ring.Redo());
    EXPECT_EQ(currentState(), 3); // back to the state before the first undo
    EXPECT_FALSE(ring.Redo());
    EXPECT_EQ(currentState(), 3);

    // A backup after undo steps drops the redo path.
    ring.Undo();
    operation(ring, 10);
    EXPECT_FALSE(ring.Redo());
    EXPECT_EQ(currentState(), 11);
}

TEST_F(UnDoListTest, TheRingOffersOneStepLessThanItsCapacity)
{
    struct Case
    {
        int capacity;
        int backups;
        int stepsOffered;
    };
    const Case cases[] = {{5, 7, 4}, {10, 12, 9}, {10, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        TUnDoList ring;
        ring.SetCapacity(c.capacity);
        EXPECT_EQ(ring.Files().size(), c.capacity);
        setState(0);
        for (int n = 0; n < c.backups; ++n) {
            operation(ring, n);
        }
        int steps = 0;
        while (ring.Undo()) {
            ++steps;
            EXPECT_EQ(currentState(), c.backups - steps);
        }
        ++steps; // the step that reported no further undo was still taken
        EXPECT_EQ(steps, c.stepsOffered);
        EXPECT_EQ(currentState(), c.backups - c.stepsOffered);
        EXPECT_FALSE(ring.Undo());
        EXPECT_EQ(currentState(), c.backups - c.stepsOffered);
    }
}

// The snapshots sit in the slots of the old size: an undo under a new size would bring back
// another list, so the ring starts anew; the same size keeps its steps.
TEST_F(UnDoListTest, ANewCapacityStartsTheRingAnew)
{
    TUnDoList& ring = UnDoList();
    setState(0);
    for (int n = 0; n < 6; ++n) {
        operation(ring, n);
    }
    ring.SetCapacity(ring.Capacity());
    EXPECT_EQ(ring.Top(), 6);
    ring.SetCapacity(3);
    EXPECT_EQ(ring.Capacity(), 3);
    EXPECT_EQ(ring.Top(), 0);
    EXPECT_FALSE(ring.Undo());
    EXPECT_FALSE(ring.Redo());
    EXPECT_EQ(currentState(), 6);
    // The smaller ring works from here on.
    operation(ring, 6);
    operation(ring, 7);
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 7);
    EXPECT_FALSE(ring.Undo());
    EXPECT_EQ(currentState(), 6);
}

TEST_F(UnDoListTest, DisabledRingTouchesNothing)
{
    TUnDoList& ring = UnDoList();
    ring.SetEnabled(false);
    setState(4);
    EXPECT_FALSE(ring.Backup());
    EXPECT_FALSE(ring.Undo());
    EXPECT_FALSE(ring.Redo());
    EXPECT_EQ(currentState(), 4);
    for (const QString& f : ring.Files()) {
        EXPECT_EQ(QFileInfo(f).size(), 0) << f.toStdString();
    }
}

TEST_F(UnDoListTest, ASnapshotOverALargerOneIsExactlyTheNewList)
{
    TUnDoList ring;
    ring.SetCapacity(2);
    CurrentResultStream()->AddBet(u"(013)(013)(013)(013)(013)(013)33333333");
    ASSERT_TRUE(CurrentResultStream()->ExpandCompounds()); // 729 bets
    operation(ring, 0);
    operation(ring, 1);
    operation(ring, 2); // over the first snapshot, the 729 bets
    ring.Undo();        // one step: the only one a ring of two offers
    EXPECT_EQ(currentState(), 2);
    ASSERT_TRUE(ring.Flush());
    EXPECT_EQ(QFileInfo(ring.Files().at(0)).size(), 32 + 14);
}

// The newest snapshot comes back from memory and the older ones from their files: both give the
// list back byte for byte, header included, and the file holds the same bytes as memory.
TEST_F(UnDoListTest, SnapshotsComeBackByteForByteFromMemoryAndFromFile)
{
    struct Case
    {
        QString text;
        int bets;
    };
    const Case cases[] = {
        {QString(), 0},                                                  // an empty list
        {QStringLiteral("31031031031031"), 1},                           // one single
        {QStringLiteral("(013)(013)(013)(013)(013)(013)33333333"), 729}, // one compound record
    };
    for (const auto& [text, bets] : cases) {
        SCOPED_TRACE(text.toStdString());
        TChipStream* s = CurrentResultStream();
        s->ClearBets();
        if (!text.isEmpty()) {
            s->AddBet(text);
        }
        TUnDoList ring;
        ASSERT_TRUE(ring.Backup());
        s->WriteHeader();
        const QByteArray first = s->Bytes();
        // The list is changed in place after the backup: the snapshot keeps the state before.
        ASSERT_TRUE(s->ExpandCompounds());
        s->AddBet(state(7));
        s->WriteHeader();
        const QByteArray second = s->Bytes();
        ASSERT_TRUE(ring.Backup());
        setState(8);

        ring.Undo(); // from memory
        EXPECT_EQ(s->Bytes(), second);
        ring.Undo(); // from its file
        EXPECT_EQ(s->Bytes(), first);
        EXPECT_EQ(s->TotalBets(), bets);
        ring.Redo(); // memory again
        EXPECT_EQ(s->Bytes(), second);

        ASSERT_TRUE(ring.Flush());
        QFile file(ring.Files().at(0));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), first);
    }
}

// Backups faster than their files are written keep every step: each file is written in the order
// of the backups, and undo reads the right one.
TEST_F(UnDoListTest, BackupsInQuickSuccessionKeepEveryStep)
{
    TUnDoList ring;
    ring.SetCapacity(4);
    TChipStream* s = CurrentResultStream();
    s->ClearBets();
    s->AddBet(u"(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)3333");
    ASSERT_TRUE(s->ExpandCompounds()); // 59049 bets, 800 KB a snapshot
    s->WriteHeader();
    const QByteArray large = s->Bytes();
    operation(ring, 0); // the large list, then state 1
    for (int n = 1; n < 6; ++n) {
        operation(ring, n); // wraps round the four slots
    }
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 5);
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 4);
    EXPECT_FALSE(ring.Undo());
    EXPECT_EQ(currentState(), 3);
    EXPECT_TRUE(ring.Flush());

    TUnDoList second;
    second.SetCapacity(3);
    s->LoadBytes(large);
    operation(second, 0);
    operation(second, 1);
    EXPECT_TRUE(second.Undo());
    EXPECT_FALSE(second.Undo());
    EXPECT_EQ(s->Bytes(), large);
}

// A ring that goes away with its last snapshot still being written stops the write at once.
TEST_F(UnDoListTest, ARingGoingAwayLeavesNoHalfWrittenFile)
{
    TChipStream* s = CurrentResultStream();
    s->ClearBets();
    s->AddBet(u"(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)33");
    ASSERT_TRUE(s->ExpandCompounds());
    QString file;
    {
        TUnDoList ring;
        file = ring.Files().at(0);
        ASSERT_TRUE(ring.Backup());
    }
    const qint64 size = QFileInfo(file).size();
    EXPECT_TRUE(size == 0 || size == s->Size()) << size;
}

// Under a write hold the snapshots wait in memory; whatever needs their files lets the writes go
// (an undo to an older snapshot, a backup that finds two writes still to do, Flush, the hold's
// end), so nothing waits for ever and every step comes back.
TEST_F(UnDoListTest, HeldWritesWaitInMemoryUntilSomethingNeedsThem)
{
    TUnDoList ring;
    ring.SetCapacity(5);
    const auto written = [](const TUnDoList& r, int slot) {
        return QFileInfo(r.Files().at(slot)).size() > 0;
    };
    setState(0);
    operation(ring, 0);
    operation(ring, 1);
    ASSERT_TRUE(ring.Flush());
    {
        const TUnDoList::WriteHold hold(ring);
        operation(ring, 2);
        EXPECT_FALSE(written(ring, 2));
        EXPECT_TRUE(ring.Undo()); // from memory
        EXPECT_EQ(currentState(), 2);
        EXPECT_TRUE(ring.Undo()); // from the file written before the hold
        EXPECT_EQ(currentState(), 1);
        EXPECT_TRUE(ring.Redo()); // from the file held until now
        EXPECT_EQ(currentState(), 2);
    }
    EXPECT_TRUE(ring.Flush());
    {
        const TUnDoList::WriteHold hold(ring);
        for (int n = 10; n < 13; ++n) {
            operation(ring, n); // the third finds two writes still to do
        }
    }
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 12);
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(currentState(), 11);

    TUnDoList other;
    setState(5);
    {
        const TUnDoList::WriteHold outer(other);
        {
            const TUnDoList::WriteHold inner(other);
            operation(other, 5);
        }
        EXPECT_FALSE(written(other, 0)); // the outer hold still holds it
        EXPECT_TRUE(other.Flush());
        EXPECT_TRUE(written(other, 0));
        operation(other, 6);
    }
    EXPECT_TRUE(other.Flush());
    EXPECT_TRUE(written(other, 1));
    EXPECT_TRUE(other.Undo());
    EXPECT_EQ(currentState(), 6);
    EXPECT_FALSE(other.Undo());
    EXPECT_EQ(currentState(), 5);
}
