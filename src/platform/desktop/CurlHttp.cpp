/*
 * Runs web transfers through libcurl and serves file: addresses with plain system calls, all off
 * the caller's thread. Start queues an http(s) request for the single worker, which drives such
 * requests together on one multi handle; local files and hash-checked downloads get a thread each.
 * Request, the caller's side, and the working thread share one State. The worker side owns its
 * result fields until Finish sets `done`, and readers look at them only after that; `abort`
 * travels the other way. The destructor stops and joins the threads before it frees the multi
 * handle they may use.
 */
#include "platform/desktop/CurlHttp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Dispatcher.h"
#include "platform/desktop/CurlLibrary.h"
#include "platform/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

// Held by shared_ptr from both sides, so a caller may drop its request mid-transfer while curl's
// callbacks still point at a live object.
struct CurlHttp::State {
    std::string url;
    std::string path;  // download to this file; empty = in memory
    bool isFile = false;
    HttpOptions options;

    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
    // A total of 0 means the size is not known yet; Progress then reports 0 instead of dividing.
    std::atomic<uint64_t> now{0}, total{0};
    // Written by the worker before `done` is set, read by the main thread after.
    IHttpRequest::Result result = IHttpRequest::InProgress;
    std::string error;
    long responseCode = 0;
    std::vector<uint8_t> data;
    std::map<std::string, std::string> headers;  // of the last answer, names in lower case
    std::mutex doneMutex;
    std::condition_variable doneSignal;

    // Worker side.
    CURL* easy = nullptr;
    // libcurl keeps only a pointer to this list, so it must live until the easy handle is gone;
    // Complete frees it.
    curl_slist* requestHeaders = nullptr;
    uint64_t written = 0;  // body bytes of this answer (the cap counts these)
    // While this is -1, WriteBody gathers the body in `data`; otherwise the body goes to the file.
    int fd = -1;
    fs::path temp;
    bool keepTemp = false;  // a resumable part: left for the next run when not finished
    // Tells a body we refused or could not store from other write errors, which curl reports with
    // the same code.
    bool writeFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Ends a job: closes the file, moves or removes the temporary one, stores the result and only
    // then sets `done`. Call it once, last, as the reader may use the fields from then on. Jobs
    // without a file skip straight to the result.
    void Finish(IHttpRequest::Result r, std::string why) {
        if (fd >= 0) {
            // Closing can bring up a delayed write error, so it comes before the rename: a success
            // turns into a failure and the old target stays. An earlier failure keeps its own
            // message.
            if (::close(fd) != 0 && r == IHttpRequest::Success) {
                r = IHttpRequest::DataProcessingError;
                why = std::string("cannot write ") + path + ": " + std::strerror(errno);
            }
            fd = -1;
        }
        if (!temp.empty()) {
            // The rename swaps in the complete file at once, so the target is never seen half
            // written. If it fails, `r` changes and the next check clears the temporary file away.
            if (r == IHttpRequest::Success && ::rename(temp.c_str(), path.c_str()) != 0) {
                r = IHttpRequest::DataProcessingError;
                why = "cannot replace " + path + ": " + std::strerror(errno);
            }
            if (r != IHttpRequest::Success && !keepTemp) ::unlink(temp.c_str());
            temp.clear();
        }
        result = r;
        error = r == IHttpRequest::Success ? "" : std::move(why);
        {
            // Wait tests `done` under this mutex. Without the lock, the store and the notify could
            // both fall between its test and its sleep, and it would sleep on.
            std::lock_guard lock(doneMutex);
            // The release pairs with the acquire in IsDone and makes the result, error, data and
            // headers visible to the reader.
            done.store(true, std::memory_order_release);
        }
        doneSignal.notify_all();
        Engine::WakeMainLoop();  // a window asleep while idle looks at the result now
    }
};

// `mutex` guards `pending` and `fileJobs`, which callers and threads share. `running` is touched
// by the worker alone and needs no lock.
struct CurlHttp::Core {
    std::mutex mutex;
    std::vector<std::shared_ptr<State>> pending;
    std::vector<std::shared_ptr<State>> running;
    std::vector<std::pair<std::thread, std::shared_ptr<State>>> fileJobs;
    std::atomic<bool> stop{false};
    // Counts transfers handed to curl: one for each request begun and one for each address a
    // download tries. Local files do not count.
    std::atomic<int> sent{0};
    CURLM* multi = nullptr;
    std::thread worker;

