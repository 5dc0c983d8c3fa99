#pragma once
// The second ad network's SDK as the app sees it: start-up with id and test mode, load and show
// by placement with listener roles, consent metadata and a banner.
//
// Contract:
// - Every listener and banner callback is raised on the main loop, never inside the call that
//   caused it.
// - Listeners are borrowed: the caller keeps them alive while the SDK may still call them.
// - A placement must be loaded again after each show.
// Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace Platform {

// Completion state of a show, in the SDK's order.
enum class PeloraShowCompletionState { Skipped, Completed, Unknown };

enum class PeloraInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class PeloraLoadError {
    Unknown,
    InitializeFailed,
    InternalError,
    InvalidArgument,
    NoFill,
    Timeout
};
enum class PeloraShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};

class IPeloraInitializationListener {
public:
    virtual ~IPeloraInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(PeloraInitializationError error,
                                        const std::string& message) = 0;
};

class IPeloraLoadListener {
public:
    virtual ~IPeloraLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnFailedToLoad(const std::string& placementId, PeloraLoadError error,
                                const std::string& message) = 0;
};

class IPeloraShowListener {
public:
    virtual ~IPeloraShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, PeloraShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId,
                                PeloraShowCompletionState state) = 0;
};

// One metadata record: a category ("gdpr", "privacy") with text entries.
class PeloraMetaData {
public:
    explicit PeloraMetaData(std::string category) : category(std::move(category)) {}
    void Set(const std::string& key, const std::string& value) { entries.emplace_back(key, value); }
    const std::string& Category() const { return category; }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries; }

private:
    std::string category;
    std::vector<std::pair<std::string, std::string>> entries;
};

enum class PeloraBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    Center
};

struct PeloraBannerLoadOptions {
    Engine::Callback<> loadCallback;
    Engine::Callback<std::string> errorCallback;  // error message
};

struct PeloraBannerShowOptions {
    Engine::Callback<> showCallback;
    Engine::Callback<> hideCallback;
    Engine::Callback<> clickCallback;
};

class IPeloraSdk {
public:
    virtual ~IPeloraSdk() = default;
    // Completes on a later frame through the listener.
    virtual void Initialize(const std::string& gameId, bool testMode,
                            IPeloraInitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, IPeloraLoadListener* listener) = 0;
    virtual void Show(const std::string& placementId, IPeloraShowListener* listener) = 0;
    virtual void SetMetaData(const PeloraMetaData& metaData) = 0;

    virtual void SetBannerPosition(PeloraBannerPosition position) = 0;
    virtual void LoadBanner(const std::string& placementId, PeloraBannerLoadOptions options) = 0;
    virtual void ShowBanner(const std::string& placementId, PeloraBannerShowOptions options) = 0;
    virtual void HideBanner(bool destroy) = 0;
};

}  // namespace Platform
