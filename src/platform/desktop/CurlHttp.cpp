#include "platform/desktop/CurlHttp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Dispatcher.h"
#include "platform/desktop/CurlLibrary.h"
#include "platform/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

struct CurlHttp::State {
    std::string url;
    std::string path;  // download to this file; empty = in memory
    bool isFile = false;

    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
    std::atomic<uint64_t> now{0}, total{0};
    // Written by the worker before `done` is set, read by the main thread after.
    IHttpRequest::Result result = IHttpRequest::InProgress;
    std::string error;
    long responseCode = 0;
    std::vector<uint8_t> data;

    // Worker side.
    CURL* easy = nullptr;
    int fd = -1;
    fs::path temp;
    bool writeFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    void Finish(IHttpRequest::Result r, std::string why) {
        if (fd >= 0) {
            if (::close(fd) != 0 && r == IHttpRequest::Success) {
                r = IHttpRequest::DataProcessingError;
                why = std::string("cannot write ") + path + ": " + std::strerror(errno);
            }
            fd = -1;
        }
        if (!temp.empty()) {
            if (r == IHttpRequest::Success && ::rename(temp.c_str(), path.c_str()) != 0) {
                r = IHttpRequest::DataProcessingError;
                why = "cannot replace " + path + ": " + std::strerror(errno);
            }
            if (r != IHttpRequest::Success) ::unlink(temp.c_str());
            temp.clear();
        }
        result = r;
        error = r == IHttpRequest::Success ? "" : std::move(why);
        done.store(true, std::memory_order_release);
        Engine::WakeMainLoop();  // a window asleep while idle looks at the result now
    }
};

struct CurlHttp::Core {
    std::mutex mutex;
    std::vector<std::shared_ptr<State>> pending;
    std::vector<std::shared_ptr<State>> running;
    std::vector<std::pair<std::thread, std::shared_ptr<State>>> fileJobs;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
    std::thread worker;

    void Wake() {
        if (multi) Curl()->multi_wakeup(multi);
    }
    void Run();
    void Begin(const std::shared_ptr<State>& s);
    void Complete(const std::shared_ptr<State>& s, CURLcode code);
};

namespace {
class Request : public IHttpRequest {
public:
    Request(std::shared_ptr<CurlHttp::State> s, std::weak_ptr<CurlHttp::Core> c)
        : state(std::move(s)), core(std::move(c)) {}
    ~Request() override { Abort(); }

