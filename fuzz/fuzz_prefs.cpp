// The preference file as the start finds it: loaded (or moved aside), read, changed and
// serialised as a save would.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/desktop/FilePreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    Fuzz::EmptyScratch();
    {
        std::ofstream out(Fuzz::Scratch() / Platform::Desktop::FilePreferences::FileName,
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Platform::Desktop::FilePreferences prefs(Fuzz::Scratch());
    (void)prefs.GetFloat("soundLv");
    (void)prefs.GetString("locale");
    (void)prefs.HasKey("IsAdmobNpa");
    (void)prefs.Snapshot().dump(2);  // what Save writes
    prefs.SetString("locale", "de");
    prefs.SetFloat("soundLv", 0.5f);
    prefs.Save();  // cheap: the scratch folder lives in memory
    return 0;
}
