#include "main/PictureLoader.h"

#include <SDL_image.h>

#include <string_view>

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
    Platform::Desktop::MainThreadPoster poster(alive);
    std::lock_guard hold(lock);
    if (stopping) return;
    queue.push_back({path, std::move(done), std::move(poster)});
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
        std::unique_lock wait(lock);
        wake.wait(wait, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        Job job = std::move(queue.back());
        queue.pop_back();
        wait.unlock();
        std::string sprite = LoadNow(job.path);
        if (!job.done) continue;
        std::lock_guard hold(lock);
        if (stopping) return;
        // Without a frame loop (tests that call it directly) the answer comes at once.
        job.poster.Post([done = std::move(job.done), sprite] { done(sprite); });
    }
}

}  // namespace Vantor::Host
