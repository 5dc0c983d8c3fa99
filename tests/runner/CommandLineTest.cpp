// The program's command line as a user meets it: help, version, mistakes, and starts that
// cannot work.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "common/TestSupport.h"
#include "main/OpenFiles.h"
#include "main/Options.h"

namespace fs = std::filesystem;
using namespace TestSupport;
using Vantor::Host::ParseOptions;

namespace {
// Checks the command line from two sides. Where the parsed values are enough, tests call
// ParseOptions or OpenedFilePath in-process; where exit status and printed text matter, RunProgram
// starts the built executable through the shell and hands back a Result. Tests that need files of
// their own make a temporary folder and point the program at it with quoted arguments and a shell
// prefix. Tables of cases drive most checks, with SCOPED_TRACE or a streamed message naming the
// case that failed.
struct Result {
    // Stays -1 unless the shell exited normally, so it cannot be mistaken for a real exit status,
    // which is 0 to 255.
    int status = -1;
    std::string out, err;
};

// Runs the program with `args` (already quoted for the shell) after `prefix` (env settings).
Result RunProgram(const std::string& args, const std::string& prefix = "",
                  const std::string& exe = VANTOR_EXE) {
    TempDir dir;
    // The prefix lands directly before the quoted executable, so it may be variable settings, an
    // env call or "cd ... &&". The redirections belong to the last command only, and the shell
    // opens them itself. Empty stdin means a program reading its script from "-" meets the end at
    // once instead of waiting on a terminal. Paths sit in single quotes, so they must not contain
    // one.
    std::string command = prefix + " '" + exe + "' " + args + " >'" + (dir / "out").string() +
                          "' 2>'" + (dir / "err").string() + "' </dev/null";
    int raw = std::system(command.c_str());
    // Both files are read into the strings before the temporary folder goes out of scope.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
}
}  // namespace

