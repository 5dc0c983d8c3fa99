/*
 * Loads libcurl at run time and hands out one shared table of its functions. The first Curl() call
 * opens the library, looks up each symbol and runs the global initialisation, all inside one
 * call_once. The outcome is kept in function statics, so later calls return the same table or the
 * same failure text.
 */
#include "platform/desktop/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace Platform::Desktop {

namespace {
// Set once everything has succeeded, so CurlLoaded() can answer without opening the library
// itself.
std::atomic<bool> loaded{false};

template <class F>
bool Find(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    // Keeps the first message: a caller passing text in already sees it unchanged.
    if (!out && error.empty()) error = std::string("libcurl has no ") + name;
    return out != nullptr;
}
}  // namespace

const CurlLibrary* Curl(std::string* error) {
    static std::once_flag once;
    static CurlLibrary library{};
    static const CurlLibrary* result = nullptr;
    static std::string why;
    // Concurrent first callers block here until one has finished, so they read `result` and `why`
    // complete.
    std::call_once(once, [] {
        // The run-time name of the libcurl we build against (libcurl4-openssl-dev).
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            why = std::string("cannot load libcurl: ") + (e ? e : "unknown error");
            return;
        }
        CurlLibrary& l = library;
        // The && chain stops at the first missing symbol, leaving the later pointers null;
        // `result` then stays null and the partial table is never handed out.
        bool ok = Find(handle, "curl_global_init", l.global_init, why) &&
                  Find(handle, "curl_easy_init", l.easy_init, why) &&
                  Find(handle, "curl_easy_cleanup", l.easy_cleanup, why) &&
                  Find(handle, "curl_easy_setopt", l.easy_setopt, why) &&
                  Find(handle, "curl_easy_getinfo", l.easy_getinfo, why) &&
                  Find(handle, "curl_easy_strerror", l.easy_strerror, why) &&
                  Find(handle, "curl_multi_init", l.multi_init, why) &&
                  Find(handle, "curl_multi_cleanup", l.multi_cleanup, why) &&
                  Find(handle, "curl_multi_add_handle", l.multi_add_handle, why) &&
                  Find(handle, "curl_multi_remove_handle", l.multi_remove_handle, why) &&
                  Find(handle, "curl_multi_perform", l.multi_perform, why) &&
                  Find(handle, "curl_multi_poll", l.multi_poll, why) &&
                  Find(handle, "curl_multi_wakeup", l.multi_wakeup, why) &&
                  Find(handle, "curl_multi_info_read", l.multi_info_read, why) &&
                  Find(handle, "curl_easy_perform", l.easy_perform, why) &&
                  Find(handle, "curl_slist_append", l.slist_append, why) &&
                  Find(handle, "curl_slist_free_all", l.slist_free_all, why);
        if (!ok) return;  // the handle stays open: nothing else would use it
        // Must follow the lookups, as it calls through the table.
        if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "libcurl did not initialise";
            return;
        }
        result = &library;
        loaded = true;
    });
    if (!result && error) *error = why;
    return result;
}

bool CurlLoaded() {
    return loaded;
}

}  // namespace Platform::Desktop
