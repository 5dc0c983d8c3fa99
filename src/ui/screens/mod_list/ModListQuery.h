#pragma once
// What the mod list shows: the offered entries in the chosen order (newest, last updated, name),
// those of one category, then those whose title holds the typed text. Each change costs only
// what it touches: typing narrows the last result, a new order sorts once, a category filters
// the sorted entries. Entries without dates (the bundled ones) come after the dated ones, in
// catalogue order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueSearch.h"

namespace Vantor::UI::Items {

enum class ModSort { Newest, Updated, Name };

class ModListQuery {
public:
    struct Entry {
        int id = 0;
        int64_t added = 0, updated = 0;  // 0: no date
        uint64_t categories = 0;         // bit k: Categories()[k]
    };
    using TitleOf = std::function<std::string_view(int id)>;
    using FactsOf = std::function<Entry(int id)>;

    // The offered ids in catalogue order and the names of their category bits. Their dates and
    // categories are asked of `facts` only when an order or a category needs them, once each:
    // a list of a hundred thousand keeps no copy of them it does not use.
    void SetEntries(std::vector<int> ids, FactsOf facts, std::vector<std::string> categoryNames);
    void SetEntries(std::vector<Entry> entries, std::vector<std::string> categoryNames);
    void SetSort(ModSort sort);
    // "" = every category; a name no entry has shows nothing.
    void SetCategory(std::string name);
    void SetQuery(std::string text);
    // Titles changed (another language): the name order and the search start over.
    void TitlesChanged();

    ModSort Sort() const { return sort; }
    const std::string& Category() const { return category; }
    const std::string& Query() const { return query; }
    const std::vector<std::string>& Categories() const { return categoryNames; }

    // The ids to show, brought up to date.
    const std::vector<int>& Result(const TitleOf& title);

private:
    std::vector<int> ids;
    FactsOf facts;
    std::vector<uint64_t> categoryBits;  // per entry of `ids`, once a category was chosen
    std::vector<std::string> categoryNames;
    ModSort sort = ModSort::Newest;
    std::string category, query;
    std::vector<int> sorted;     // indexes into ids
    std::vector<int> nameOrder;  // the name order, once made, until the titles change
    bool sortStale = true, baseStale = true;
    Vantor::Catalogue::CatalogueSearch search;
};

}  // namespace Vantor::UI::Items
