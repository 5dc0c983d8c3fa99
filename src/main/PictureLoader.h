#pragma once
// The desktop's picture loading: one worker thread reads each file (plain files only, at most
// MaxBytes), keeps its bytes under a "memory:" sprite name and decodes it for the renderer
// (DecodedPictures); the answer goes back through the main thread's dispatcher. The newest
// request is served first: it is what came into view last. Destroying the loader drops what
// is still queued and waits for the file being read.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/IPictures.h"
#include "platform/desktop/WorkerThreads.h"

namespace Vantor::Host {

class PictureLoader : public Platform::IPictures {
public:
    static constexpr uint64_t MaxBytes = 8u << 20;

    PictureLoader() = default;
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    void Load(const std::string& path, std::function<void(const std::string&)> done) override;

    // Reads and decodes on the calling thread: the sprite name, or "".
    static std::string LoadNow(const std::string& path);

private:
    struct Job {
        std::string path;
        std::function<void(const std::string&)> done;
        Platform::Desktop::MainThreadPoster poster;
    };
    void Work();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    std::thread worker;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::Host
