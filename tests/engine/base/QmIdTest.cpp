/*
 * Checks the form and uniqueness of generated ids, the machine number worked out from a computer
 * name, and the life of scratch files. An id is read by position: 8 hex digits of seconds, 6 of
 * the machine part, 4 that stay the same on one thread and 6 of a counter. Scratch files belong to
 * the running TestContext, so their test looks at them inside its scope and again after it.
 */
#include "engine/base/QmId.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <mutex>
#include <thread>
#include <vector>

#include "TestContext.h"
#include "engine/base/QmTempFile.h"

#include <gtest/gtest.h>

TEST(QmId, IdsHaveTheirFormAndNeverRepeat)
{
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{24}$"));
    const QString machine = QStringLiteral("%1").arg(MachinePart(), 6, 16, QLatin1Char('0'));
    QSet<QString> seen;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const QString id = GenId();
                // The lock guards only the set; GenId runs outside it, so the four threads really
                // compete for ids.
                std::lock_guard guard(lock);
                seen.insert(id);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // 4 threads of 2000 ids each; a repeated id would leave the set smaller.
    EXPECT_EQ(seen.size(), 8000);
    const QString id = GenId();
    ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(id.mid(8, 6), machine);
    const qint64 seconds = id.left(8).toLongLong(nullptr, 16);
    EXPECT_LE(std::abs(seconds - QDateTime::currentSecsSinceEpoch()), 2);

    // Two ids of one second on one thread differ in their counter.
    const QString a = GenId();
    const QString b = GenId();
    EXPECT_EQ(a.mid(14, 4), b.mid(14, 4));
    EXPECT_NE(a.right(6), b.right(6));
}

TEST(QmId, MachinePartFromTheComputerName)
{
    // P counts as 16 + 9 = 25, C as 3 + 9 = 12 and the digit 1 as itself, each added after
    // multiplying by 36. The sum 3069671041 still fits 32 bits; its low 24 bits are 16217729.
    EXPECT_EQ(MachinePartFromName(QStringLiteral("PC1")),
              (((65793u * 36 + 16 + 9) * 36 + 3 + 9) * 36 + 1) % (1u << 24));
    // Characters other than digits and letters are skipped.
    EXPECT_EQ(MachinePartFromName(QStringLiteral("P-C.1")), MachinePartFromName(QStringLiteral("PC1")));
    EXPECT_EQ(MachinePartFromName(QString()), 65793u);
}

TEST(QmTempFile, ScratchFilesAreMadeInTheRunFolderAndGoAtExit)
{
    // Declared outside the block, so the paths outlast the context that deletes the files.
    QStringList files;
    {
        TestContext t;
        const QString a = GetTempFile(QStringLiteral("undo1.tmp"));
        const QString b = GetTempFile(QStringLiteral("undo1.tmp"));
        ASSERT_FALSE(a.isEmpty());
        EXPECT_NE(a, b);
        EXPECT_TRUE(a.startsWith(t.ctx().runFolder() + QStringLiteral("/~")));
        EXPECT_TRUE(a.endsWith(QStringLiteral("_undo1.tmp")));
        EXPECT_TRUE(QFileInfo(a).isFile());
        EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        EXPECT_TRUE(t.ctx().tempFiles().Files().contains(a));
        EXPECT_TRUE(t.ctx().tempFiles().Files().contains(b));
        files = {a, b};
    }
    for (const QString& f : files) {
        EXPECT_FALSE(QFileInfo::exists(f));
    }
}
