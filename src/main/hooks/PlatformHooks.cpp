#include "main/RunnerHooks.h"

#include "engine/Log.h"
#include "main/HostServices.h"
#include "main/headless/HeadlessContentOpener.h"
#include "main/headless/HeadlessPlugin.h"
#include "platform/IReviewService.h"
#include "platform/Services.h"
#include "platform/sim/SimReviewService.h"

// Runner commands of the platform: game, plugin and review lines (all sticky settings).
namespace {
using Args = std::vector<std::string>;

std::string JoinWords(const Args& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
    return text;
}

Vantor::Host::HeadlessPlugin* Plugin(RunnerContext& ctx, const char* line) {
    auto* plugin = Vantor::Host::FindHeadlessPlugin(ctx.services);
    if (!plugin) Engine::Log::Warning(std::string("`") + line + "`: no headless installer plugin");
    return plugin;
}
}  // namespace

void RegisterPlatformRunnerHooks() {
    RegisterRunnerCommand({
        "game",
        [](const Args& a) -> std::string {
            if (a.size() == 1 && (a[0] == "installed" || a[0] == "missing")) return "";
            return "expected `game installed` or `game missing`";
        },
        [](RunnerContext& ctx, const Args& a) {
            if (auto* plugin = Plugin(ctx, "game"))
                plugin->SetGameInstalledOverride(a[0] == "installed");
            if (auto* opener = Vantor::Host::FindHeadlessContentOpener(ctx.services))
                opener->SetGameInstalledOverride(a[0] == "installed");
        },
    });
    RegisterRunnerCommand({
        "plugin",
        [](const Args& a) -> std::string {
            if (a.size() == 1 && (a[0] == "success" || a[0] == "silent")) return "";
            if (a.size() >= 2 && a[0] == "error") return "";
            return "expected `plugin success`, `plugin error TEXT` or `plugin silent`";
        },
        [](RunnerContext& ctx, const Args& a) {
            using Mode = Vantor::Host::HeadlessPlugin::ApplyMode;
            auto* plugin = Plugin(ctx, "plugin");
            if (!plugin) return;
            if (a[0] == "success")
                plugin->SetApplyMode(Mode::Succeed);
            else if (a[0] == "silent")
                plugin->SetApplyMode(Mode::Silent);
            else
                plugin->SetApplyMode(Mode::Fail, JoinWords(a, 1));
        },
    });
    RegisterRunnerCommand({
        "review",
        [](const Args& a) -> std::string {
            Platform::ReviewErrorCode code;
            if (a.size() == 1 && a[0] == "ok") return "";
            if (a.size() == 2 && a[0] == "error" && Platform::ParseReviewErrorCode(a[1], code) &&
                code != Platform::ReviewErrorCode::NoError)
                return "";
            return "expected `review ok` or `review error CODE` (PlayStoreNotFound, "
                   "InvalidRequest, InternalError, NoSuchMethod, ErrorRequestingFlow, "
                   "ErrorLaunchingFlow)";
        },
        [](RunnerContext& ctx, const Args& a) {
            auto* review =
                dynamic_cast<Platform::Sim::SimReviewService*>(ctx.services.review.get());
            if (!review) {
                Engine::Log::Warning("`review`: no simulated review service");
                return;
            }
            Platform::ReviewErrorCode code = Platform::ReviewErrorCode::NoError;
            if (a[0] == "error") Platform::ParseReviewErrorCode(a[1], code);
            review->SetInfoOutcome(code);
        },
    });
}
