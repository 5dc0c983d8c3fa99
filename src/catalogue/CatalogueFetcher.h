#pragma once
// Keeps a local copy of a remote catalogue up to date: the signed entry file first (a
// conditional request, so a catalogue with nothing new costs one request and no body), then the
// diff from the stored version when the entry file lists one, else the whole index. Every file is
// checked before it replaces anything: the entry file's signature against the trusted keys, the
// index and diffs against the size and SHA-256 the entry file names, and the result must parse.
// On any failure the stored copy stays as it was; a stored copy whose hash no longer matches
// what was recorded is not used.
//
// Blocking: runs on a worker thread. The stored files live in `cacheDir`:
// entry.json, entry.json.minisig, index.json and state.json (validators, versions, hashes).
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Minisign.h"
#include "catalogue/RemoteIndex.h"
#include "platform/IHttp.h"

namespace Vantor::Catalogue {

struct FetchSettings {
    std::string entryUrl;  // http(s) address of entry.json
    std::vector<PublicKey> trustedKeys;
    bool allowPlainHttp = false;
    std::string cacheDir;
    int attempts = 3;  // per file, with the backoff doubling between them
    double backoffSeconds = 0.5;
    long timeoutSeconds = 30;   // the entry file and its signature
    long stallSeconds = 20;     // a connection silent this long is dropped
    long downloadTimeoutSeconds = 600;
    Limits limits;
};

// What the player is told; None when nothing is worth a word.
enum class Notice { None, Updated, Offline, ServerError, Refused, CacheDamaged };
const char* NoticeKey(Notice notice);  // the translation key, "" for None

struct RefreshResult {
    bool changed = false;
    Notice notice = Notice::None;
    std::string detail;  // for the log
    bool usedDiff = false;
    std::optional<RemoteIndex> index;  // the new index when changed
};

class CatalogueFetcher {
public:
    CatalogueFetcher(Platform::IHttp& http, FetchSettings settings);

    // The stored index, when there is one and it is whole. Call before Refresh. It comes from
    // the compact copy (compact.bin) when that is whole and of the recorded index; the index
    // file itself is then checked later, by CheckStored (Refresh calls it first).
    std::optional<RemoteIndex> LoadStored(std::string* error);
    // Whether the stored index file still has the recorded hash; when not, it is no longer used
    // (with `error`) and the next Refresh fetches it whole. True when there is nothing to check.
    bool CheckStored(std::string* error);
    bool StoredUnchecked() const { return storedUnchecked; }
    RefreshResult Refresh();
    // Ends the request in flight; Refresh then returns soon (Offline).
    void Cancel();

    std::string IndexPath() const;
    std::string CompactPath() const;
    const FetchSettings& Settings() const { return settings; }

    struct State {
        std::string url, etag, lastModified, indexSha256, storedSha256;
        int64_t version = -1;
    };

private:
    struct Answer {
        bool ok = false;
        long status = 0;
        std::string body, error, etag, lastModified;
        Platform::IHttpRequest::Result result = Platform::IHttpRequest::InProgress;
    };
    Answer Get(const std::string& url, const std::vector<std::string>& headers, uint64_t maxBytes);
    bool Fetch(const FileRef& ref, const std::string& path, std::string* error);
    bool Wait(const std::shared_ptr<Platform::IHttpRequest>& request);
    RefreshResult Fail(Notice notice, std::string detail);
    std::optional<RemoteIndex> TryDiff(const EntryFile& entry, std::string* error);
    std::optional<RemoteIndex> TryFull(const EntryFile& entry, std::string* error);
    bool SaveState();
    void SaveCompact(const RemoteIndex& index);

    Platform::IHttp& http;
    FetchSettings settings;
    State state;
    bool storedValid = false;
    bool storedUnchecked = false;  // read from the compact copy; the index file not yet hashed
    Platform::IHttpRequest::Result lastFetch = Platform::IHttpRequest::InProgress;
    long lastStatus = 0;
    std::atomic<bool> cancelled{false};
    std::mutex requestMutex;
    std::shared_ptr<Platform::IHttpRequest> current;
};

}  // namespace Vantor::Catalogue
