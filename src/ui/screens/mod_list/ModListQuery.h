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

    // The offered entries in catalogue order and the names of their category bits.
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
    std::vector<Entry> entries;
    std::vector<std::string> categoryNames;
    ModSort sort = ModSort::Newest;
    std::string category, query;
    std::vector<int> sorted;     // indexes into entries
    std::vector<int> nameOrder;  // the name order, once made, until the titles change
    bool sortStale = true, baseStale = true;
    Vantor::Catalogue::CatalogueSearch search;
};

}  // namespace Vantor::UI::Items
