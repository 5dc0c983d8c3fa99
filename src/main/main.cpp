// vantor-addons: the phone-shaped window, or the headless scenario runner with --headless.
#include <iostream>
#include <string>
#include <vector>

#include "main/CatalogueCommand.h"
#include "main/GameCommand.h"
#include "main/OpenFiles.h"
#include "main/Options.h"
#include "main/Runner.h"
#include "main/RunnerHooks.h"
#include "main/WindowApp.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/InstanceChannel.h"

int main(int argc, char** argv) {
    using namespace Vantor::Host;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "catalogue")
        return RunCatalogueCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && IsGameCommand(args[0]))
        return RunGameCommand(args[0], {args.begin() + 1, args.end()}, std::cout, std::cerr);
    OptionsResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "vantor-addons: " << parsed.error << "\n"
                  << UsageLine() << "Try 'vantor-addons --help' for the options.\n";
        return 2;
    }
    if (parsed.showHelp) {
        std::cout << UsageText();
        return 0;
    }
    if (parsed.showVersion) {
        std::cout << VersionText();
        return 0;
    }
    // The log sink (standard error + log file) comes with the desktop services of each start.
    const Options& options = parsed.options;
    std::string folderError;
    if (!Platform::Desktop::ResolveAppFolders(options.dataDir, folderError)) {
        std::cerr << "vantor-addons: " << folderError << "\n";
        return 1;
    }

    if (options.headless) {
        if (options.script.empty()) {
            std::cerr
                << "vantor-addons: --headless needs --script FILE (or - for standard input)\n";
            return 2;
        }
        RegisterAllRunnerHooks();
        Runner runner(options, std::cout, std::cerr);
        return runner.RunFromOptions();
    }
    if (!options.script.empty())
        std::cerr << "vantor-addons: --script is only read with --headless; opening the window\n";
    if (!options.openFiles.empty()) {
        // A window already runs: it takes the files, and this start is done.
        std::vector<std::string> files;
        for (const auto& f : options.openFiles)
            if (std::string path = OpenedFilePath(f); !path.empty()) files.push_back(path);
        if (!files.empty() && Platform::Desktop::InstanceChannel::HandOver(files, nullptr)) return 0;
    }
    WindowApp app(options);
    return app.Run();
}