    void Wake() {
        // There is no multi handle before the first web request, so waking is then a no-op.
        // libcurl allows this call from another thread, and it cuts multi_poll short.
        if (multi) Curl()->multi_wakeup(multi);
    }
    void Run();
    void Begin(const std::shared_ptr<State>& s);
    void Complete(const std::shared_ptr<State>& s, CURLcode code);
};

namespace {
class Request : public IHttpRequest {
public:
    // The core is held weakly, so a request may outlive its CurlHttp; Abort then sets the flag and
    // finds nobody to wake.
    Request(std::shared_ptr<CurlHttp::State> s, std::weak_ptr<CurlHttp::Core> c)
        : state(std::move(s)), core(std::move(c)) {}
    // Dropping the last pointer to an unfinished request cancels it, so a caller must hold on to
    // it for as long as it wants the answer.
    ~Request() override { Abort(); }

    bool IsDone() const override { return state->done.load(std::memory_order_acquire); }
    // With 50 of 200 bytes it gives 0.25. A success counts as 1 even when the size was never
    // known; a failure stays at the last fraction reached.
    float Progress() const override {
        if (IsDone() && state->result == Success) return 1.f;
        uint64_t total = state->total.load();
        return total ? std::min(1.f, float(double(state->now.load()) / double(total))) : 0.f;
    }
    Result GetResult() const override { return IsDone() ? state->result : InProgress; }
    std::string Error() const override { return IsDone() ? state->error : ""; }
    long ResponseCode() const override { return IsDone() ? state->responseCode : 0; }
    // The reference points into the shared state and is good only while the request lives. Before
    // the end it refers to a static empty vector.
    const std::vector<uint8_t>& Data() const override {
        static const std::vector<uint8_t> none;
        return IsDone() ? state->data : none;
    }
    // Only asks for the end and returns at once. The result comes later through Finish, and a
    // transfer that completes first can still succeed.
    void Abort() override {
        if (IsDone()) return;
        state->abort = true;
        if (auto c = core.lock()) c->Wake();
    }
    // Names are stored in lower case, so the key is lowered too: "ETag" finds "etag". A missing
    // header and an unfinished request both give "".
    std::string Header(const std::string& name) const override {
        if (!IsDone()) return "";
        std::string key = name;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        auto it = state->headers.find(key);
        return it == state->headers.end() ? "" : it->second;
    }
    void Wait() const override {
        std::unique_lock lock(state->doneMutex);
        state->doneSignal.wait(lock, [this] { return state->done.load(); });
    }

private:
    std::shared_ptr<CurlHttp::State> state;
    std::weak_ptr<CurlHttp::Core> core;
};

// Returning anything but `n` makes curl end the transfer with CURLE_WRITE_ERROR; that is how both
// an abort and the size cap stop it.
size_t WriteBody(char* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<CurlHttp::State*>(user);
    size_t n = size * count;
    if (s->abort) return 0;
    // Counted before storing, so the piece that crosses the cap is not kept: with a cap of 1000
    // and 900 bytes held, 200 more make 1100 and are refused. curl passes decoded bytes here, so a
    // small compressed answer cannot unfold past the cap. A cap of 0 means none.
    s->written += n;
    if (s->options.maxBytes && s->written > s->options.maxBytes) {
        s->writeFailed = true;
        snprintf(s->errorBuffer, sizeof s->errorBuffer, "the answer is larger than %llu bytes",
                 static_cast<unsigned long long>(s->options.maxBytes));
        return 0;
    }
    if (s->fd < 0) {
        s->data.insert(s->data.end(), ptr, ptr + n);
        return n;
    }
    // One write may take fewer bytes than offered, so the loop goes on from `off` until all are
    // stored.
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

// Keeps the headers of the last answer (a redirect's are dropped when the next status line comes).
size_t OnHeader(char* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<CurlHttp::State*>(user);
    // curl does not end the line with a zero byte; only the given length may be read.
    std::string_view line(ptr, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.rfind("HTTP/", 0) == 0) {
        s->headers.clear();
        s->written = 0;
        return size * count;
    }
    size_t colon = line.find(':');
    // The blank line that closes the headers has no colon and is skipped. The count here and the
    // 4096-byte cut below bound what a server can make us hold. Returning the full length keeps
    // the transfer going.
    if (colon == std::string_view::npos || s->headers.size() > 200) return size * count;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // A header sent twice keeps its last value.
    s->headers[name] = std::string(value.substr(0, 4096));
    return size * count;
}

// Also the way an abort reaches a transfer while no body bytes arrive: a non-zero return makes
// curl stop. Negative sizes are taken as 0.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* s = static_cast<CurlHttp::State*>(user);
    s->total = uint64_t(std::max<curl_off_t>(0, dltotal));
    uint64_t now = uint64_t(std::max<curl_off_t>(0, dlnow));
    // curl calls this also when nothing has moved; the exchange gives the former count, so an idle
    // window is not woken for nothing.
    if (s->now.exchange(now) != now) Engine::WakeMainLoop();  // progress to show
    return s->abort ? 1 : 0;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which FileUrlToPath uses to leave a
// stray % alone.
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
    // CopyFileAtomic writes the target itself, so `fd` and `temp` stay unset and Finish has only
    // the result to publish.
    if (!s->path.empty()) {
        struct stat st {};
        if (::stat(local.c_str(), &st) == 0) s->total = uint64_t(st.st_size);
        std::string error;
        bool ok = CopyFileAtomic(
            local, s->path, &error, [&](uint64_t done, uint64_t) { s->now = done; }, &s->abort);
        if (ok) return s->Finish(IHttpRequest::Success, "");
        // A cancelled copy also comes back as not ok, so the flag is asked before a cause is
        // looked for.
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
    // The size read below means something only for a regular file, so directories and devices are
    // turned away.
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The message is built before the close, which could overwrite errno.
        std::string why = std::string("cannot read ") + local + ": " +
                          (in < 0 ? std::strerror(errno) : "not a regular file");
        if (in >= 0) ::close(in);
        return s->Finish(IHttpRequest::ConnectionError, why);
    }
    s->total = uint64_t(st.st_size);
    // The size is fixed here: bytes added to the file later are not read, and a file that shrinks
    // meanwhile ends as "cut short".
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
    // Nine characters are the host name alone; the slash after it stays as the start of the path.
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return "";
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must be there and valid, otherwise the % is kept as it stands: "/a%2" stays
        // "/a%2".
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            out += char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    // A decoded %00 would cut the path short in the system calls, which would then open another
    // file than the one named.
    if (out.find('\0') != std::string::npos) return "";
    return out;
}

std::string PathToFileUrl(const std::string& path) {
    return FileUrlFromPath(path);
}

// Runs on the worker. A request that fails here is finished at once and never enters `running`;
// one that gets through is kept alive there, since curl holds raw pointers into it.
void CurlHttp::Core::Begin(const std::shared_ptr<State>& s) {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    if (!s->path.empty()) {
        // The body goes to a temporary file, which Finish renames to `path` only on success.
        s->fd = CreateTempNextTo(s->path, s->temp, &s->error);
        if (s->fd < 0) return s->Finish(IHttpRequest::DataProcessingError, s->error);
    }
    CURL* e = curl.easy_init();
    if (!e) return s->Finish(IHttpRequest::ConnectionError, "cannot start a request");
    s->easy = e;
    curl.easy_setopt(e, CURLOPT_URL, s->url.c_str());
    // The redirect limit matters as much as the first: a server cannot send us on to an address of
    // another scheme.
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // A connection that delivers nothing for a while is dropped.
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, s->options.stallSeconds);
    if (s->options.timeoutSeconds) curl.easy_setopt(e, CURLOPT_TIMEOUT, s->options.timeoutSeconds);
    // This refuses an answer by its announced size; WriteBody catches those that announce none or
    // send more.
    if (s->options.maxBytes)
        curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s->options.maxBytes));
    for (const std::string& h : s->options.headers)
        s->requestHeaders = curl.slist_append(s->requestHeaders, h.c_str());
    if (s->requestHeaders) curl.easy_setopt(e, CURLOPT_HTTPHEADER, s->requestHeaders);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, s.get());
    curl.easy_setopt(e, CURLOPT_USERAGENT, "vantor-addons/0.1");
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Timeouts must not rely on signals, which do not mix with transfers on several threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, s.get());
    // Without this curl never calls OnProgress, and aborts would go unnoticed while no body
    // arrives.
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, s.get());
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
    // Lets Run find the state again from the easy handle in curl's message.
    curl.easy_setopt(e, CURLOPT_PRIVATE, s.get());
    // An error page must never land in the target file.
    if (!s->path.empty()) curl.easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl.multi_add_handle(multi, e);
    running.push_back(s);
    ++sent;
}

