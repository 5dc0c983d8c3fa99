#pragma once
// `vantor-addons catalogue ...`: the publisher's side of the remote catalogue.
//   catalogue keygen --out NAME        NAME.key (secret, no password) and NAME.pub
//   catalogue build DIR --out OUT --key KEY
//       an index, diffs from the earlier versions kept in OUT, and the signed entry file, from
//       the add-on archives in DIR (see docs/catalogue-format.md)
//   catalogue sign FILE --key KEY      FILE.minisig
//   catalogue verify FILE --pub PUB    checks FILE.minisig
#include <ostream>
#include <string>
#include <vector>

namespace Vantor::Host {

// `args` are the words after "catalogue". Returns the exit status.
int RunCatalogueCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Vantor::Host
