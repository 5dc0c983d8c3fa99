#pragma once
// Where the remote catalogue lives and whom to trust for it, as the host was told (command line,
// the assets' catalogue-keys/ folder). An empty `url`: the bundled catalogue only.
#include <string>
#include <vector>

namespace Platform {

struct CatalogueSource {
    std::string url;                      // the entry file, http(s)
    std::vector<std::string> publicKeys;  // minisign public key files' texts
    bool allowPlainHttp = false;          // plain http also for other machines than this one
    std::string cacheDir;                 // where the catalogue and its pictures are kept
};

}  // namespace Platform
