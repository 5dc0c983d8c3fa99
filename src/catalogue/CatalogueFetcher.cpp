#include "catalogue/CatalogueFetcher.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace Vantor::Catalogue {

namespace {
using Result = Platform::IHttpRequest::Result;

std::optional<std::string> ReadFile(const fs::path& path, uint64_t maxBytes) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    if (!in.read(text.data(), std::streamsize(size))) return std::nullopt;
    return text;
}

// Through a temporary file of the sweepable ".NAME.part-XXXXXX" form, renamed into place.
bool WriteFileReplacing(const fs::path& path, std::string_view data) {
    static const char* chars = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += chars[seed() % 36];
    fs::path temp = path.parent_path() / ("." + path.filename().string() + ".part-" + suffix);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(data.data(), std::streamsize(data.size())) || !out.flush()) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

std::optional<RemoteIndex> ParseText(const std::string& text, const Limits& limits,
                                     std::string* error) {
    simdjson::padded_string padded(text);
    return RemoteIndex::Parse(std::string_view(padded.data(), padded.size()), limits, error);
}
}  // namespace

const char* NoticeKey(Notice notice) {
    switch (notice) {
        case Notice::None: return "";
        case Notice::Updated: return "catalogue_updated";
        case Notice::Offline: return "catalogue_offline";
        case Notice::ServerError: return "catalogue_server_error";
        case Notice::Refused: return "catalogue_refused";
        case Notice::CacheDamaged: return "catalogue_cache_damaged";
    }
    return "";
}

CatalogueFetcher::CatalogueFetcher(Platform::IHttp& http_, FetchSettings settings_)
    : http(http_), settings(std::move(settings_)) {}

std::string CatalogueFetcher::IndexPath() const {
    return (fs::path(settings.cacheDir) / "index.json").string();
}

std::string CatalogueFetcher::CompactPath() const {
    return (fs::path(settings.cacheDir) / "compact.bin").string();
}

void CatalogueFetcher::SaveCompact(const RemoteIndex& index) {
    std::string bytes = index.CompactBytes(state.storedSha256);
    if (bytes.empty() || !WriteFileReplacing(CompactPath(), bytes))
        Engine::Log::Warning("Catalogue: cannot write " + CompactPath());
}

bool CatalogueFetcher::CheckStored(std::string* error) {
    if (!storedUnchecked) return true;
    storedUnchecked = false;
    auto sha = Sha256HexOfFile(IndexPath(), &cancelled);
    if (cancelled || (sha && *sha == state.storedSha256)) return true;
    if (error) *error = "the stored index is missing or damaged";
    std::error_code ec;
    fs::remove(CompactPath(), ec);
    storedValid = false;
    state = {};
    return false;
}

std::optional<RemoteIndex> CatalogueFetcher::LoadStored(std::string* error) {
    storedValid = false;
    storedUnchecked = false;
    state = {};
    fs::path dir = settings.cacheDir;
    auto text = ReadFile(dir / "state.json", 1 << 16);
    if (!text) {
        if (error) *error = "";  // nothing stored yet
        return std::nullopt;
    }
    try {
        auto j = nlohmann::json::parse(*text);
        state.url = j.value("url", "");
        state.etag = j.value("etag", "");
        state.lastModified = j.value("lastModified", "");
        state.indexSha256 = j.value("indexSha256", "");
        state.storedSha256 = j.value("storedSha256", "");
        state.version = j.value("version", int64_t(-1));
    } catch (const std::exception&) {
        state = {};
        if (error) *error = "state.json is damaged";
        return std::nullopt;
    }
    if (state.url != settings.entryUrl) {
        state = {};  // another catalogue's copy
        if (error) *error = "";
        return std::nullopt;
    }
    std::string compactWhy;
    if (auto compact = RemoteIndex::LoadCompact(CompactPath(), state.storedSha256, &compactWhy);
        compact && compact->version == state.version) {
        storedValid = storedUnchecked = true;
        return compact;
    }
    if (compactWhy != "no compact copy")
        Engine::Log::Warning("Catalogue: " + compactWhy + "; reading the stored index");
    auto index = ReadFile(IndexPath(), settings.limits.maxIndexBytes);
    if (!index || Sha256Hex(*index) != state.storedSha256) {
        if (error) *error = "the stored index is missing or damaged";
        state = {};
        return std::nullopt;
    }
    auto parsed = ParseText(*index, settings.limits, error);
    if (!parsed || parsed->version != state.version) {
        if (error && parsed) *error = "the stored index has another version than recorded";
        state = {};
        return std::nullopt;
    }
    storedValid = true;
    SaveCompact(*parsed);
    return parsed;
}

