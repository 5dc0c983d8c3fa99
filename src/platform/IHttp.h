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
};

}  // namespace Platform

namespace Platform {
// The file:// address of a local absolute path, percent-encoded ("/a b" -> "file:///a%20b").
std::string FileUrlFromPath(const std::string& absolutePath);
}  // namespace Platform
