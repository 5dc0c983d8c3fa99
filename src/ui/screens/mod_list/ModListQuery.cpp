#include "ui/screens/mod_list/ModListQuery.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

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

// `order` (0..n-1) by `key` from the highest down, equal keys in their first order: a stable
// radix sort, so a start's list of a hundred thousand entries is ordered in linear time.
void SortDescending(std::vector<int>& order, const std::vector<uint64_t>& key) {
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<int> other(order.size());
    std::vector<size_t> count(kBuckets);
    for (int shift = 0; shift < 64; shift += kBits) {
        std::fill(count.begin(), count.end(), 0);
        // Highest first: the digits of the key's complement, in rising order.
        auto digit = [&](int i) { return size_t((~key[size_t(i)] >> shift) & (kBuckets - 1)); };
        for (int i : order) ++count[digit(i)];
        if (std::find(count.begin(), count.end(), order.size()) != count.end()) continue;
        size_t at = 0;
        for (size_t& c : count) at += std::exchange(c, at);
        for (int i : order) other[count[digit(i)]++] = i;
        order.swap(other);
    }
}
}  // namespace

void ModListQuery::SetEntries(std::vector<int> list, FactsOf factsOf, std::vector<std::string> names) {
    ids = std::move(list);
    facts = std::move(factsOf);
    categoryBits.clear();
    categoryNames = std::move(names);
    nameOrder.clear();
    sortStale = baseStale = true;
}

void ModListQuery::SetEntries(std::vector<Entry> list, std::vector<std::string> names) {
    std::vector<int> order;
    auto byId = std::make_shared<std::unordered_map<int, Entry>>();
    for (const Entry& e : list) {
        order.push_back(e.id);
        byId->emplace(e.id, e);
    }
    SetEntries(std::move(order), [byId](int id) { return byId->at(id); }, std::move(names));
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
    nameOrder.clear();
    if (sort == ModSort::Name) sortStale = true;
    baseStale = true;
}

const std::vector<int>& ModListQuery::Result(const TitleOf& title) {
    if (sortStale) {
        sorted.resize(ids.size());
        for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = int(i);
        if (sort == ModSort::Name) {
            // Each title looked up once; ties keep catalogue order, so the list does not
            // shuffle between runs. Kept until the titles change: sorting a hundred thousand
            // titles takes a tenth of a second.
            if (nameOrder.size() != ids.size()) {
                std::vector<std::string_view> titles(ids.size());
                for (size_t i = 0; i < ids.size(); ++i) titles[i] = title(ids[i]);
                nameOrder = sorted;
                std::stable_sort(nameOrder.begin(), nameOrder.end(), [&](int a, int b) {
                    return TitleLess(titles[size_t(a)], titles[size_t(b)]);
                });
            }
            sorted = nameOrder;
        } else {
            std::vector<uint64_t> dates(ids.size());
            for (size_t i = 0; i < ids.size(); ++i) {
                const Entry e = facts(ids[i]);
                // A date before 1970 reads as none.
                dates[i] = uint64_t(std::max<int64_t>(0, sort == ModSort::Newest ? e.added : std::max(e.updated, e.added)));
            }
            SortDescending(sorted, dates);
        }
        sortStale = false;
    }
    if (baseStale) {
        uint64_t mask = 0;
        bool any = category.empty();
        for (size_t k = 0; k < categoryNames.size() && !any; ++k)
            if (categoryNames[k] == category) mask = uint64_t(1) << k;
        if (!any && categoryBits.size() != ids.size()) {
            categoryBits.resize(ids.size());
            for (size_t i = 0; i < ids.size(); ++i) categoryBits[i] = facts(ids[i]).categories;
        }
        std::vector<int> shown;
        shown.reserve(any ? sorted.size() : 64);
        for (int i : sorted)
            if (any || (categoryBits[size_t(i)] & mask)) shown.push_back(ids[size_t(i)]);
        search.SetBase(std::move(shown));
        baseStale = false;
    }
    return search.Filter(query, title);
}

}  // namespace Vantor::UI::Items
