#include "platform/sim/SimAdScript.h"

#include <charconv>
#include <cmath>

#include "platform/sim/SimAdSettings.h"

namespace Platform::Sim {

namespace {

using Args = std::vector<std::string>;

bool ParseSeconds(const std::string& word, float& out) {
    float value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value) || value < 0)
        return false;
    out = value;
    return true;
}

std::string Join(const Args& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += args[i];
    }
    return text;
}

// `load S` | `load fail TEXT` | `load never`, starting at args[at] == "load".
std::string ParseLoad(const Args& args, size_t at, SimLoadSetting& out) {
    if (args.size() <= at + 1) return "expected 'load SECONDS', 'load fail TEXT' or 'load never'";
    const std::string& what = args[at + 1];
    if (what == "never") {
        if (args.size() != at + 2) return "unexpected words after 'load never'";
        out.outcome = SimLoadSetting::Outcome::Never;
        return "";
    }
    if (what == "fail") {
        if (args.size() <= at + 2) return "expected the error text after 'load fail'";
        out.outcome = SimLoadSetting::Outcome::Fail;
        out.failText = Join(args, at + 2);
        return "";
    }
    float seconds = 0;
    if (!ParseSeconds(what, seconds))
        return "expected seconds (a number >= 0), 'fail TEXT' or 'never' after 'load'";
    if (args.size() != at + 2) return "unexpected words after 'load SECONDS'";
    out.outcome = SimLoadSetting::Outcome::Succeed;
    out.seconds = seconds;
    return "";
}

std::string ParseAdmob(const Args& args, AdmobSimSettings& s) {
    if (args.size() < 3) return "expected 'ad admob interstitial|rewarded|banner SETTING'";
    const std::string& format = args[1];
    const std::string& setting = args[2];
    if (format != "interstitial" && format != "rewarded" && format != "banner") {
        return "unknown AdMob format '" + format + "' (interstitial, rewarded, banner)";
    }
    if (setting == "load") {
        SimLoadSetting& load = format == "interstitial" ? s.interstitialLoad
                               : format == "rewarded"   ? s.rewardedLoad
                                                        : s.bannerLoad;
        return ParseLoad(args, 2, load);
    }
    if (setting == "show" && format != "banner") {
        if (args.size() != 4 || (args[3] != "fail" && args[3] != "ok"))
            return "expected 'show fail' or 'show ok'";
        (format == "interstitial" ? s.interstitialShowFails : s.rewardedShowFails) =
            args[3] == "fail";
        return "";
    }
    if (setting == "paid" && format == "rewarded") {
        if (args.size() != 4) return "expected 'paid SECONDS' or 'paid never'";
        if (args[3] == "never") {
            s.rewardedPaidAfter.reset();
            return "";
        }
        float seconds = 0;
        if (!ParseSeconds(args[3], seconds))
            return "expected seconds (a number >= 0) or 'never' after 'paid'";
        s.rewardedPaidAfter = seconds;
        return "";
    }
    return "unknown AdMob " + format + " setting '" + setting + "'";
}

std::string ParsePelora(const Args& args, PeloraSimSettings& s) {
    if (args.size() < 2) return "expected 'ad pelora init|load|length|show|banner ...'";
    const std::string& setting = args[1];
    if (setting == "init") {
        if (args.size() != 3 || (args[2] != "ok" && args[2] != "fail"))
            return "expected 'init ok' or 'init fail'";
        s.initOk = args[2] == "ok";
        return "";
    }
    if (setting == "load") return ParseLoad(args, 1, s.load);
    if (setting == "length") {
        float seconds = 0;
        if (args.size() != 3 || !ParseSeconds(args[2], seconds)) return "expected 'length SECONDS'";
        s.length = seconds;
        return "";
    }
    if (setting == "show") {
        if (args.size() == 3 && args[2] == "ok") {
            s.showFails = false;
            return "";
        }
        if (args.size() >= 4 && args[2] == "fail") {
            s.showFails = true;
            s.showFailText = Join(args, 3);
            return "";
        }
        return "expected 'show fail TEXT' or 'show ok'";
    }
    if (setting == "banner") {
        if (args.size() == 3 && args[2] == "ok") {
            s.bannerOk = true;
            return "";
        }
        if (args.size() >= 4 && args[2] == "fail") {
            s.bannerOk = false;
            s.bannerFailText = Join(args, 3);
            return "";
        }
        return "expected 'banner ok' or 'banner fail TEXT'";
    }
    return "unknown Pelora setting '" + setting + "'";
}

std::string Parse(const Args& args, AdmobSimSettings* admob, PeloraSimSettings* pelora) {
    if (args.empty()) return "expected 'ad admob ...' or 'ad pelora ...'";
    if (args[0] == "admob") {
        AdmobSimSettings scratch;
        return ParseAdmob(args, admob ? *admob : scratch);
    }
    if (args[0] == "pelora") {
        PeloraSimSettings scratch;
        return ParsePelora(args, pelora ? *pelora : scratch);
    }
    return "unknown ad network '" + args[0] + "' (admob, pelora)";
}

}  // namespace

std::string ValidateAdLine(const std::vector<std::string>& args) {
    return Parse(args, nullptr, nullptr);
}

void ApplyAdLine(const std::vector<std::string>& args, AdmobSimSettings* admob,
                 PeloraSimSettings* pelora) {
    Parse(args, admob, pelora);
}

}  // namespace Platform::Sim
