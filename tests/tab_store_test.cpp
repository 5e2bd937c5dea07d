#include "engine/tab_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/records.h"
#include "temp_dir.h"

namespace {

// Tabs of one game on one file, wired as the page wires them: a copy's changes reach the writer, and
// after each save of the writer every other copy hears its values. `held` keeps a copy's messages
// back (a writer busy, or closing before it read them).
struct Tabs {
    TempDir dir{"hoshifuru_tabs"};
    std::vector<std::unique_ptr<TabStore>> tabs;
    std::vector<std::string> held;
    bool holding = false;

    TabStore& open(bool writer) {
        size_t self = tabs.size();
        TabStore::Hooks hooks;
        hooks.persist = [this, self] {
            for (size_t i = 0; i < tabs.size(); ++i)
                if (i != self && tabs[i]) tabs[i]->receive(tabs[self]->values());
        };
        hooks.toWriter = [this](const std::string& m) {
            if (holding) return held.push_back(m);
            for (auto& t : tabs)
                if (t && t->writer()) t->receive(m);
        };
        tabs.push_back(std::make_unique<TabStore>(dir.path / "save.db", writer, hooks));
        tabs.back()->setMergeRule(Records::merge);
        return *tabs.back();
    }
    std::string inFile(const std::string& key) { return SqliteSaveStore(dir.path / "save.db").getString(key, "missing"); }
};

}  // namespace

// The two tabs of a phone: B open on the title before A reaches an ending; B starts a run and turns
// the sound off; a third tab opened after both sees A's ending and B's sound.
TEST(TabStore, AnEndingInOneTabSurvivesARunStartedInAnother) {
    Tabs t;
    TabStore& a = t.open(true);
    TabStore& b = t.open(false);
    EXPECT_FALSE(b.writer());
    a.setString("DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,0");
    {
        SaveBatch start(b);
        b.remove("DATA_FLG");
        b.remove("DATA_ITEM");
        b.setString("DATA_CLEAR_INFO", "0,0,0,0,0,0,0,0,1");  // known to b: nothing
    }
    b.setInt("SOUND", 0);
    EXPECT_EQ(b.getString("DATA_CLEAR_INFO", ""), "1,0,0,0,0,0,0,0,1") << "b reads the writer's values";
    EXPECT_EQ(a.getInt("SOUND", 1), 0);
    TabStore& c = t.open(false);
    EXPECT_EQ(c.getString("DATA_CLEAR_INFO", ""), "1,0,0,0,0,0,0,0,1");
    EXPECT_EQ(c.getInt("SOUND", 1), 0);
    EXPECT_EQ(t.inFile("DATA_CLEAR_INFO"), "1,0,0,0,0,0,0,0,1");
}

// A copy keeps what the writer has not taken yet: its own reads keep it through the writer's values,
// and when the writer closes before reading them, the copy that writes next brings them in.
TEST(TabStore, ChangesTheWriterHasNotTakenAreKeptAndSentByTheNextWriter) {
    Tabs t;
    TabStore& a = t.open(true);
    TabStore& b = t.open(false);
    t.holding = true;
    b.setString("DATA_HINT_2", "0,1,0");
    b.setInt("DATA_LIER", 1);
    a.setString("DATA_HINT_2", "1,0,0");  // its values reach b without b's change
    EXPECT_EQ(b.getString("DATA_HINT_2", ""), "0,1,0") << "b's change is still b's";
    EXPECT_EQ(b.getInt("DATA_LIER", 0), 1);
    t.tabs[0].reset();  // a closes
    t.holding = false;
    b.becomeWriter();
    EXPECT_TRUE(b.writer());
    EXPECT_EQ(b.getString("DATA_HINT_2", ""), "1,1,0");
    EXPECT_EQ(t.inFile("DATA_HINT_2"), "1,1,0");
    EXPECT_EQ(SqliteSaveStore(t.dir.path / "save.db").getInt("DATA_LIER", 0), 1);

    // Messages that are not the writer's protocol change nothing.
    for (const char* bad : {"", "[]", "{\"kind\":\"changes\",\"seq\":\"x\",\"ops\":5}",
                            "{\"kind\":\"changes\",\"from\":\"z\",\"seq\":1,\"ops\":[1,{\"op\":\"set\",\"key\":\"SOUND\"}]}"})
        b.receive(bad);
    EXPECT_EQ(b.getString("DATA_HINT_2", ""), "1,1,0");
}

// INIT in a copy that is not the writer clears every tab, and what is reached after it is kept.
TEST(TabStore, AResetInAnotherTabClearsTheWriterToo) {
    Tabs t;
    TabStore& a = t.open(true);
    TabStore& b = t.open(false);
    a.setString("DATA_CLEAR_INFO", "1,1,0,0,0,0,0,0,0");
    b.removeAll();
    EXPECT_EQ(a.getString("DATA_CLEAR_INFO", "none"), "none");
    a.setString("DATA_CLEAR_INFO", "1,1,1,0,0,0,0,0,0");  // a knew the first two before the reset
    EXPECT_EQ(t.inFile("DATA_CLEAR_INFO"), "1,1,1,0,0,0,0,0,0")
        << "a's write after the reset is a's whole record: a read the reset";
    EXPECT_EQ(b.getString("DATA_CLEAR_INFO", ""), "1,1,1,0,0,0,0,0,0");
}