TEST(CommandLine, ValuesAndMistakes) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // part of the message; empty = accepted
    };
    // An unknown option is an error even after --help, and an empty value is reported differently
    // from a missing one.
    const Case cases[] = {
        {{"--headless", "--script", "-", "--data-dir", "/d", "--log", "/l"}, ""},
        {{"--version"}, ""},
        {{"-h"}, ""},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir: expected a folder"},
        {{"--scale", "0"}, "--scale: expected a number"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--help", "--frobnicate"}, "unknown option"},
        {{"-v"}, "unknown option \"-v\""},
    };
    for (const Case& c : cases) {
        // Needs at least one argument in each case, which is why the empty command line is checked
        // separately below.
        SCOPED_TRACE(c.args[0]);
        auto parsed = ParseOptions(c.args);
        if (c.error.empty())
            EXPECT_EQ(parsed.error, "");
        else
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    auto parsed = ParseOptions({"--headless", "--script", "-", "--data-dir", "/d", "--log", "/l"});
    EXPECT_EQ(parsed.options.dataDir, "/d");
    EXPECT_EQ(parsed.options.logFile, "/l");
    EXPECT_TRUE(ParseOptions({"--version"}).showVersion);
    EXPECT_TRUE(ParseOptions({"-h"}).showHelp);
    EXPECT_EQ(ParseOptions({}).options.dataDir, "") << "no --data-dir: the XDG folders";
}

TEST(CommandLine, HelpHasOneLinePerOptionAndVersionTheProjectVersion) {
    Result help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this means "begins with".
    EXPECT_EQ(help.out.rfind("usage: vantor-addons", 0), 0u) << help.out;
    for (const char* option : {"--headless", "--script FILE|-", "--data-dir DIR", "--assets DIR",
                               "--downloads DIR", "--log FILE", "--scene FILE", "--scale S",
                               "--safe-area X,Y,W,H", "--help", "--version"}) {
        // The newline, two-space indent and trailing space pin the match to an option's own line,
        // not a mention inside another option's text.
        size_t at = help.out.find(std::string("\n  ") + option + " ");
        ASSERT_NE(at, std::string::npos) << option << " in\n" << help.out;
        size_t end = help.out.find('\n', at + 1);
        // The distance counts the newline, the indent and the name too. For "--help" it must
        // exceed 16, and 9 of that is "\n  --help", so at least 8 characters have to follow.
        EXPECT_GT(end - at, std::string(option).size() + 10) << option << " has its text";
    }
    Result version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vantor-addons ") + VANTOR_VERSION + "\n");
}

TEST(CommandLine, BadStartsExitWithAReason) {
    struct Case {
        const char* what;
        std::string prefix, args;
        int status;
        std::vector<std::string> says;
    };
    TempDir work;
    // Mistakes in the arguments exit with 2 and show the usage; a start that fails later exits
    // with 1. The last case unsets the display variables and the SDL driver, since one inherited
    // from the test's environment could let the window open.
    const Case cases[] = {
        {"unknown option",
         "",
         "--bogus",
         2,
         {"unknown option \"--bogus\"", "usage: vantor-addons"}},
        {"missing value", "", "--log", 2, {"--log needs a value", "usage: vantor-addons"}},
        {"window without a display",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME='" + work.str() + "'",
         "--data-dir '" + (work / "data").string() + "'",
         1,
         {"display", "--headless"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = RunProgram(c.args, c.prefix);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(CommandLine, NoHomeFolderRefusesToStartAndWritesNothingHere) {
    // A user id without a passwd entry needs root to switch to.
    if (geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs root and setpriv";
    TempDir work;
    // The other user must be able to enter and write here; otherwise an empty folder afterwards
    // would prove only that writing was denied.
    fs::permissions(work.path, fs::perms::all);
    // The program must be reachable for the other user: a copy in the open folder.
    fs::copy_file(VANTOR_EXE, work / "vantor-addons");
    // env -i drops HOME and the XDG variables, and the user id is meant to have no passwd entry,
    // so neither source yields a home folder. The cd makes this the working directory, where files
    // written to relative paths would show up.
    std::string prefix = "cd '" + work.str() +
                         "' && env -i PATH=/usr/bin:/bin setpriv --reuid=48611 --regid=48611 "
                         "--clear-groups";
    Result r = RunProgram("--headless --script - --assets '" + std::string(VANTOR_ASSETS) + "'",
                          prefix, (work / "vantor-addons").string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("home folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    // Output files lie in RunProgram's own folder, so anything besides the copied executable was
    // left by the program.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(work.path))
        if (e.path().filename() != "vantor-addons") left.push_back(e.path().filename());
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
}

// What the desktop entry passes (%U: file URIs) reaches the app as the files to open; anything
// that is not a file on this computer is not opened.
TEST(OpenedFiles, DesktopEntryArgumentsBecomeTheFilesToOpen) {
    // Arguments that are not options are kept in order and unchanged; the URI is still encoded
    // here and is decoded only by OpenedFilePath.
    auto parsed = Vantor::Host::ParseOptions({"--scale", "0.5", "file:///tmp/My%20Pack.mcpack",
                                              "/home/u/World.mcworld"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.openFiles,
              (std::vector<std::string>{"file:///tmp/My%20Pack.mcpack", "/home/u/World.mcworld"}));
    struct Case {
        const char* argument;
        const char* path;
    };
    // Percent escapes are decoded, "localhost" counts as this computer and ".." is resolved. An
    // empty path means refused: another host, another scheme, or an encoded zero byte, which would
    // end a C string early.
    for (Case c : {Case{"file:///tmp/My%20Pack.mcpack", "/tmp/My Pack.mcpack"},
                   Case{"file://localhost/tmp/a%2Fb.mcaddon", "/tmp/a/b.mcaddon"},
                   Case{"/tmp/x/../y.mcpack", "/tmp/y.mcpack"},
                   Case{"file://elsewhere/tmp/a.mcpack", ""},
                   Case{"https://example.com/a.mcpack", ""},
                   Case{"file:///tmp/a%00b.mcpack", ""}})
        EXPECT_EQ(Vantor::Host::OpenedFilePath(c.argument), c.path) << c.argument;
}

// A script's `open` names its file from the script's folder, as `shot` does, wherever the
// program was started.
TEST(OpenedFiles, AScriptsRelativeFileIsFoundBesideTheScript) {
    TempDir work;
    fs::create_directories(work / "scripts");
    fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / "2_Pastel_Blocks.mcpack",
                  work / "scripts" / "pack.mcpack");
    WriteFile(work / "scripts" / "open.scn",
              "ad admob interstitial load fail nofill\nad pelora load fail nofill\nframes 2\n"
              "tap ConsentScreen.acceptButton\nwait 7\nopen pack.mcpack\nframes 3\nwait 0.5\n"
              "expect activeNow \"AddonPreviewScreen\"\nexpect preview.files[0].readable true\n");
    // Starting in / makes the test meaningful: resolved against the working directory, the
    // script's file would be /pack.mcpack.
    std::string prefix = "cd / && HOME='" + work.str() + "' XDG_DATA_HOME='" + (work / "xdg").string() +
                         "' XDG_CONFIG_HOME='" + (work / "cfg").string() + "'";
    Result r = RunProgram("--headless --script '" + (work / "scripts" / "open.scn").string() +
                              "' --data-dir '" + (work / "data").string() + "' --assets '" +
                              std::string(VANTOR_ASSETS) + "'",
                          prefix);
    // The script carries its own expectations, so the exit status is the verdict.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}
