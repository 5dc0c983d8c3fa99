#pragma once
// HTTP GET requests (http, https, and file for packaged files), polled from the main loop.
// A request starts when it is made and runs off the main thread; nothing here ever blocks.
// Releasing the last reference aborts a request that is still running.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class IHttpRequest {
public:
    enum Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    virtual ~IHttpRequest() = default;

    virtual bool IsDone() const = 0;
    virtual float Progress() const = 0;     // 0..1; 0 while the size is unknown
    virtual Result GetResult() const = 0;   // InProgress until done
    virtual std::string Error() const = 0;  // empty unless the result is an error
    virtual long ResponseCode() const = 0;  // HTTP status; 0 for file or no answer
    // The body of an in-memory request once done (empty for a download to a file).
    virtual const std::vector<uint8_t>& Data() const = 0;
    // Ends the request; it is then done with ConnectionError "aborted". Harmless when done.
    virtual void Abort() = 0;
    // A response header of the last answer (name in any case), "" when absent or not done.
    virtual std::string Header(const std::string& name) const { return ""; }
    // Blocks until done. For workers only: the main thread polls.
    virtual void Wait() const = 0;
};

struct HttpOptions {
    std::vector<std::string> headers;  // extra request headers, "Name: value"
    uint64_t maxBytes = 0;             // a longer (decoded) body fails the request; 0 = no cap
    long timeoutSeconds = 0;           // the whole request; 0 = only the stall limit
    long stallSeconds = 60;            // a connection that delivers nothing this long is dropped
};

// A file whose size and SHA-256 are known before it is fetched (a catalogue's index, an add-on,
// a picture). It is written to a locked ".NAME.part-XXXXXX" file next to `path`, resumed with
// Range/If-Range after a broken connection, and renamed onto `path` only once its size and
// hash match. The addresses are tried in turn, `attempts` rounds, waiting `backoffSeconds`
// (doubling) between rounds. A file that arrives whole but with another hash is a
// DataProcessingError.
struct VerifiedDownload {
    std::vector<std::string> urls;
    std::string path;
    uint64_t size = 0;
    std::string sha256;  // lower-case hex
    int attempts = 3;
    double backoffSeconds = 0.5;
    long timeoutSeconds = 600;
    long stallSeconds = 60;
    // Keep what arrived of an unfinished download (a broken connection, an abort, the app
    // ended) for the next run to go on from: a locked ".NAME.resume-HASH" file next to `path`,
    // named by the listed hash, so only a download of the same bytes takes it up again.
    bool resumeAcrossRuns = false;
};

class IHttp {
public:
    virtual ~IHttp() = default;

    // The body is kept in memory (Data()).
    virtual std::shared_ptr<IHttpRequest> Get(const std::string& url) = 0;
    // The body streams into a temporary file next to `path`, renamed onto `path` only when the
    // whole body arrived with Success; on any failure `path` is left as it was. Made for large
    // files: nothing is held in memory.
    virtual std::shared_ptr<IHttpRequest> GetToFile(const std::string& url,
                                                    const std::string& path) = 0;
    // In memory, with request headers and caps; Header() gives the answer's headers. A 304
    // answer is a Success with ResponseCode() 304 and no body.
    virtual std::shared_ptr<IHttpRequest> GetWith(const std::string& url,
                                                  const HttpOptions& options) = 0;
    virtual std::shared_ptr<IHttpRequest> Download(const VerifiedDownload& download) = 0;
    // Requests sent over the network so far (each retry and each range counts).
    virtual int RequestsSent() const { return 0; }
    // Loads what a first request needs (a library and its set-up) ahead of it, on the calling
    // thread, so that request does not wait for it. Never needed before a request.
    virtual void Prepare() {}
};

}  // namespace Platform

namespace Platform {
// The file:// address of a local absolute path, percent-encoded ("/a b" -> "file:///a%20b").
std::string FileUrlFromPath(const std::string& absolutePath);
}  // namespace Platform
