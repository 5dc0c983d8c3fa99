#pragma once
// The remote catalogue as the app sees it: one worker thread reads the stored copy, then
// refreshes it from the server (CatalogueFetcher), and hands each result to the main thread
// through the dispatcher; the first frame never waits for any of it. Refresh() asks again on
// demand. Pictures are fetched on the same terms, one worker for all of them, into a disk cache
// kept under a size bound (least recently used out first).
//
// Destroying it cancels what is in flight and waits for the workers; nothing is posted after.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "catalogue/CatalogueFetcher.h"

namespace Engine {
class MainThreadDispatcher;
}

namespace Vantor::Catalogue {

class RemoteCatalogue {
public:
    struct Update {
        std::shared_ptr<const RemoteIndex> index;  // null: nothing new to show
        Notice notice = Notice::None;
        std::string detail;
        bool fromStore = false;  // the stored copy, read at start
    };
    struct Picture {
        std::string url;
        uint64_t size = 0;
        std::string sha256;
    };

    static constexpr uint64_t PictureCacheBytes = 200ull << 20;

    RemoteCatalogue(Platform::IHttp& http, FetchSettings settings,
                    Engine::MainThreadDispatcher& dispatcher, std::function<void(Update)> onUpdate);
    ~RemoteCatalogue();
    RemoteCatalogue(const RemoteCatalogue&) = delete;
    RemoteCatalogue& operator=(const RemoteCatalogue&) = delete;

    // A refresh now, unless one is running.
    void Refresh();
    bool Refreshing() const { return running; }
    std::string IndexFile() const;

    // The cached file of a picture, or "" when it is not (yet) there. Marks it as just used.
    std::string CachedPicture(const Picture& picture);
    // Fetches a picture not cached; `done(path)` runs on the main thread ("" when it failed).
    void FetchPicture(const Picture& picture, std::function<void(std::string)> done);
    // Leaves at most `bound` bytes of pictures in the cache, the least recently used going first.
    static void TrimPictureCache(const std::string& folder, uint64_t bound);

private:
    void Run(bool first);
    void PictureWorker();
    void Post(std::function<void()> action);
    std::string PicturePath(const Picture& picture) const;

    Platform::IHttp& http;
    CatalogueFetcher fetcher;
    Engine::MainThreadDispatcher& dispatcher;
    std::function<void(Update)> onUpdate;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::atomic<bool> running{false};
    std::thread worker;

    std::mutex pictureMutex;
    std::condition_variable pictureSignal;
    std::deque<std::pair<Picture, std::function<void(std::string)>>> pictureQueue;
    std::shared_ptr<Platform::IHttpRequest> pictureRequest;
    bool stopping = false;
    bool storeRead = false;  // the worker has read the stored copy
    std::thread pictureThread;
    std::string pictureFolder;
};

}  // namespace Vantor::Catalogue
