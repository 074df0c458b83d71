/*
 * Checks RankTitleForScore against the kRankTitles table: each table bound is inclusive, the score
 * one above a bound moves to the next title, and every score past the last listed bound, up to the
 * uint32_t maximum, keeps the top title.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/RankTitles.h"
#include "support/HeadlessTest.h"

class RankTitlesTest : public HeadlessTest {};

TEST_F(RankTitlesTest, BoundsAreInclusiveUpToTheTopScore) {
    const struct {
        uint32_t score;
        std::u16string title;
    } cases[] = {
        {0u, u"起動チェックの魔法少女"},
        {1u, u"普通の少女"},
        {10000u, u"普通の少女"},
        {10001u, u"魔法少女はじめました"},
        {300000u, u"そのへんにいる魔法少女"},
        {999999999u, u"真理の果ての魔法少女"},
        {1000000000u, u"真理の果ての魔法少女"},
        {1000000001u, u"もるせった☆ガチ勢魔法少女"},
        {4294967295u, u"もるせった☆ガチ勢魔法少女"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::u16string(RankTitleForScore(c.score)), c.title) << c.score;
}

TEST_F(RankTitlesTest, FiftyDistinctTitlesInRisingBounds) {
    std::set<std::u16string> titles;
    for (int i = 0; i < kRankTitleCount; ++i) {
        titles.insert(kRankTitles[i].title);
        if (i > 0) {
            EXPECT_GT(kRankTitles[i].upTo, kRankTitles[i - 1].upTo) << i;
        }
        // Each bound earns its own title and the next score the following one.
        EXPECT_EQ(RankTitleForScore(kRankTitles[i].upTo), kRankTitles[i].title) << i;
        // The last entry has no following title, so only its own bound is checked.
        if (i + 1 < kRankTitleCount) {
            EXPECT_EQ(RankTitleForScore(kRankTitles[i].upTo + 1), kRankTitles[i + 1].title) << i;
        }
    }
    // The set drops repeats, so a size of 50 fails if two entries share a title.
    EXPECT_EQ(titles.size(), 50u);
}