// Takes the transfer out of curl and turns its outcome into a result. The status is read before
// the cleanup, the handle leaves the multi before it is freed, and the header list goes after the
// handle that points to it.
void CurlHttp::Core::Complete(const std::shared_ptr<State>& s, CURLcode code) {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    long status = 0;
    curl.easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
    s->responseCode = status;
    curl.multi_remove_handle(multi, s->easy);
    curl.easy_cleanup(s->easy);
    s->easy = nullptr;
    if (s->requestHeaders) curl.slist_free_all(s->requestHeaders);
    s->requestHeaders = nullptr;
    std::string detail = s->errorBuffer[0] ? s->errorBuffer : curl.easy_strerror(code);
    // Asked before the code, because an aborted transfer may show up as a callback abort, a write
    // error or even a success.
    if (s->abort) return s->Finish(IHttpRequest::ConnectionError, "aborted");
    // Requests into memory do not set FAILONERROR, so a 404 arrives here as CURLE_OK. Its page
    // stays readable through Data although the result is ProtocolError.
    if (code == CURLE_OK && status >= 400)
        return s->Finish(IHttpRequest::ProtocolError, "HTTP " + std::to_string(status));
    switch (code) {
        case CURLE_OK:
            return s->Finish(IHttpRequest::Success, "");
        case CURLE_HTTP_RETURNED_ERROR:
            return s->Finish(IHttpRequest::ProtocolError, "HTTP " + std::to_string(status));
        case CURLE_FILESIZE_EXCEEDED:
            return s->Finish(IHttpRequest::DataProcessingError, "the answer is too large");
        case CURLE_WRITE_ERROR:
            if (s->writeFailed) return s->Finish(IHttpRequest::DataProcessingError, detail);
            return s->Finish(IHttpRequest::ConnectionError, detail);
        case CURLE_BAD_CONTENT_ENCODING:
            return s->Finish(IHttpRequest::DataProcessingError, detail);
        default:
            return s->Finish(IHttpRequest::ConnectionError, detail);
    }
}