    bool IsDone() const override { return state->done.load(std::memory_order_acquire); }
    float Progress() const override {
        if (IsDone() && state->result == Success) return 1.f;
        uint64_t total = state->total.load();
        return total ? std::min(1.f, float(double(state->now.load()) / double(total))) : 0.f;
    }
    Result GetResult() const override { return IsDone() ? state->result : InProgress; }
    std::string Error() const override { return IsDone() ? state->error : ""; }
    long ResponseCode() const override { return IsDone() ? state->responseCode : 0; }
    const std::vector<uint8_t>& Data() const override {
        static const std::vector<uint8_t> none;
        return IsDone() ? state->data : none;
    }
    void Abort() override {
        if (IsDone()) return;
        state->abort = true;
        if (auto c = core.lock()) c->Wake();
    }

private:
    std::shared_ptr<CurlHttp::State> state;
    std::weak_ptr<CurlHttp::Core> core;
};

size_t WriteBody(char* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<CurlHttp::State*>(user);
    size_t n = size * count;
    if (s->abort) return 0;
    if (s->fd < 0) {
        s->data.insert(s->data.end(), ptr, ptr + n);
        return n;
    }
    for (size_t off = 0; off < n;) {
        ssize_t w = ::write(s->fd, ptr + off, n - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            s->writeFailed = true;
            snprintf(s->errorBuffer, sizeof s->errorBuffer, "cannot write %s: %s", s->path.c_str(),
                     std::strerror(errno));
            return 0;
        }
        off += size_t(w);
    }
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* s = static_cast<CurlHttp::State*>(user);
    s->total = uint64_t(std::max<curl_off_t>(0, dltotal));
    uint64_t now = uint64_t(std::max<curl_off_t>(0, dlnow));
    if (s->now.exchange(now) != now) Engine::WakeMainLoop();  // progress to show
    return s->abort ? 1 : 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A local file served without curl: read into memory or copied to the target through the kernel.
void ServeFile(const std::shared_ptr<CurlHttp::State>& s) {
    std::string local = FileUrlToPath(s->url);
    if (s->abort) return s->Finish(IHttpRequest::ConnectionError, "aborted");
    if (!s->path.empty()) {
        struct stat st {};
        if (::stat(local.c_str(), &st) == 0) s->total = uint64_t(st.st_size);
        std::string error;
        bool ok = CopyFileAtomic(
            local, s->path, &error, [&](uint64_t done, uint64_t) { s->now = done; }, &s->abort);
        if (ok) return s->Finish(IHttpRequest::Success, "");
        if (s->abort) return s->Finish(IHttpRequest::ConnectionError, "aborted");
        // A source that cannot be read is a failed request; a target that cannot be written is
        // a failure to handle the data.
        int in = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
        bool readable = in >= 0 && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
        if (in >= 0) ::close(in);
        return s->Finish(
            readable ? IHttpRequest::DataProcessingError : IHttpRequest::ConnectionError, error);
    }
    int in = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = std::string("cannot read ") + local + ": " +
                          (in < 0 ? std::strerror(errno) : "not a regular file");
        if (in >= 0) ::close(in);
        return s->Finish(IHttpRequest::ConnectionError, why);
    }
    s->total = uint64_t(st.st_size);
    s->data.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < s->data.size()) {
        if (s->abort) break;
        ssize_t n = ::read(in, s->data.data() + got, s->data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
        s->now = got;
    }
    ::close(in);
    if (s->abort) return s->Finish(IHttpRequest::ConnectionError, "aborted");
    if (got != s->data.size()) {
        s->data.resize(got);
        return s->Finish(IHttpRequest::ConnectionError, "cannot read " + local + ": cut short");
    }
    s->Finish(IHttpRequest::Success, "");
}
}  // namespace

std::string FileUrlToPath(const std::string& url) {
    const std::string prefix = "file://";
    if (url.rfind(prefix, 0) != 0) return "";
    std::string rest = url.substr(prefix.size());
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return "";
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            out += char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    if (out.find('\0') != std::string::npos) return "";
    return out;
}

std::string PathToFileUrl(const std::string& path) {
    return FileUrlFromPath(path);
}

void CurlHttp::Core::Begin(const std::shared_ptr<State>& s) {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    if (!s->path.empty()) {
        s->fd = CreateTempNextTo(s->path, s->temp, &s->error);
        if (s->fd < 0) return s->Finish(IHttpRequest::DataProcessingError, s->error);
    }
    CURL* e = curl.easy_init();
    if (!e) return s->Finish(IHttpRequest::ConnectionError, "cannot start a request");
    s->easy = e;
    curl.easy_setopt(e, CURLOPT_URL, s->url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // A connection that delivers nothing for a minute is dropped.
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl.easy_setopt(e, CURLOPT_USERAGENT, "vantor-addons/0.1");
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, s.get());
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, s.get());
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl.easy_setopt(e, CURLOPT_PRIVATE, s.get());
    // An error page must never land in the target file.
    if (!s->path.empty()) curl.easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl.multi_add_handle(multi, e);
    running.push_back(s);
}

void CurlHttp::Core::Complete(const std::shared_ptr<State>& s, CURLcode code) {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    long status = 0;
    curl.easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
    s->responseCode = status;
    curl.multi_remove_handle(multi, s->easy);
    curl.easy_cleanup(s->easy);
    s->easy = nullptr;
    std::string detail = s->errorBuffer[0] ? s->errorBuffer : curl.easy_strerror(code);
    if (s->abort) return s->Finish(IHttpRequest::ConnectionError, "aborted");
    if (code == CURLE_OK && status >= 400)
        return s->Finish(IHttpRequest::ProtocolError, "HTTP " + std::to_string(status));
    switch (code) {
        case CURLE_OK:
            return s->Finish(IHttpRequest::Success, "");
        case CURLE_HTTP_RETURNED_ERROR:
            return s->Finish(IHttpRequest::ProtocolError, "HTTP " + std::to_string(status));
        case CURLE_WRITE_ERROR:
            if (s->writeFailed) return s->Finish(IHttpRequest::DataProcessingError, detail);
            return s->Finish(IHttpRequest::ConnectionError, detail);
        case CURLE_BAD_CONTENT_ENCODING:
            return s->Finish(IHttpRequest::DataProcessingError, detail);
        default:
            return s->Finish(IHttpRequest::ConnectionError, detail);
    }
}

