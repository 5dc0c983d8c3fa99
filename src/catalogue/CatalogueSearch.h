#pragma once
// The mod list's search: the ids whose title holds the typed text, in the order given. Letters
// match in either case (ASCII; other scripts as typed). Typing on narrows the last result
// instead of looking at every title again, so a keystroke costs less the more was typed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantor::Catalogue {

class CatalogueSearch {
public:
    using TitleOf = std::function<std::string_view(int id)>;

    // The ids in list order; the next Filter starts from them.
    void SetBase(std::vector<int> ids);
    const std::vector<int>& Base() const { return base; }
    // The ids of the base whose title holds `query` ("" = all of them).
    const std::vector<int>& Filter(std::string_view query, const TitleOf& title);

    static bool Contains(std::string_view haystack, std::string_view foldedNeedle);
    static std::string Fold(std::string_view text);

private:
    std::vector<int> base, result;
    std::string lastQuery;  // folded
    bool hasResult = false;
};

}  // namespace Vantor::Catalogue
