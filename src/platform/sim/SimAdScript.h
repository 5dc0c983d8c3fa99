#pragma once
// The scenario runner's `ad NETWORK WHAT SETTING` lines (args without the leading "ad"):
//   admob interstitial|rewarded|banner load S | load fail TEXT | load never
//   admob interstitial|rewarded show fail | show ok
//   admob rewarded paid S | paid never
//   pelora init ok | init fail
//   pelora load S | load fail TEXT | load never
//   pelora length S
//   pelora show fail TEXT | show ok
//   pelora banner ok | banner fail TEXT
#include <string>
#include <vector>

namespace Platform::Sim {

struct AdmobSimSettings;
struct PeloraSimSettings;

// "" when the line is well formed, else why not.
std::string ValidateAdLine(const std::vector<std::string>& args);
// Applies a validated line to the settings of its network (the other one may be null).
void ApplyAdLine(const std::vector<std::string>& args, AdmobSimSettings* admob,
                 PeloraSimSettings* pelora);

}  // namespace Platform::Sim
