#include "catalogue/RemoteCatalogue.h"

#include <algorithm>
#include <filesystem>

#include "engine/Dispatcher.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace Vantor::Catalogue {

RemoteCatalogue::RemoteCatalogue(Platform::IHttp& http_, FetchSettings settings,
                                 Engine::MainThreadDispatcher& dispatcher_,
                                 std::function<void(Update)> onUpdate_)
    : http(http_),
      fetcher(http_, settings),
      dispatcher(dispatcher_),
      onUpdate(std::move(onUpdate_)),
      pictureFolder((fs::path(settings.cacheDir) / "pictures").string()) {
    running = true;
    worker = std::thread([this] { Run(true); });
    // The list's first pictures are asked for as soon as it shows: the HTTP library is loaded
    // while it is made, not after.
    pictureThread = std::thread([this] { PictureWorker(); });
}

RemoteCatalogue::~RemoteCatalogue() {
    *alive = false;
    fetcher.Cancel();
    {
        std::lock_guard lock(pictureMutex);
        stopping = true;
        if (pictureRequest) pictureRequest->Abort();
    }
    pictureSignal.notify_all();
    if (worker.joinable()) worker.join();
    if (pictureThread.joinable()) pictureThread.join();
}

std::string RemoteCatalogue::IndexFile() const {
    return fetcher.IndexPath();
}

void RemoteCatalogue::Post(std::function<void()> action) {
    std::weak_ptr<bool> weak = alive;
    dispatcher.Enqueue([weak, action = std::move(action)] {
        if (auto live = weak.lock(); live && *live) action();
    });
    Engine::WakeMainLoop();
}

void RemoteCatalogue::Refresh() {
    if (running.exchange(true)) return;
    if (worker.joinable()) worker.join();
    worker = std::thread([this] { Run(false); });
}

void RemoteCatalogue::Run(bool first) {
    if (first) {
        std::string why;
        auto stored = fetcher.LoadStored(&why);
        {
            std::lock_guard lock(pictureMutex);
            storeRead = true;
        }
        pictureSignal.notify_all();
        Update u;
        u.fromStore = true;
        if (stored) {
            u.index = std::make_shared<const RemoteIndex>(std::move(*stored));
        }
        if (!why.empty()) {
            u.notice = Notice::CacheDamaged;
            u.detail = why;
        }
        Post([this, u] { onUpdate(u); });
        // Read from the compact copy: the list is out, now the index file it stands for.
        if (std::string damaged; u.index && !fetcher.CheckStored(&damaged)) {
            Update withdrawn;
            withdrawn.fromStore = true;
            withdrawn.index = std::make_shared<const RemoteIndex>();
            withdrawn.notice = Notice::CacheDamaged;
            withdrawn.detail = damaged;
            Post([this, withdrawn] { onUpdate(withdrawn); });
        }
    }
    RefreshResult r = fetcher.Refresh();
    Update u;
    u.notice = r.notice;
    u.detail = r.detail;
    if (r.index) {
        u.index = std::make_shared<const RemoteIndex>(std::move(*r.index));
    }
    running = false;
    Post([this, u] { onUpdate(u); });
}

std::string RemoteCatalogue::PicturePath(const Picture& picture) const {
    return (fs::path(pictureFolder) / (picture.sha256 + ".png")).string();
}

std::string RemoteCatalogue::CachedPicture(const Picture& picture) {
    std::string path = PicturePath(picture);
    std::error_code ec;
    if (fs::file_size(path, ec) != picture.size || ec) return "";
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);  // used: kept longest
    return path;
}

void RemoteCatalogue::FetchPicture(const Picture& picture, std::function<void(std::string)> done) {
    std::lock_guard lock(pictureMutex);
    if (stopping) return;
    pictureQueue.emplace_back(picture, std::move(done));
    pictureSignal.notify_one();
}

void RemoteCatalogue::PictureWorker() {
    {
        // Not beside the stored copy's reading: loading a library holds up starting threads.
        std::unique_lock lock(pictureMutex);
        pictureSignal.wait(lock, [this] { return stopping || storeRead || !pictureQueue.empty(); });
        if (stopping) return;
    }
    http.Prepare();
    std::error_code ec;
    fs::create_directories(pictureFolder, ec);
    uint64_t fetched = 0;
    for (;;) {
        std::pair<Picture, std::function<void(std::string)>> job;
        {
            std::unique_lock lock(pictureMutex);
            pictureSignal.wait(lock, [this] { return stopping || !pictureQueue.empty(); });
            if (stopping) return;
            // The newest first: what came into view last is what the player looks at.
            job = std::move(pictureQueue.back());
            pictureQueue.pop_back();
        }
        std::string path = PicturePath(job.first);
        std::string result;
        if (fs::file_size(path, ec) == job.first.size && !ec) {
            result = path;
        } else if (CheckUrl(job.first.url, fetcher.Settings().allowPlainHttp).empty()) {
            Platform::VerifiedDownload d;
            d.urls = {job.first.url};
            d.path = path;
            d.size = job.first.size;
            d.sha256 = job.first.sha256;
            d.attempts = 2;
            d.timeoutSeconds = 60;
            d.stallSeconds = fetcher.Settings().stallSeconds;
            auto request = http.Download(d);
            {
                std::lock_guard lock(pictureMutex);
                if (stopping) request->Abort();
                pictureRequest = request;
            }
            request->Wait();
            {
                std::lock_guard lock(pictureMutex);
                pictureRequest.reset();
            }
            if (request->GetResult() == Platform::IHttpRequest::Success) {
                result = path;
                fetched += job.first.size;
            } else {
                Engine::Log::Warning("Catalogue picture " + job.first.url + ": " + request->Error());
            }
        }
        // Trimmed now and then, not after every picture: it lists the folder.
        if (fetched > (8u << 20)) {
            TrimPictureCache(pictureFolder, PictureCacheBytes);
            fetched = 0;
        }
        Post([done = std::move(job.second), result] { done(result); });
    }
}

void RemoteCatalogue::TrimPictureCache(const std::string& folder, uint64_t bound) {
    struct File {
        fs::path path;
        fs::file_time_type used;
        uint64_t size;
    };
    std::vector<File> files;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        File f{it->path(), it->last_write_time(e), it->file_size(e)};
        if (e) continue;
        total += f.size;
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    for (const File& f : files) {
        if (total <= bound) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace Vantor::Catalogue
