#include <gtest/gtest.h>

#include <stdexcept>

#include "data/run_state.h"
#include "engine/save_store.h"

// A written flag name is checked when the game is compiled; one made while it runs, and an item id,
// are checked when used: a misspelt name fails loudly and writes nothing.
TEST(RunStateNames, AMisspeltFlagOrItemFailsLoudlyAndWritesNothing) {
    MemorySaveStore store;
    RunState run(store);
    EXPECT_EQ(run.flg(FlagName::named("DATA_MIRROR")), 0);
    for (const char* bad : {"DATA_MIRRO", "data_mirror", "", "DATA_ANG_A_4"})
        EXPECT_THROW(FlagName::named(bad), std::invalid_argument) << bad;
    for (const char* bad : {"ITEM_FSH", "", "item_fish"}) {
        EXPECT_THROW(run.updateValue(bad, RunState::UPDATE_GET), std::invalid_argument) << bad;
        EXPECT_EQ(run.havingItemName, "ITEM_NONE") << bad;
    }
    EXPECT_FALSE(store.has("DATA_ITEM")) << "nothing was written";
    run.updateFlg("DATA_MIRROR", 1);
    EXPECT_EQ(run.flg("DATA_MIRROR"), 1);
}
