// The string table (a TSV with one column per locale) and lookups in it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/desktop/TableLocalization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    Platform::Desktop::TableLocalization table;
    table.LoadTableText("Translations", std::string(reinterpret_cast<const char*>(data), size),
                        "fuzz.tsv");
    for (const auto* locale : table.AvailableLocales()) {
        table.SetSelectedLocale(locale);
        (void)table.GetLocalizedString("Translations", "file_saved");
        (void)table.GetLocalizedString("Translations", "");
    }
    (void)table.SystemLocale();
    (void)table.GetLocalizedString("Missing", "x");
    return 0;
}
