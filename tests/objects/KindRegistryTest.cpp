// The factory's registry against the kind table: once both libraries have registered their
// classes, every kind the table lists makes a class and no kind outside it does. A class
// written but never registered, or a registration of a kind the table does not know, shows
// here by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "bosses/RegisterBosses.h"
#include "objects/RegisterStageObjects.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "support/HeadlessTest.h"

namespace {

class KindRegistryTest : public HeadlessTest {};

TEST_F(KindRegistryTest, BothRegistrationsTogetherCoverExactlyTheListedKinds) {
    ASSERT_TRUE(RegisteredObjectKinds().empty());
    ASSERT_TRUE(RegisterStageObjects());
    ASSERT_TRUE(RegisterBosses());

    std::vector<int> listed;
    for (int kind = 0; kind < kMapObjectKindNum; ++kind) {
        if (ObjectKindInfo(kind).listed) listed.push_back(kind);
    }
    const std::vector<int> registered = RegisteredObjectKinds();
    ASSERT_TRUE(std::is_sorted(registered.begin(), registered.end()));

    std::vector<int> withoutClass, notListed;
    std::set_difference(listed.begin(), listed.end(), registered.begin(), registered.end(),
                        std::back_inserter(withoutClass));
    std::set_difference(registered.begin(), registered.end(), listed.begin(), listed.end(),
                        std::back_inserter(notListed));
    EXPECT_EQ(withoutClass, std::vector<int>{}) << "listed kinds that no registration gives a class";
    EXPECT_EQ(notListed, std::vector<int>{}) << "registered kinds the table does not list";
    EXPECT_EQ(registered.size(), listed.size());
}

}  // namespace