void CurlHttp::Core::Run() {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    while (!stop) {
        std::vector<std::shared_ptr<State>> starting;
        {
            std::lock_guard lock(mutex);
            starting.swap(pending);
        }
        for (auto& s : starting) Begin(s);
        // Aborted requests end now, not at their next byte.
        for (size_t i = 0; i < running.size();) {
            if (running[i]->abort && running[i]->easy) {
                auto s = running[i];
                Complete(s, CURLE_ABORTED_BY_CALLBACK);
            }
            if (running[i]->done)
                running.erase(running.begin() + long(i));
            else
                ++i;
        }
        int stillRunning = 0;
        curl.multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            State* raw = nullptr;
            curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = msg->data.result;
            for (size_t i = 0; i < running.size(); ++i) {
                if (running[i].get() != raw) continue;
                auto s = running[i];
                running.erase(running.begin() + long(i));
                Complete(s, code);
                break;
            }
        }
        curl.multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& s : running) {
        if (s->done) continue;
        s->abort = true;
        Complete(s, CURLE_ABORTED_BY_CALLBACK);
    }
    running.clear();
    std::lock_guard lock(mutex);
    for (auto& s : pending) s->Finish(IHttpRequest::ConnectionError, "aborted");
    pending.clear();
}

// libcurl and the worker start with the first http(s) request.
CurlHttp::CurlHttp() : core(std::make_shared<Core>()) {}

CurlHttp::~CurlHttp() {
    core->stop = true;
    core->Wake();
    if (core->worker.joinable()) core->worker.join();
    decltype(core->fileJobs) jobs;
    {
        std::lock_guard lock(core->mutex);
        jobs.swap(core->fileJobs);
    }
    for (auto& [thread, state] : jobs) {
        state->abort = true;
        thread.join();
    }
    if (core->multi) Curl()->multi_cleanup(core->multi);
    core->multi = nullptr;
}

std::shared_ptr<IHttpRequest> CurlHttp::Get(const std::string& url) {
    return Start(url, "");
}

std::shared_ptr<IHttpRequest> CurlHttp::GetToFile(const std::string& url, const std::string& path) {
    return Start(url, path);
}

std::shared_ptr<IHttpRequest> CurlHttp::Start(const std::string& url, const std::string& path) {
    auto s = std::make_shared<State>();
    s->url = url;
    s->path = path;
    auto request = std::make_shared<Request>(s, core);
    if (url.rfind("file:", 0) == 0) {
        if (FileUrlToPath(url).empty()) {
            s->Finish(IHttpRequest::ConnectionError, "not a local file address: " + url);
            return request;
        }
        s->isFile = true;
        std::lock_guard lock(core->mutex);
        // Finished jobs are joined here so threads do not pile up over a long run.
        auto& jobs = core->fileJobs;
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (it->second->done) {
                it->first.join();
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
        jobs.emplace_back(std::thread([s] { ServeFile(s); }), s);
        return request;
    }
    {
        std::lock_guard lock(core->mutex);
        if (!core->multi) {
            std::string why;
            if (const CurlLibrary* curl = Curl(&why)) core->multi = curl->multi_init();
            if (!core->multi) {
                s->Finish(IHttpRequest::ConnectionError,
                          why.empty() ? "cannot start an HTTP transfer" : why);
                return request;
            }
            core->worker = std::thread([c = core.get()] { c->Run(); });
        }
        core->pending.push_back(s);
    }
    core->Wake();
    return request;
}

}  // namespace Platform::Desktop
