#pragma once
// The game folder from the command line, without a window:
//   install [--game-data DIR] [--world ID|NAME]... FILE...
//   list [--game-data DIR] [--json]
//   remove [--game-data DIR] UUID...
//   enable|disable [--game-data DIR] UUID (--world ID|NAME | --global)
// Exit status: 0 done, 1 something could not be done (named in a line on standard error), 2 a
// usage error. Every change holds the game folder's lock, so the window and other commands
// running at the same time lose nothing.
#include <ostream>
#include <string>
#include <vector>

namespace Vantor::Host {

bool IsGameCommand(const std::string& word);
// `args` are the words after the verb.
int RunGameCommand(const std::string& verb, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);

}  // namespace Vantor::Host
