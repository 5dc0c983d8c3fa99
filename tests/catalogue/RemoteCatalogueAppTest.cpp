// The app with a remote catalogue served by nginx: the list shows the remote add-ons beside the
// bundled ones, one installs into the game folder, and offline the stored catalogue stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/Nginx.h"
#include "common/TestSupport.h"
#include "main/CatalogueCommand.h"

namespace fs = std::filesystem;

namespace {
void Command(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ASSERT_EQ(Vantor::Host::RunCatalogueCommand(args, out, err), 0) << err.str();
}

std::string key(const TestSupport::TempDir& pub) { return (pub / "k.pub").string(); }

struct App {
    TestSupport::TempDir home;
    std::string Run(const std::string& url, const std::string& key, const std::string& script) {
        TestSupport::WriteFile(home / "script.scn", script);
        fs::create_directories(home / "xdg" / "mcpelauncher" / "games" / "com.mojang");
        std::string h = home.str();
        std::string command = "cd " + h + " && env HOME=" + h + " XDG_DATA_HOME=" + h +
                              "/xdg XDG_CONFIG_HOME=" + h + "/config PATH=/usr/bin:/bin " +
                              VANTOR_EXE + " --headless --script script.scn --data-dir " + h +
                              "/data --downloads " + h + "/downloads --log " + h +
                              "/app.log --catalogue " + url + " --catalogue-key " + key +
                              " 2>" + h + "/stderr";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
        return out;
    }
};

// The dumps of a run, in order.
std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"frame\"", 0) == 0) dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

const char* kToTheList = R"(ad admob interstitial load fail nofill
ad pelora load fail nofill
frames 2
tap ConsentScreen.acceptButton
wait 7
sleep 1
tap MainMenu.modsButton
sleep 1
)";
}  // namespace

TEST(RemoteCatalogueApp, RemoteAddOnsAreListedInstalledAndKeptOffline) {
    TestSupport::TempDir pub;
    fs::create_directories(pub / "src");
    fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / "2_Pastel_Blocks.mcpack", pub / "src" / "2_Pastel_Blocks.mcpack");
    fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / "8_Glow_Ores.mcpack", pub / "src" / "8_Glow_Ores.mcpack");
    TestSupport::WriteFile(pub / "src" / "2_Pastel_Blocks.json",
                           R"({"id":"pastel","title":{"en":"Pastel Remote"},"description":{"en":"From the server."}})");
    TestSupport::WriteFile(pub / "src" / "8_Glow_Ores.json", R"({"id":"glow","title":{"en":"Glow Remote"}})");
    Command({"keygen", "--out", (pub / "k").string()});
    Command({"build", (pub / "src").string(), "--out", (pub / "site").string(), "--key", (pub / "k.key").string()});
    Nginx nginx(pub / "site");
    App app;
    std::string key = (pub / "k.pub").string();

    // Ids 8 and 9 follow the eight bundled add-ons; newest first, they head the list.
    std::string out = app.Run(nginx.Url("entry.json"), key, std::string(kToTheList) + R"(dump
tap ModList.item[8]
sleep 0.5
expect activeNow "ModDescription[8]"
tap ModDescription[8].installButton
tap WatchAdPopup.yesButton
wait 6
tap Ad.closeButton
wait 5.6
tap InstallScreen.installModButton
sleep 1
expect activeNow "InstallResultScreen"
expect texts["InstallResultScreen.titleText"] "All done!"
dump
)");
    EXPECT_EQ(out.find("\"ok\":false"), std::string::npos) << out << TestSupport::ReadFile(app.home / "stderr");
    auto dumps = Dumps(out);
    ASSERT_EQ(dumps.size(), 2u) << out;
    EXPECT_EQ(dumps[0]["modList"]["count"], 10) << dumps[0]["modList"];
    EXPECT_EQ(dumps[0]["modList"]["titles"]["9"], "Glow Remote") << dumps[0]["modList"];
    EXPECT_EQ(dumps[0]["modList"]["notice"], nullptr);
    EXPECT_TRUE(dumps[1]["gamePacks"].contains("f129a557-ef88-57cf-ba1f-aa955eb9e766")) << dumps[1]["gamePacks"];
    // The archive came from the server, checked.
    EXPECT_NE(nginx.AccessLog().find("/addons/2_Pastel_Blocks.mcpack 200"), std::string::npos) << nginx.AccessLog();

    nginx.Stop();
    // Three tries with their backoff before the app calls it offline.
    out = app.Run(nginx.Url("entry.json"), key, R"(frames 2
wait 7
sleep 4
tap MainMenu.modsButton
sleep 0.5
dump
)");
    EXPECT_EQ(out.find("\"ok\":false"), std::string::npos) << out << TestSupport::ReadFile(app.home / "stderr");
    dumps = Dumps(out);
    ASSERT_EQ(dumps.size(), 1u) << out;
    EXPECT_EQ(dumps[0]["modList"]["titles"]["9"], "Glow Remote") << dumps[0]["modList"];
    EXPECT_EQ(dumps[0]["modList"]["notice"], "Offline: showing the add-ons we already have") << dumps[0]["log"] << dumps[0]["modList"];
}

