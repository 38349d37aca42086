#include <gtest/gtest.h>
#include "engine/AChipFunc.h"
TEST(Smoke, Parses) { TBinChipF m{}; TAChipFunc::CompactToMasks(QStringView(u"3"), m); EXPECT_EQ(m[0], 8); }