// Each turn takes in new requests, ends aborted ones, lets curl work, collects finished transfers
// and sleeps until something happens.
void CurlHttp::Core::Run() {
    const CurlLibrary& curl = *Curl();  // loaded before the worker starts
    while (!stop) {
        std::vector<std::shared_ptr<State>> starting;
        {
            std::lock_guard lock(mutex);
            // Swapping keeps the lock short, so Start is not held up while Begin creates files and
            // handles.
            starting.swap(pending);
        }
        for (auto& s : starting) Begin(s);
        // Aborted requests end now, not at their next byte.
        for (size_t i = 0; i < running.size();) {
            if (running[i]->abort && running[i]->easy) {
                auto s = running[i];
                Complete(s, CURLE_ABORTED_BY_CALLBACK);
            }
            // After an erase the next entry has moved to `i`, so the index advances only when
            // nothing was removed.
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
            // The code is copied first: the message is no longer valid once Complete removes the
            // handle.
            CURLcode code = msg->data.result;
            for (size_t i = 0; i < running.size(); ++i) {
                if (running[i].get() != raw) continue;
                // This copy may be the last owner after the erase below, and Complete still needs
                // the state.
                auto s = running[i];
                running.erase(running.begin() + long(i));
                Complete(s, code);
                break;
            }
        }
        // Returns on socket activity or a Wake, and after 200 ms at the latest.
        curl.multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    // On shutdown, transfers under way and requests never begun are finished as aborted, so that
    // nobody stays blocked in Wait.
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

// The flag is set before the wake, so the worker sees it on its next turn. Joining it first leaves
// the multi handle unused and without transfers when it is freed.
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

std::shared_ptr<IHttpRequest> CurlHttp::GetWith(const std::string& url,
                                               const HttpOptions& options) {
    return Start(url, "", options);
}

int CurlHttp::RequestsSent() const {
    return core->sent;
}

// Never returns null: a request that cannot start comes back already finished with its error.
std::shared_ptr<IHttpRequest> CurlHttp::Start(const std::string& url, const std::string& path,
                                              const HttpOptions& options) {
    auto s = std::make_shared<State>();
    s->url = url;
    s->path = path;
    s->options = options;
    auto request = std::make_shared<Request>(s, core);
    // Matches "file:" without slashes too, so a malformed one such as "file:tmp" is refused here
    // and not passed to curl.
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
        // The thread holds its own pointer to the state and so does not depend on the caller
        // keeping the request.
        jobs.emplace_back(std::thread([s] { ServeFile(s); }), s);
        return request;
    }
    {
        std::lock_guard lock(core->mutex);
        // If libcurl cannot be loaded or started, `multi` stays null and the next web request
        // comes through here again.
        if (!core->multi) {
            std::string why;
            if (const CurlLibrary* curl = Curl(&why)) core->multi = curl->multi_init();
            if (!core->multi) {
                s->Finish(IHttpRequest::ConnectionError,
                          why.empty() ? "cannot start an HTTP transfer" : why);
                return request;
            }
            // The bare pointer holds because the destructor joins the worker before it gives up
            // the core.
            core->worker = std::thread([c = core.get()] { c->Run(); });
        }
        core->pending.push_back(s);
    }
    // Comes after the push, so the woken worker finds the request. A wake sent before it polls is
    // remembered by curl and ends the next poll.
    core->Wake();
    return request;
}


namespace {
// The bytes of `fd` hash to `sha256` (lower-case hex).
bool HashMatches(int fd, const std::string& sha256) {
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    // Read in 64 KiB pieces, so a large file is never in memory as a whole.
    std::vector<uint8_t> buffer(1 << 16);
    for (off_t at = 0;;) {
        // pread leaves the descriptor's own position alone, which the body writes depend on.
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        crypto_hash_sha256_update(&st, buffer.data(), size_t(n));
        at += n;
    }
    uint8_t hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, hash);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : hash) {
        // High half first: the byte 0xa5 becomes "a5".
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // An exact text comparison: a listed hash in upper case does not match.
    return hex == sha256;
}

// A failed fstat also gives 0, so callers then treat the file as empty.
uint64_t FileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// What the callbacks of one attempt share; made anew for each address, so the flags do not carry
// over. `limit` is the size listed for the whole file.
struct RangeWrite {
    CurlHttp::State* s;
    uint64_t limit;
    bool restarted = false;
    bool tooLarge = false;
};

// A server that ignores the range answers 200 with the whole file: start the part file again.
size_t RangeHeader(char* ptr, size_t size, size_t count, void* user) {
    auto* w = static_cast<RangeWrite*>(user);
    std::string_view line(ptr, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        size_t sp = line.find(' ');
        // "HTTP/1.1 206 Partial Content" has its first space at 8, so the three characters from 9
        // give 206. A redirect's status passes through here too and leaves the part alone.
        long status = sp == line.npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
        if (status == 200 && FileSize(w->s->fd) > 0) {
            // Truncating does not move the write position; without the seek the new bytes would
            // land behind a gap of zeros.
            if (::ftruncate(w->s->fd, 0) == 0) w->restarted = ::lseek(w->s->fd, 0, SEEK_SET) == 0;
        }
    }
    return OnHeader(ptr, size, count, w->s);
}

// Measures the file itself, as a resumed part already holds bytes: with a limit of 1000 and 900
// held, 101 more are refused before any is written.
size_t RangeBody(char* ptr, size_t size, size_t count, void* user) {
    auto* w = static_cast<RangeWrite*>(user);
    if (FileSize(w->s->fd) + size * count > w->limit) {
        w->tooLarge = true;
        return 0;
    }
    return WriteBody(ptr, size, count, w->s);
}

// Sleeps in 20 ms steps so an abort is noticed soon. True means the whole time passed without one.
bool SleepUnlessAborted(const CurlHttp::State& s, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (s.abort) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !s.abort;
}

constexpr const char* kValidatorAttribute = "user.vantor-addons.validator";

// The part a download of these bytes left in an earlier run (or a new one), locked; -1 when
// another download holds it. The validator of the answer its bytes came from, when the file
// system keeps it, goes into `validator` for If-Range.
int OpenResumablePart(const VerifiedDownload& d, fs::path& part, std::string& validator) {
    fs::path target(d.path);
    // The start of the hash is in the name, so a target listed with another hash gets its own part
    // and does not continue the old bytes.
    part = target.parent_path() / ("." + target.filename().string() + ".resume-" + d.sha256.substr(0, 16));
    // Opened without truncating, to keep the earlier bytes, and a symbolic link at this name is
    // refused.
    int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    // Does not wait for the lock: the caller falls back to an ordinary temporary file. The lock
    // lasts until Finish closes the descriptor.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // A longer stored value does not fit, the read fails, and it counts as having none.
    char buffer[512];
    ssize_t n = ::fgetxattr(fd, kValidatorAttribute, buffer, sizeof buffer);
    // Without it (a file system without user attributes) the bytes are asked for with Range
    // alone: they count only if the hash at the end agrees.
    validator = n > 0 ? std::string(buffer, size_t(n)) : std::string();
    return fd;
}

// Tries the addresses in turn, for up to `attempts` rounds, all filling the same file, and
// succeeds only when its SHA-256 is the listed one. Bytes from one address may therefore be
// continued from another. Runs on its own thread and does not use the worker's multi handle.
void RunDownload(const std::shared_ptr<CurlHttp::State>& s, VerifiedDownload d,
                 std::atomic<int>& sent) {
    using R = IHttpRequest;
    std::string why;
    const CurlLibrary* curl = Curl(&why);
    if (!curl) return s->Finish(R::ConnectionError, why.empty() ? "no libcurl" : why);
    std::string validator;  // ETag (else Last-Modified) of the answer the bytes came from
    // A SHA-256 in hex has 64 digits; the part's name takes its first 16.
    if (d.resumeAcrossRuns && d.sha256.size() == 64)
        s->fd = OpenResumablePart(d, s->temp, validator);
    // Only a locked resumable part is kept after a failure; the ordinary temporary file used
    // instead is removed.
    s->keepTemp = s->fd >= 0;
    if (s->fd < 0) s->fd = CreateTempNextTo(d.path, s->temp, &why);
    if (s->fd < 0) return s->Finish(R::DataProcessingError, why);
    s->total = d.size;
    // O_APPEND is not used: a restart truncates, and writes then go to the end again.
    R::Result last = R::ConnectionError;
    std::string lastError = "no address to download " + d.path + " from";
    for (int round = 0; round < std::max(1, d.attempts); ++round) {
        // The pause doubles from round to round: with a base of 2 seconds the second, third and
        // fourth rounds wait 2, 4 and 8. The exponent stops at 10, so the factor is at most 1024.
        // The first round starts at once.
        if (round > 0 && !SleepUnlessAborted(*s, d.backoffSeconds * double(1 << std::min(round - 1, 10))))
            break;
        for (const std::string& url : d.urls) {
            if (s->abort) break;
            uint64_t have = FileSize(s->fd);
            // More bytes than the listed size cannot be a beginning of that file, so the part
            // starts over.
            if (have > d.size && ::ftruncate(s->fd, 0) == 0) have = 0;
            // A part that is already full size needs no request and goes straight to the hash
            // check.
            if (have < d.size) {
                CURL* e = curl->easy_init();
                if (!e) return s->Finish(R::ConnectionError, "cannot start a request");
                RangeWrite w{s.get(), d.size};
                ::lseek(s->fd, 0, SEEK_END);
                // The state serves several attempts, so an earlier address's message must not
                // explain this one's failure.
                s->errorBuffer[0] = 0;
                s->writeFailed = false;
                curl_slist* headers = nullptr;
                std::string range = std::to_string(have) + "-";
                // With 500 bytes held the range is "500-". If-Range asks for the rest only if the
                // file is unchanged; otherwise the server sends it whole with a 200, which
                // RangeHeader turns into a fresh start.
                if (have > 0) {
                    curl->easy_setopt(e, CURLOPT_RANGE, range.c_str());
                    if (!validator.empty())
                        headers = curl->slist_append(headers, ("If-Range: " + validator).c_str());
                } else {
                    // Compressed only from the start: ranges count the file's own bytes.
                    curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
                }
                curl->easy_setopt(e, CURLOPT_URL, url.c_str());
                curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
                curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
                curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
                curl->easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
                curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
                curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
                curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
                curl->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
                curl->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, d.stallSeconds);
                curl->easy_setopt(e, CURLOPT_TIMEOUT, d.timeoutSeconds);
                curl->easy_setopt(e, CURLOPT_USERAGENT, "vantor-addons/0.1");
                curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
                // Keeps an error page from being added to the part's bytes.
                curl->easy_setopt(e, CURLOPT_FAILONERROR, 1L);
                curl->easy_setopt(e, CURLOPT_HTTPHEADER, headers);
                curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, RangeHeader);
                curl->easy_setopt(e, CURLOPT_HEADERDATA, &w);
                curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, RangeBody);
                curl->easy_setopt(e, CURLOPT_WRITEDATA, &w);
                curl->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
                curl->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
                curl->easy_setopt(e, CURLOPT_XFERINFODATA, s.get());
                curl->easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
                ++sent;
                // Blocks this thread until the transfer ends; an abort gets in through the
                // callbacks.
                CURLcode code = curl->easy_perform(e);
                long status = 0;
                curl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
                s->responseCode = status;
                curl->easy_cleanup(e);
                curl->slist_free_all(headers);
                if (s->abort) break;
                std::string before = validator;
                if (auto it = s->headers.find("etag"); it != s->headers.end())
                    validator = it->second;
                else if (auto lm = s->headers.find("last-modified"); lm != s->headers.end())
                    validator = lm->second;
                // Stored before the outcome is judged, because a transfer that broke off is just
                // the one a later run continues.
                if (s->keepTemp && validator != before)
                    ::fsetxattr(s->fd, kValidatorAttribute, validator.data(), validator.size(), 0);
                // Asked before the code, which would show our own refusal only as a write error.
                if (w.tooLarge) {
                    ::ftruncate(s->fd, 0);
                    last = R::DataProcessingError;
                    lastError = url + ": larger than the " + std::to_string(d.size) + " bytes listed";
                    continue;
                }
                if (code != CURLE_OK) {
                    if (status == 416) ::ftruncate(s->fd, 0);  // the bytes we hold are not the file's
                    // After a broken connection the bytes stay in the part, and the next address
                    // or round goes on from there.
                    last = code == CURLE_HTTP_RETURNED_ERROR ? R::ProtocolError : R::ConnectionError;
                    lastError = url + ": " +
                                (code == CURLE_HTTP_RETURNED_ERROR ? "HTTP " + std::to_string(status)
                                 : s->errorBuffer[0]                ? std::string(s->errorBuffer)
                                                                    : curl->easy_strerror(code));
                    continue;
                }
                have = FileSize(s->fd);
                if (have < d.size) {
                    // The server sent all it has: its file is not the one listed.
                    last = R::DataProcessingError;
                    lastError = url + ": cut short at " + std::to_string(have) + " of " +
                                std::to_string(d.size) + " bytes";
                    continue;
                }
            }
            s->now = d.size;
            if (HashMatches(s->fd, d.sha256)) {
                // The mark is of use only to an unfinished part, and this file is about to become
                // the target.
                if (s->keepTemp) ::fremovexattr(s->fd, kValidatorAttribute);
                return s->Finish(R::Success, "");
            }
            // Whole but not the listed file: another address may hold the right one.
            ::ftruncate(s->fd, 0);
            // It described bytes that are now gone; the next request asks for the whole file.
            validator.clear();
            if (s->keepTemp) ::fremovexattr(s->fd, kValidatorAttribute);
            last = R::DataProcessingError;
            lastError = url + ": the file's SHA-256 is not the one listed";
        }
        if (s->abort) break;
    }
    // Nothing worth keeping: an empty part, or bytes that are not the listed file's.
    if (s->keepTemp && (FileSize(s->fd) == 0 || last == R::DataProcessingError)) s->keepTemp = false;
    // An aborted download can still leave its part for the next run, as `keepTemp` was settled
    // just before.
    if (s->abort) return s->Finish(R::ConnectionError, "aborted");
    s->Finish(last, lastError);
}
}  // namespace

// Loads libcurl ahead of the first request. A failure is not reported here but by the request that
// needs it.
void CurlHttp::Prepare() {
    Curl();
}

std::shared_ptr<IHttpRequest> CurlHttp::Download(const VerifiedDownload& download) {
    auto s = std::make_shared<State>();
    // An empty list is allowed: RunDownload then has nothing to try and finishes with its "no
    // address" error.
    s->url = download.urls.empty() ? "" : download.urls.front();
    s->path = download.path;
    auto request = std::make_shared<Request>(s, core);
    std::lock_guard lock(core->mutex);
    auto& jobs = core->fileJobs;
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->second->done) {
            it->first.join();
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
    // The thread gets its own copy of `download`, as the caller's may be gone by then. The bare
    // core pointer holds because the destructor joins these jobs.
    jobs.emplace_back(std::thread([s, download, c = core.get()] { RunDownload(s, download, c->sent); }), s);
    return request;
}

}  // namespace Platform::Desktop