void CatalogueFetcher::Cancel() {
    cancelled = true;
    std::lock_guard lock(requestMutex);
    if (current) current->Abort();
}

bool CatalogueFetcher::Wait(const std::shared_ptr<Platform::IHttpRequest>& request) {
    {
        std::lock_guard lock(requestMutex);
        current = request;
        if (cancelled) request->Abort();
    }
    request->Wait();
    std::lock_guard lock(requestMutex);
    current.reset();
    return !cancelled;
}

CatalogueFetcher::Answer CatalogueFetcher::Get(const std::string& url,
                                               const std::vector<std::string>& headers,
                                               uint64_t maxBytes) {
    Answer a;
    Platform::HttpOptions options{headers, maxBytes, settings.timeoutSeconds, settings.stallSeconds};
    for (int attempt = 0; attempt < std::max(1, settings.attempts) && !cancelled; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(
                settings.backoffSeconds * double(1 << std::min(attempt - 1, 10))));
        auto request = http.GetWith(url, options);
        if (!Wait(request)) break;
        a.result = request->GetResult();
        a.status = request->ResponseCode();
        a.error = request->Error();
        if (a.result == Result::Success) {
            const auto& data = request->Data();
            a.body.assign(data.begin(), data.end());
            a.etag = request->Header("ETag");
            a.lastModified = request->Header("Last-Modified");
            a.ok = true;
            return a;
        }
        // A refusal (4xx) or an answer too large will not change on a retry.
        if (a.result == Result::DataProcessingError || (a.status >= 400 && a.status < 500)) break;
    }
    if (cancelled) a.error = "cancelled";
    return a;
}

bool CatalogueFetcher::Fetch(const FileRef& ref, const std::string& path, std::string* error) {
    std::string url = ResolveUrl(settings.entryUrl, ref.name);
    if (std::string why = url.empty() ? "bad file name " + ref.name : CheckUrl(url, settings.allowPlainHttp);
        !why.empty()) {
        lastFetch = Result::DataProcessingError;
        *error = why;
        return false;
    }
    if (ref.size > settings.limits.maxIndexBytes) {
        lastFetch = Result::DataProcessingError;
        *error = ref.name + " is larger than the " + std::to_string(settings.limits.maxIndexBytes) +
                 " bytes allowed";
        return false;
    }
    Platform::VerifiedDownload d;
    d.urls = {url};
    d.path = path;
    d.size = ref.size;
    d.sha256 = ref.sha256;
    d.attempts = settings.attempts;
    d.backoffSeconds = settings.backoffSeconds;
    d.timeoutSeconds = settings.downloadTimeoutSeconds;
    d.stallSeconds = settings.stallSeconds;
    d.resumeAcrossRuns = true;  // a large index cut short by a closed app goes on next time
    auto request = http.Download(d);
    if (!Wait(request)) {
        *error = "cancelled";
        return false;
    }
    lastFetch = request->GetResult();
    lastStatus = request->ResponseCode();
    if (lastFetch == Result::Success) return true;
    *error = request->Error();
    return false;
}

RefreshResult CatalogueFetcher::Fail(Notice notice, std::string detail) {
    RefreshResult r;
    r.notice = notice;
    r.detail = std::move(detail);
    return r;
}

