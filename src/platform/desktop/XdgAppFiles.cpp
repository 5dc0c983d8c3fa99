#include "platform/desktop/XdgAppFiles.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/Log.h"
#include "platform/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    std::string s = (ec ? fs::path(path) : p.lexically_normal()).string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

XdgAppFiles::XdgAppFiles(std::string dataDir_, std::string assetsDir_)
    : dataDir(Absolute(dataDir_)), assetsDir(Absolute(assetsDir_)) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Engine::Log::Error("Cannot create the data folder " + dataDir + ": " + ec.message());
}

bool XdgAppFiles::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool XdgAppFiles::DeleteFile(const std::string& path) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (ec) Engine::Log::Error("Cannot delete " + path + ": " + ec.message());
    return removed && !ec;
}

bool XdgAppFiles::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteFileAtomic(path, data, false, &error)) {
        Engine::Log::Error("Cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

namespace {
class StepCopy : public IFileCopy {
public:
    StepCopy(const std::string& from, const std::string& to) : copy(from, to) {}
    bool Step(uint64_t maxBytes) override {
        return copy.Step(maxBytes) == IncrementalCopy::State::Running;
    }
    bool Succeeded() const override { return copy.GetState() == IncrementalCopy::State::Done; }
    float Progress() const override { return copy.Progress(); }
    std::string Error() const override { return copy.Error(); }

private:
    IncrementalCopy copy;
};
}  // namespace

std::unique_ptr<IFileCopy> XdgAppFiles::StartCopy(const std::string& from, const std::string& to) {
    return std::make_unique<StepCopy>(from, to);
}

bool XdgAppFiles::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool XdgAppFiles::CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Engine::Log::Error("Cannot create the folder " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace Platform::Desktop