// The game has the packs of two add-ons (each bundled and also in the remote catalogue) at an
// older version than ours: "Update all" shows and installs the four in turn. One archive is gone
// from the server, so that one is not updated, and the one message says so beside the others.
TEST(RemoteCatalogueApp, UpdateAllUpdatesEachOlderAddOnAndNamesTheOneThatFailed) {
    TestSupport::TempDir pub;
    fs::create_directories(pub / "src");
    for (const char* name : {"2_Pastel_Blocks.mcpack", "8_Glow_Ores.mcpack"})
        fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / name, pub / "src" / name);
    TestSupport::WriteFile(pub / "src" / "2_Pastel_Blocks.json", R"({"id":"pastel","title":{"en":"Pastel Remote"}})");
    TestSupport::WriteFile(pub / "src" / "8_Glow_Ores.json", R"({"id":"glow","title":{"en":"Glow Remote"}})");
    Command({"keygen", "--out", (pub / "k").string()});
    Command({"build", (pub / "src").string(), "--out", (pub / "site").string(), "--key", (pub / "k.key").string()});
    fs::remove(pub / "site" / "addons" / "8_Glow_Ores.mcpack");
    Nginx nginx(pub / "site");
    App app;
    // Version 0.0.1 of every pack the catalogue lists, as an older install would have left it.
    fs::path game = app.home / "xdg" / "mcpelauncher" / "games" / "com.mojang";
    auto index = nlohmann::json::parse(TestSupport::ReadFile(pub / "site" / "index-1.json"));
    std::vector<std::string> uuids;
    for (const auto& entry : index["entries"])
        for (const auto& pack : entry["packs"]) {
            std::string uuid = pack["uuid"], kind = pack["kind"];
            uuids.push_back(uuid);
            nlohmann::json manifest = {
                {"format_version", 2},
                {"header", {{"name", "Old"}, {"uuid", uuid}, {"version", {0, 0, 1}}}},
                {"modules", {{{"type", kind}, {"uuid", "0000" + uuid.substr(4)}, {"version", {0, 0, 1}}}}}};
            TestSupport::WriteFile(game / (kind == "data" ? "behavior_packs" : "resource_packs") / ("old-" + uuid) /
                                       "manifest.json",
                                   manifest.dump());
        }
    ASSERT_EQ(uuids.size(), 2u);

    std::string out = app.Run(nginx.Url("entry.json"), key(pub), std::string(kToTheList) + R"(tap ModList.updateAllButton
sleep 4
dump
)");
    EXPECT_EQ(out.find("\"ok\":false"), std::string::npos) << out << TestSupport::ReadFile(app.home / "stderr");
    auto dumps = Dumps(out);
    ASSERT_EQ(dumps.size(), 1u) << out;
    EXPECT_EQ(dumps[0]["screens"], nlohmann::json({"ModList", "UniversalMessage"}));
    EXPECT_EQ(dumps[0]["texts"]["UniversalMessage.messageText"],
              "Updated: Pastel Blocks, Glow Ores, Pastel Remote\n\nNot updated: Glow Remote")
        << dumps[0]["texts"];
    for (const std::string& uuid : uuids) {
        ASSERT_TRUE(dumps[0]["gamePacks"].contains(uuid)) << dumps[0]["gamePacks"];
        EXPECT_NE(dumps[0]["gamePacks"][uuid]["version"], nlohmann::json({0, 0, 1})) << uuid;
    }
    // Nothing older is left: the button has gone.
    EXPECT_FALSE(dumps[0]["texts"].dump().find("Update all") != std::string::npos) << dumps[0]["texts"];
}
