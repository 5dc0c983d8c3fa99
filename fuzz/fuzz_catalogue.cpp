// The mod catalogue: any JSON text, with the packaged add-on folder for the file checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "catalogue/ModDescriptionsSO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    ModDescriptionsSO so =
        ModDescriptionsSO::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                 "catalogue.json", std::string(VANTOR_SOURCE_ASSETS) + "/addons");
    if (so.offered.size() != so.data.size()) __builtin_trap();
    for (int id = -1; id <= int(so.data.size()); ++id) {
        try {
            (void)so.GetByID(id).fileName;
        } catch (const std::out_of_range&) {
        }
        (void)so.IsOffered(id);
    }
    return 0;
}
