#include "ui/screens/mod_list/ModListQuery.h"

#include <algorithm>

namespace Vantor::UI::Items {

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool TitleLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return static_cast<unsigned char>(Lower(x)) <
                                                   static_cast<unsigned char>(Lower(y));
                                        });
}
}  // namespace

void ModListQuery::SetEntries(std::vector<Entry> list, std::vector<std::string> names) {
    entries = std::move(list);
    categoryNames = std::move(names);
    sortStale = baseStale = true;
}

void ModListQuery::SetSort(ModSort value) {
    if (value == sort) return;
    sort = value;
    sortStale = baseStale = true;
}

void ModListQuery::SetCategory(std::string name) {
    if (name == category) return;
    category = std::move(name);
    baseStale = true;
}

void ModListQuery::SetQuery(std::string text) {
    query = std::move(text);
}

void ModListQuery::TitlesChanged() {
    if (sort == ModSort::Name) sortStale = true;
    baseStale = true;
}

const std::vector<int>& ModListQuery::Result(const TitleOf& title) {
    if (sortStale) {
        sorted.resize(entries.size());
        for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = int(i);
        auto date = [&](int i) {
            const Entry& e = entries[size_t(i)];
            return sort == ModSort::Newest ? e.added : std::max(e.updated, e.added);
        };
        if (sort == ModSort::Name) {
            // Ties keep catalogue order, so the list does not shuffle between runs.
            std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
                return TitleLess(title(entries[size_t(a)].id), title(entries[size_t(b)].id));
            });
        } else {
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](int a, int b) { return date(a) > date(b); });
        }
        sortStale = false;
    }
    if (baseStale) {
        uint64_t mask = 0;
        bool any = category.empty();
        for (size_t k = 0; k < categoryNames.size() && !any; ++k)
            if (categoryNames[k] == category) mask = uint64_t(1) << k;
        std::vector<int> ids;
        ids.reserve(sorted.size());
        for (int i : sorted)
            if (any || (entries[size_t(i)].categories & mask)) ids.push_back(entries[size_t(i)].id);
        search.SetBase(std::move(ids));
        baseStale = false;
    }
    return search.Filter(query, title);
}

}  // namespace Vantor::UI::Items
