#pragma once
// HTTP GET over libcurl: one worker thread drives a curl multi handle for every http/https
// request (TLS verification on, redirects limited to http/https). file:// addresses (the packaged
// files) are served by the same interface from a thread of their own: read into memory, or copied
// through the kernel for a download to a file, so a large packaged add-on never sits in memory.
//
// Requests are polled from the main thread; a request whose last handle goes away is aborted.
// Destroying the service aborts and waits for everything still running.
#include <memory>

#include "platform/IHttp.h"

namespace Platform::Desktop {

class CurlHttp : public IHttp {
public:
    CurlHttp();
    ~CurlHttp() override;

    std::shared_ptr<IHttpRequest> Get(const std::string& url) override;
    std::shared_ptr<IHttpRequest> GetToFile(const std::string& url,
                                            const std::string& path) override;
    std::shared_ptr<IHttpRequest> GetWith(const std::string& url,
                                          const HttpOptions& options) override;
    std::shared_ptr<IHttpRequest> Download(const VerifiedDownload& download) override;
    int RequestsSent() const override;
    void Prepare() override;

    struct Core;
    struct State;

private:
    std::shared_ptr<IHttpRequest> Start(const std::string& url, const std::string& path,
                                        const HttpOptions& options = {});
    std::shared_ptr<Core> core;
};

// "file:///a%20b" -> "/a b"; "" when `url` is not a local file address.
std::string FileUrlToPath(const std::string& url);
// "/a b" -> "file:///a%20b".
std::string PathToFileUrl(const std::string& path);

}  // namespace Platform::Desktop
