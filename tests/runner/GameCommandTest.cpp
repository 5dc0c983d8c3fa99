// The command line's list, remove, enable and disable on a small game folder.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/PackListFile.h"
#include "main/GameCommand.h"

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {
const std::string tex = "aaaaaaaa-0000-4000-8000-000000000001";
const std::string beh = "aaaaaaaa-0000-4000-8000-000000000002";

struct CommandRun {
    int status;
    std::string out, err;
};

class GameCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("HOME", (dir / "home").string());
        env.Set("XDG_DATA_HOME", (dir / "data").string());
        env.Set("XDG_CONFIG_HOME", (dir / "config").string());
        dir.Write("g/resource_packs/Tex/manifest.json", Manifest(tex, "[1,0,0]", "resources", "Tex"));
        // The behaviour pack needs the texture pack.
        auto b = nlohmann::json::parse(Manifest(beh, "[1,0,0]", "data", "Beh"));
        b["dependencies"] = {{{"uuid", tex}, {"version", {1, 0, 0}}}};
        dir.Write("g/behavior_packs/Beh/manifest.json", b.dump());
        dir.Write("g/minecraftWorlds/abc/levelname.txt", "My World");
    }
    CommandRun Do(const std::string& verb, std::vector<std::string> args) {
        args.insert(args.begin(), {"--game-data", (dir / "g").string()});
        std::ostringstream out, err;
        int status = Vantor::Host::RunGameCommand(verb, args, out, err);
        return {status, out.str(), err.str()};
    }
    std::vector<std::string> Uuids(const std::string& file) {
        std::vector<std::string> u;
        for (const auto& e : Game::ReadPackList(dir / "g" / file).entries) u.push_back(e.uuid);
        return u;
    }
    TempDir dir;
    EnvOverride env;
};
}  // namespace

TEST_F(GameCommandTest, UsageAndFolderErrors) {
    struct Case {
        const char* verb;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"list", {"--bogus"}, 2},
        {"list", {beh}, 2},
        {"remove", {}, 2},
        {"enable", {beh}, 2},
        {"enable", {beh, "--world", "abc", "--global"}, 2},
        {"disable", {beh, "--world"}, 2},
        {"enable", {"ffffffff-0000-4000-8000-000000000000", "--global"}, 1},
        {"enable", {beh, "--global"}, 1},  // behaviour packs are per world
        {"enable", {beh, "--world", "Nowhere"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Do(c.verb, c.args).status, c.status) << c.verb;
    std::ostringstream out, err;
    EXPECT_EQ(Vantor::Host::RunGameCommand("list", {"--game-data", (dir / "gone").string()}, out, err), 1);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos);
}

TEST_F(GameCommandTest, EnableListRemove) {
    EXPECT_EQ(Do("enable", {beh, "--world", "My World"}).status, 0);
    EXPECT_EQ(Uuids("minecraftWorlds/abc/world_behavior_packs.json"), std::vector<std::string>{beh});
    EXPECT_EQ(Uuids("minecraftWorlds/abc/world_resource_packs.json"), std::vector<std::string>{tex});
    EXPECT_EQ(Do("enable", {tex, "--global"}).status, 0);

    auto listed = Do("list", {"--json"});
    ASSERT_EQ(listed.status, 0);
    auto doc = nlohmann::json::parse(listed.out);
    ASSERT_EQ(doc["packs"].size(), 2u);
    for (const auto& p : doc["packs"]) {
        EXPECT_EQ(p["worlds"], nlohmann::json::array({"abc"})) << p["uuid"];
        EXPECT_EQ(p["global"], p["uuid"] == tex);
        EXPECT_EQ(p["kind"], p["uuid"] == tex ? "resource" : "behavior");
    }
    EXPECT_EQ(doc["worlds"][0]["name"], "My World");

    // Removing what another pack needs warns; a uuid not installed fails the run, the rest goes.
    auto removed = Do("remove", {tex, "ffffffff-0000-4000-8000-000000000000"});
    EXPECT_EQ(removed.status, 1);
    EXPECT_NE(removed.err.find("Beh (" + beh + ") needs Tex"), std::string::npos) << removed.err;
    EXPECT_NE(removed.err.find("is not installed"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "g/resource_packs/Tex"));
    EXPECT_TRUE(Uuids("minecraftpe/global_resource_packs.json").empty());
    EXPECT_TRUE(Uuids("minecraftWorlds/abc/world_resource_packs.json").empty());
    EXPECT_EQ(Uuids("minecraftWorlds/abc/world_behavior_packs.json"), std::vector<std::string>{beh});

    EXPECT_EQ(Do("disable", {beh, "--world", "abc"}).status, 0);
    EXPECT_TRUE(Uuids("minecraftWorlds/abc/world_behavior_packs.json").empty());
}

// Each shipped add-on with a behaviour pack, installed and turned on in a world, has both of its
// packs in that world's two lists: a behaviour pack alone does nothing in the game.
TEST(GameCommandShipped, EveryTwoPackAddOnTurnedOnInAWorldHasBothPacksThere) {
    int tried = 0;
    for (const auto& file : fs::directory_iterator(fs::path(VANTOR_ASSETS) / "addons")) {
        if (file.path().extension() != ".mcaddon") continue;
        ++tried;
        SCOPED_TRACE(file.path().filename().string());
        TempDir dir;
        EnvOverride env;
        env.Set("HOME", (dir / "home").string());
        env.Set("XDG_DATA_HOME", (dir / "data").string());
        env.Set("XDG_CONFIG_HOME", (dir / "config").string());
        dir.Write("g/minecraftWorlds/abc/levelname.txt", "My World");
        auto run = [&](const std::string& verb, std::vector<std::string> args) {
            args.insert(args.begin(), {"--game-data", (dir / "g").string()});
            std::ostringstream out, err;
            int status = Vantor::Host::RunGameCommand(verb, args, out, err);
            EXPECT_EQ(status, 0) << verb << ": " << err.str();
            return out.str();
        };
        run("install", {file.path().string()});
        auto doc = nlohmann::json::parse(run("list", {"--json"}));
        std::string behaviour, resources;
        for (const auto& p : doc["packs"]) (p["kind"] == "behavior" ? behaviour : resources) = p["uuid"];
        ASSERT_EQ(doc["packs"].size(), 2u);
        ASSERT_FALSE(behaviour.empty());
        ASSERT_FALSE(resources.empty());
        run("enable", {behaviour, "--world", "My World"});
        auto uuids = [&](const char* list) {
            std::vector<std::string> u;
            for (const auto& e : Game::ReadPackList(dir / "g/minecraftWorlds/abc" / list).entries)
                u.push_back(e.uuid);
            return u;
        };
        EXPECT_EQ(uuids("world_behavior_packs.json"), std::vector<std::string>{behaviour});
        EXPECT_EQ(uuids("world_resource_packs.json"), std::vector<std::string>{resources});
    }
    EXPECT_GE(tried, 4);
}
