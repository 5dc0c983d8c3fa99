/*
 * Case-folded substring search whose state is the last query and its matches. SetBase drops the
 * earlier result; Filter folds the query, scans either the base or the previous matches, and keeps
 * the outcome for the next call. The reference it returns points at a member, so later calls can
 * change its contents.
 */
#include "catalogue/CatalogueSearch.h"

namespace Vantor::Catalogue {

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
}  // namespace

void CatalogueSearch::SetBase(std::vector<int> ids) {
    base = std::move(ids);
    hasResult = false;
}

std::string CatalogueSearch::Fold(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

bool CatalogueSearch::Contains(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > haystack.size()) return false;
    const char first = needle[0];
    // The last start is the size difference, so haystack[i + k] stays in range: 8 characters and a
    // needle of 3 give starts 0 to 5.
    for (size_t i = 0, end = haystack.size() - needle.size(); i <= end; ++i) {
        if (Lower(haystack[i]) != first) continue;
        size_t k = 1;
        while (k < needle.size() && Lower(haystack[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

const std::vector<int>& CatalogueSearch::Filter(std::string_view query, const TitleOf& title) {
    std::string folded = Fold(query);
    if (folded.empty()) {
        hasResult = false;
        lastQuery.clear();
        return base;
    }
    // Typing on: only what matched the shorter text can match the longer one.
    bool narrowing = hasResult && folded.size() > lastQuery.size() &&
                     folded.compare(0, lastQuery.size(), lastQuery) == 0;
    const std::vector<int>& from = narrowing ? result : base;
    // `from` may refer to `result`, so matches gather here first.
    std::vector<int> next;
    next.reserve(narrowing ? from.size() : 64);
    for (int id : from)
        if (Contains(title(id), folded)) next.push_back(id);
    result = std::move(next);
    lastQuery = std::move(folded);
    hasResult = true;
    return result;
}

}  // namespace Vantor::Catalogue
