#include "ui/screens/mod_list/ModListQuery.h"

#include <algorithm>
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

void ModListQuery::SetEntries(std::vector<Entry> list, std::vector<std::string> names) {
    entries = std::move(list);
    categoryNames = std::move(names);
    nameOrder.clear();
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
    nameOrder.clear();
    if (sort == ModSort::Name) sortStale = true;
    baseStale = true;
}

const std::vector<int>& ModListQuery::Result(const TitleOf& title) {
    if (sortStale) {
        sorted.resize(entries.size());
        for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = int(i);
        if (sort == ModSort::Name) {
            // Each title looked up once; ties keep catalogue order, so the list does not
            // shuffle between runs. Kept until the titles change: sorting a hundred thousand
            // titles takes a tenth of a second.
            if (nameOrder.size() != entries.size()) {
                std::vector<std::string_view> titles(entries.size());
                for (size_t i = 0; i < entries.size(); ++i) titles[i] = title(entries[i].id);
                nameOrder = sorted;
                std::stable_sort(nameOrder.begin(), nameOrder.end(), [&](int a, int b) {
                    return TitleLess(titles[size_t(a)], titles[size_t(b)]);
                });
            }
            sorted = nameOrder;
        } else {
            std::vector<uint64_t> dates(entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                const Entry& e = entries[i];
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
