/*
 * Drives WebStorageStore against an in-memory storage and checks what survives when a store is
 * opened again. A reload is imitated by opening another store on the same FakeStorage, so values
 * can travel between the two only through the text kept under WebStorageStore::kItem. Setters
 * change the open store; EndFrame or Flush carries the changes to the storage, so one of them has
 * to come before a reload can see them. The tests of damaged or foreign saves plant their text
 * first, then follow it to the item kept aside and to the report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/WebStorageStore.h"

namespace engine {
namespace {

// The browser's storage as a map that counts writes and can be told to refuse them.
class FakeStorage final : public KeyValueStorage {
public:
    std::map<std::string, std::string> items;
    // Counts accepted writes to any item, so setting a bad save aside would count as well as an
    // ordinary save.
    int writes = 0;
    bool refuse = false;

    std::optional<std::string> Read(const std::string& item) const override {
        const auto found = items.find(item);
        // The string is wrapped by hand because std::nullopt and std::string have no common type
        // for the two branches.
        return found == items.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool Write(const std::string& item, const std::string& text) override {
        // A refusal changes neither the items nor the count, so a test can still find the old text
        // afterwards.
        if (refuse) {
            return false;
        }
        ++writes;
        items[item] = text;
        return true;
    }

    // The names of the items kept aside.
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        for (const auto& [name, text] : items) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. The save itself lacks the suffix and is passed over.
            if (name.rfind(std::string(WebStorageStore::kItem) + ".damaged-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
};

// A null store is recorded as a failure but still returned: the ASSERT macros return void and
// cannot be used in a function with a result.
std::unique_ptr<WebStorageStore> Opened(FakeStorage& storage, std::string* report = nullptr) {
    std::unique_ptr<WebStorageStore> store = WebStorageStore::Open(storage, report);
    EXPECT_NE(store, nullptr);
    return store;
}

// Compares bytes because == calls -0.0f and 0.0f equal and would let a lost sign pass.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WebStorageStore, EveryKindOfValueComesBackExactlyAfterAReload) {
    LogCapture log;
    FakeStorage storage;
    // These sit at the edges of float: a fraction with no exact binary form, negative zero, the
    // largest finite value, the smallest denormal, and the infinities, for which JSON has no
    // number.
    const float floats[] = {0.1f,
                            -0.0f,
                            3.4028235e38f,
                            1e-45f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        // The scope ends the first store before the second opens, so the values read below must
        // have come through the storage.
        std::unique_ptr<WebStorageStore> store = Opened(storage);
        store->SetInt("Money", std::numeric_limits<int>::max());
        store->SetInt("Debt", std::numeric_limits<int>::min());
        for (size_t i = 0; i < std::size(floats); ++i) {
            store->SetFloat("f" + std::to_string(i), floats[i]);
        }
        // NaN stands apart from the array because only its being NaN is checked below, not its
        // bits.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // Key and value both hold quotes, backslashes and control characters, which JSON text must
        // escape, so the escaping of names is tested along with that of values.
        store->SetString("Room \"A\"\\\n", "健身房 \"quoted\"\t\\ end");
        store->SetString("Empty", "");
        store->EndFrame();
    }
    std::unique_ptr<WebStorageStore> store = Opened(storage);
    EXPECT_EQ(store->GetInt("Money"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("Debt"), std::numeric_limits<int>::min());
    for (size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_TRUE(SameBits(store->GetFloat("f" + std::to_string(i)), floats[i])) << floats[i];
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetString("Room \"A\"\\\n"), "健身房 \"quoted\"\t\\ end");
    // An empty string is a stored value, not a missing key.
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetInt("Empty", 7), 7) << "a string read as an integer is the default";
    EXPECT_TRUE(log.lines().empty());
}

TEST(WebStorageStore, AFrameIsWrittenWholeAtItsEndAndOnlyWhenSomethingChanged) {
    FakeStorage storage;
    std::unique_ptr<WebStorageStore> store = Opened(storage);
    store->SetInt("Money", 5);
    store->SetInt("Level", 2);
    EXPECT_EQ(storage.writes, 0) << "nothing before the frame ends";
    store->EndFrame();
    EXPECT_EQ(storage.writes, 1) << "one write for the frame's two keys";
    const std::string afterFirst = storage.items.at(WebStorageStore::kItem);

    // Setting 5 over 5 leaves the frame without changes, so neither EndFrame writes and the count
    // stays at 1.
    store->SetInt("Money", 5);
    store->EndFrame();
    store->EndFrame();
    EXPECT_EQ(storage.writes, 1) << "rewriting a value it holds changes nothing";

    // From here the open store holds 9 while the storage still holds 5.
    store->SetInt("Money", 9);
    store->SetString("Scene", "gym");
    // A reload now, mid-frame, finds the last frame's save and nothing of this one.
    EXPECT_EQ(Opened(storage)->GetInt("Money"), 5);
    EXPECT_FALSE(Opened(storage)->HasKey("Scene"));
    EXPECT_EQ(storage.items.at(WebStorageStore::kItem), afterFirst);
    // Flush saves without waiting for the frame to end.
    store->Flush();
    EXPECT_EQ(Opened(storage)->GetInt("Money"), 9);
    EXPECT_EQ(Opened(storage)->GetString("Scene"), "gym");
}

TEST(WebStorageStore, TheRecordDoesNotDependOnTheOrderKeysWereWritten) {
    FakeStorage a;
    FakeStorage b;
    std::unique_ptr<WebStorageStore> first = Opened(a);
    std::unique_ptr<WebStorageStore> second = Opened(b);
    first->SetInt("b", 1);
    first->SetFloat("a", 2.5f);
    second->SetFloat("a", 2.5f);
    second->SetInt("b", 1);
    first->EndFrame();
    second->EndFrame();
    // The whole texts are compared, so a difference in order alone would fail even though both
    // saves would read back alike.
    EXPECT_EQ(a.items.at(WebStorageStore::kItem), b.items.at(WebStorageStore::kItem));
}

TEST(WebStorageStore, AForeignOrDamagedSaveIsKeptAsideAndAFreshOneBegins) {
    // The text is planted as the save, and says is the part of the report that must give the
    // reason.
    struct Case {
        const char* text;
        const char* says;
    };
    // The cases run from text that does not parse, through JSON that is no save, to saves whose
    // version or prefs cannot be used. The first breaks off after a readable Money entry, so a
    // reader that kept what it had parsed so far would fail the HasKey check. A version written as
    // the string "1" counts as having none.
    const Case cases[] = {
        {R"({"format":"pumpwick-save","version":1,"prefs":{"Money":["int",1)", "is damaged"},
        {"\xff\xfe not text", "is damaged"},
        {R"({"theme":"dark"})", "is not a Pumpwick save"},
        {R"([1,2,3])", "is not a Pumpwick save"},
        {R"({"format":"pumpwick-save","prefs":{}})", "has no save format version"},
        {R"({"format":"pumpwick-save","version":"1","prefs":{}})", "has no save format version"},
        {R"({"format":"pumpwick-save","version":2,"prefs":{}})",
         "comes from a newer Pumpwick (save format 2, this one reads up to 1)"},
        {R"({"format":"pumpwick-save","version":1,"prefs":[]})", "is damaged (it has no prefs)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        FakeStorage storage;
        storage.items[WebStorageStore::kItem] = c.text;
        std::string report;
        std::unique_ptr<WebStorageStore> store = Opened(storage, &report);
        // Stops the test on a null store, which the next line would dereference.
        ASSERT_NE(store, nullptr) << c.text;
        EXPECT_FALSE(store->HasKey("Money")) << c.text;

        const std::vector<std::string> aside = storage.Aside();
        ASSERT_EQ(aside.size(), 1u) << c.text;
        EXPECT_EQ(storage.items.at(aside[0]), c.text) << "kept as it was";
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
        // The report has to name the very item found in the storage, so a player can be pointed to
        // it.
        EXPECT_NE(report.find("kept as " + aside[0] + " and a fresh save begins."),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find('\n'), std::string::npos) << "one sentence, one line";
        EXPECT_TRUE(log.Contains(LogLevel::Error, report));

        // No EndFrame comes before this second opening, so the first one must already have dealt
        // with the bad text.
        std::string again;
        Opened(storage, &again);
        EXPECT_EQ(again, "") << c.text << ": the fresh save reads cleanly";
    }
}

TEST(WebStorageStore, EntriesThatDoNotFitAreDroppedAndTheRestIsKept) {
    FakeStorage storage;
    // Big is 2^32 and Low is one below -2147483648, so neither fits a 32-bit int. Half is not
    // whole, 1e39 is beyond the largest float of about 3.4e38, Odd has an unknown kind and Bare is
    // not a pair.
    const std::string text =
        R"({"format":"pumpwick-save","version":1,"prefs":{"Money":["int",40],)"
        R"("Big":["int",4294967296],"Low":["int",-2147483649],"Half":["int",1.5],)"
        R"("Huge":["float",1e39],"Odd":["colour","red"],"Bare":7,"Name":["string","gym"]}})";
    storage.items[WebStorageStore::kItem] = text;
    std::string report;
    std::unique_ptr<WebStorageStore> store = Opened(storage, &report);
    EXPECT_EQ(store->GetInt("Money"), 40);
    EXPECT_EQ(store->GetString("Name"), "gym");
    for (const char* key : {"Big", "Low", "Half", "Huge", "Odd", "Bare"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        // The quotes are part of the search, so the key has to appear as a whole name and not
        // inside another word.
        EXPECT_NE(report.find(std::string("\"") + key + "\""), std::string::npos) << report;
    }
    ASSERT_EQ(storage.Aside().size(), 1u);
    EXPECT_EQ(storage.items.at(storage.Aside()[0]), text);
    EXPECT_NE(report.find("the rest of the progress is kept."), std::string::npos) << report;

    std::string again;
    EXPECT_EQ(Opened(storage, &again)->GetInt("Money"), 40);
    EXPECT_EQ(again, "") << "the dropped entries are gone from the save";
}

TEST(WebStorageStore, ARefusedWriteIsToldOnceAndTheFrameGoesWithTheNextOne) {
    LogCapture log;
    FakeStorage storage;
    std::unique_ptr<WebStorageStore> store = Opened(storage);
    // Refusal starts after the opening, so the store exists and only its saves fail.
    storage.refuse = true;
    store->SetInt("Money", 1);
    store->EndFrame();
    store->SetInt("Level", 3);
    store->EndFrame();
    // Both frames had something to write and both were refused, yet one line is logged.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("Cannot write the save in this browser", 0), 0u);
    storage.refuse = false;
    // Nothing was set in this frame, so the write can come only from what the refused frames left
    // pending. Money from the first and Level from the second arrive together.
    store->EndFrame();
    std::unique_ptr<WebStorageStore> reloaded = Opened(storage);
    EXPECT_EQ(reloaded->GetInt("Money"), 1);
    EXPECT_EQ(reloaded->GetInt("Level"), 3);
}

TEST(WebStorageStore, ADamagedSaveThatCannotBeKeptAsideIsLeftAlone) {
    FakeStorage storage;
    storage.items[WebStorageStore::kItem] = "{not json";
    storage.refuse = true;
    std::string report;
    // Calls Open directly, since Opened would record the null result as a failure. With no store
    // there is nothing that could later overwrite the sole copy of the text.
    EXPECT_EQ(WebStorageStore::Open(storage, &report), nullptr);
    EXPECT_EQ(storage.items.at(WebStorageStore::kItem), "{not json");
    EXPECT_NE(report.find("cannot be kept aside"), std::string::npos) << report;
}

}  // namespace
}  // namespace engine