RefreshResult CatalogueFetcher::Refresh() {
    if (std::string why = CheckUrl(settings.entryUrl, settings.allowPlainHttp); !why.empty())
        return Fail(Notice::Refused, why);
    if (std::string why; !CheckStored(&why)) Engine::Log::Warning("Catalogue: " + why);
    std::error_code ec;
    fs::create_directories(settings.cacheDir, ec);
    std::vector<std::string> conditional;
    if (storedValid && !state.etag.empty()) conditional.push_back("If-None-Match: " + state.etag);
    if (storedValid && !state.lastModified.empty())
        conditional.push_back("If-Modified-Since: " + state.lastModified);
    Answer entryAnswer = Get(settings.entryUrl, conditional, settings.limits.maxEntryFileBytes);
    auto failed = [&](const Answer& a, const std::string& what) {
        Notice n = a.status >= 400 ? Notice::ServerError
                   : a.result == Result::DataProcessingError ? Notice::Refused
                                                              : Notice::Offline;
        return Fail(n, what + ": " + a.error);
    };
    if (!entryAnswer.ok) return failed(entryAnswer, settings.entryUrl);
    if (entryAnswer.status == 304) return {};
    Answer sigAnswer = Get(settings.entryUrl + ".minisig", {}, 1 << 14);
    if (!sigAnswer.ok) return failed(sigAnswer, settings.entryUrl + ".minisig");
    std::string why;
    if (!Verify(entryAnswer.body, sigAnswer.body, settings.trustedKeys, &why))
        return Fail(Notice::Refused, "the entry file's signature: " + why);
    auto entry = ParseEntryFile(entryAnswer.body, settings.limits, &why);
    if (!entry) return Fail(Notice::Refused, why);
    if (storedValid && entry->version < state.version)
        return Fail(Notice::Refused, "the entry file names version " + std::to_string(entry->version) +
                                         ", older than the stored " + std::to_string(state.version));
    fs::path dir = settings.cacheDir;
    auto keepEntry = [&] {
        state.url = settings.entryUrl;
        state.etag = entryAnswer.etag;
        state.lastModified = entryAnswer.lastModified;
        WriteFileReplacing(dir / "entry.json", entryAnswer.body);
        WriteFileReplacing(dir / "entry.json.minisig", sigAnswer.body);
        SaveState();
    };
    if (storedValid && entry->version == state.version && entry->index.sha256 == state.indexSha256) {
        keepEntry();
        return {};
    }
    RefreshResult result;
    std::string diffError;
    std::optional<RemoteIndex> index = storedValid ? TryDiff(*entry, &diffError) : std::nullopt;
    result.usedDiff = index.has_value();
    if (!index) index = TryFull(*entry, &why);
    if (!index) {
        Notice n = lastFetch == Result::DataProcessingError || lastFetch == Result::Success
                       ? Notice::Refused
                   : lastStatus >= 400 ? Notice::ServerError
                                       : Notice::Offline;
        return Fail(n, why + (diffError.empty() ? "" : " (diff: " + diffError + ")"));
    }
    state.version = entry->version;
    state.indexSha256 = entry->index.sha256;
    keepEntry();
    SaveCompact(*index);
    storedValid = true;
    result.changed = true;
    result.notice = Notice::Updated;
    result.index = std::move(index);
    return result;
}

std::optional<RemoteIndex> CatalogueFetcher::TryDiff(const EntryFile& entry, std::string* error) {
    const EntryFile::Diff* diff = entry.DiffFrom(state.version);
    if (!diff) return std::nullopt;
    fs::path path = fs::path(settings.cacheDir) / "diff.json";
    if (!Fetch(diff->file, path.string(), error)) return std::nullopt;
    auto diffText = ReadFile(path, settings.limits.maxIndexBytes);
    std::error_code ec;
    fs::remove(path, ec);
    auto stored = ReadFile(IndexPath(), settings.limits.maxIndexBytes);
    if (!diffText || !stored) return *error = "cannot read the diff or the stored index", std::nullopt;
    simdjson::padded_string a(*stored), b(*diffText);
    auto merged = ApplyDiff(std::string_view(a.data(), a.size()), std::string_view(b.data(), b.size()),
                            state.version, settings.limits, error);
    if (!merged) return std::nullopt;
    auto index = ParseText(*merged, settings.limits, error);
    if (!index) return std::nullopt;
    if (index->version != entry.version)
        return *error = "the diff leads to another version than the entry file's", std::nullopt;
    if (!WriteFileReplacing(IndexPath(), *merged))
        return *error = "cannot write " + IndexPath(), std::nullopt;
    state.storedSha256 = Sha256Hex(*merged);
    return index;
}

std::optional<RemoteIndex> CatalogueFetcher::TryFull(const EntryFile& entry, std::string* error) {
    fs::path path = fs::path(settings.cacheDir) / "index.new.json";
    lastFetch = Result::InProgress;
    if (!Fetch(entry.index, path.string(), error)) return std::nullopt;
    auto text = ReadFile(path, settings.limits.maxIndexBytes);
    std::optional<RemoteIndex> index;
    std::string why;
    if (text) index = ParseText(*text, settings.limits, &why);
    std::error_code ec;
    if (!index || index->version != entry.version) {
        fs::remove(path, ec);
        *error = "the index: " + (index ? std::string("another version than the entry file's") : why);
        return std::nullopt;
    }
    fs::rename(path, IndexPath(), ec);
    if (ec) return *error = "cannot replace " + IndexPath(), std::nullopt;
    state.storedSha256 = entry.index.sha256;
    return index;
}

bool CatalogueFetcher::SaveState() {
    nlohmann::json j = {{"url", state.url},
                        {"etag", state.etag},
                        {"lastModified", state.lastModified},
                        {"version", state.version},
                        {"indexSha256", state.indexSha256},
                        {"storedSha256", state.storedSha256}};
    return WriteFileReplacing(fs::path(settings.cacheDir) / "state.json", j.dump(1));
}

}  // namespace Vantor::Catalogue
