// The mod list's order, category and search together, over a small catalogue: bundled entries
// (no dates, no categories) and remote ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ui/screens/mod_list/ModListQuery.h"

namespace {

using Vantor::UI::Items::ModListQuery;
using Vantor::UI::Items::ModSort;

const std::map<int, std::string> kTitles = {
    {0, "Castle Keep"}, {1, "pastel Blocks"},  // bundled
    {10, "Zebra Mobs"}, {11, "autumn Forest"}, {12, "Bee Farm"}, {13, "Castle Ruins"}};

ModListQuery Catalogue() {
    // Categories: bit 0 "mobs", bit 1 "maps".
    ModListQuery q;
    q.SetEntries({{0}, {1}, {10, 300, 300, 1}, {11, 100, 500, 2}, {12, 200, 200, 3}, {13, 200, 0, 2}},
                 {"mobs", "maps"});
    return q;
}

struct Case {
    const char* name;
    ModSort sort;
    std::string category, query;
    std::vector<int> ids;
};

TEST(ModListQuery, OrdersFiltersAndSearches) {
    const std::vector<Case> cases = {
        // Undated bundled entries last, in catalogue order; equal dates keep catalogue order.
        {"newest", ModSort::Newest, "", "", {10, 12, 13, 11, 0, 1}},
        {"updated (an entry never updated counts from when it came)", ModSort::Updated, "", "",
         {11, 10, 12, 13, 0, 1}},
        {"name, in either case", ModSort::Name, "", "", {11, 12, 0, 13, 1, 10}},
        {"a category", ModSort::Newest, "maps", "", {12, 13, 11}},
        {"a category by name", ModSort::Name, "mobs", "", {12, 10}},
        {"search keeps the order", ModSort::Name, "", "CASTLE", {0, 13}},
        {"search within a category", ModSort::Newest, "maps", "castle", {13}},
        {"nothing matches", ModSort::Newest, "", "dragon", {}},
        {"a category no entry has", ModSort::Newest, "skins", "", {}},
    };
    auto title = [](int id) -> std::string_view { return kTitles.at(id); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModListQuery q = Catalogue();
        q.SetSort(c.sort);
        q.SetCategory(c.category);
        q.SetQuery(c.query);
        EXPECT_EQ(q.Result(title), c.ids);
    }
}

TEST(ModListQuery, ChangesAfterAResultStartFromTheRightPlace) {
    std::map<int, std::string> titles = kTitles;
    auto title = [&](int id) -> std::string_view { return titles.at(id); };
    ModListQuery q = Catalogue();
    q.SetQuery("cas");
    EXPECT_EQ(q.Result(title), (std::vector<int>{13, 0}));
    // Typing on narrows; deleting widens again.
    q.SetQuery("castle r");
    EXPECT_EQ(q.Result(title), (std::vector<int>{13}));
    q.SetQuery("castle");
    EXPECT_EQ(q.Result(title), (std::vector<int>{13, 0}));
    // A new order or category keeps the search text.
    q.SetSort(ModSort::Name);
    EXPECT_EQ(q.Result(title), (std::vector<int>{0, 13}));
    q.SetCategory("maps");
    EXPECT_EQ(q.Result(title), (std::vector<int>{13}));
    q.SetCategory("");
    // Another language: the name order and the search follow the new titles.
    titles[0] = "Zamek";
    titles[13] = "Aruiny castle";
    q.TitlesChanged();
    EXPECT_EQ(q.Result(title), (std::vector<int>{13}));
    q.SetQuery("");
    EXPECT_EQ(q.Result(title).front(), 13);
    EXPECT_EQ(q.Result(title).back(), 10);  // "Zamek" < "Zebra Mobs"
}

// A catalogue of thousands in no order, with dates of every size, many equal and some missing:
// both date orders come out as a stable sort by the date would give them.
TEST(ModListQuery, ALargeCatalogueSortsLikeAStableSortByDate) {
    std::mt19937_64 random(27);
    std::vector<ModListQuery::Entry> entries;
    for (int id = 0; id < 5000; ++id) {
        int64_t scale = int64_t(1) << (random() % 48);
        int64_t added = random() % 5 == 0 ? 0 : int64_t(random() % 50) * scale;
        entries.push_back({id, added, random() % 2 ? added + int64_t(random() % 1000) : 0, 0});
    }
    for (ModSort sort : {ModSort::Newest, ModSort::Updated}) {
        auto date = [&](const ModListQuery::Entry& e) {
            return sort == ModSort::Newest ? e.added : std::max(e.added, e.updated);
        };
        std::vector<ModListQuery::Entry> expected = entries;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const auto& a, const auto& b) { return date(a) > date(b); });
        std::vector<int> ids;
        for (const auto& e : expected) ids.push_back(e.id);
        ModListQuery q;
        q.SetEntries(entries, {});
        q.SetSort(sort);
        EXPECT_EQ(q.Result([](int) { return std::string_view(); }), ids);
    }
}

}  // namespace
