#pragma once
// libcurl, opened on first use: a start that downloads nothing does not load it (nor the TLS,
// HTTP/2 and compression libraries behind it). Only the few calls CurlHttp makes are looked up.
#include <curl/curl.h>

#include <string>

namespace Platform::Desktop {

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                            int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLcode (*easy_perform)(CURL* easy);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// Opened and globally initialised once, from any thread; null when it cannot be, with the
// reason in `error` (the same reason on every later call).
const CurlLibrary* Curl(std::string* error = nullptr);
// Whether this process has opened it (for the start-up tests and benchmarks).
bool CurlLoaded();

}  // namespace Platform::Desktop
