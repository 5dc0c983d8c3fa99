#include "main/PictureLoader.h"

#include <SDL_image.h>

#include <string_view>

#include "engine/Dispatcher.h"
#include "engine/Runtime.h"
#include "engine/ui/SpriteCache.h"
#include "game/GameFile.h"
#include "render/DecodedPictures.h"

namespace Vantor::Host {

namespace {
// A JPEG without its end marker was cut off: libjpeg would fill the rest with grey and call it
// a picture.
bool CutShort(std::string_view bytes) {
    if (bytes.size() < 4 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xD8) return false;
    size_t end = bytes.find_last_not_of('\0');
    return end == std::string_view::npos || end < 1 || uint8_t(bytes[end - 1]) != 0xFF ||
           uint8_t(bytes[end]) != 0xD9;
}
}  // namespace

PictureLoader::~PictureLoader() {
    {
        std::lock_guard hold(lock);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    *alive = false;
}

void PictureLoader::Load(const std::string& path, std::function<void(const std::string&)> done) {
    Engine::MainThreadDispatcher* dispatcher =
        Engine::Runtime::HasCurrent() ? &Engine::Runtime::Current().Dispatcher() : nullptr;
    std::lock_guard hold(lock);
    if (stopping) return;
    queue.push_back({path, std::move(done), dispatcher});
    if (!worker.joinable()) {
        // The decoders load here, on the main thread, rather than in a race with its own decoding.
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        worker = std::thread([this] { Work(); });
    }
    wake.notify_one();
}

std::string PictureLoader::LoadNow(const std::string& path) {
    std::string bytes;
    if (Game::ReadGameFile(path, bytes, MaxBytes) != Game::GameFileRead::Ok) return "";
    if (CutShort(bytes)) return "";
    std::string name = Engine::UI::SpriteCache::Hold(std::move(bytes));
    return Engine::Render::DecodedPictures::Decode(name) ? name : "";
}

void PictureLoader::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock hold(lock);
            wake.wait(hold, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            job = std::move(queue.back());
            queue.pop_back();
        }
        std::string sprite = LoadNow(job.path);
        if (!job.done) continue;
        auto answer = [weak = std::weak_ptr<bool>(alive), done = std::move(job.done), sprite] {
            auto live = weak.lock();
            if (live && *live) done(sprite);
        };
        std::lock_guard hold(lock);
        if (stopping) return;
        // Without a frame loop (tests that call it directly) the answer comes at once.
        if (job.dispatcher)
            job.dispatcher->Enqueue(std::move(answer));
        else
            answer();
    }
}

}  // namespace Vantor::Host
