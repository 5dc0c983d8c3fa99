// The remote catalogue against a real static server: nginx serves a catalogue these tests
// publish with `vantor-addons catalogue build`, and change or break in between.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "catalogue/CatalogueFetcher.h"
#include "common/Nginx.h"
#include "common/TestSupport.h"
#include "game/DurableFile.h"
#include "main/CatalogueCommand.h"
#include "platform/desktop/CurlHttp.h"

using namespace Vantor::Catalogue;
namespace fs = std::filesystem;

namespace {
// A publisher's folder of add-ons (three of the packaged ones, with texts of their own), its
// keys, and the published site nginx serves.
struct Publisher {
    TestSupport::TempDir dir;
    PublicKey key;

    // The order matters: the archives and their texts must lie in src before Build reads them, and
    // both key pairs must exist before the public key is read and the site is signed.
    Publisher() {
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "site");
        for (const char* name : {"1_Castle_Keep.mcaddon", "2_Pastel_Blocks.mcpack", "8_Glow_Ores.mcpack"})
            fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / name, dir / "src" / name);
        // The one add-on given a German title here. Lists asked for in "de" expect it beside
        // "Castle Keep" and "Glow Ores", so they cover both a translated title and titles that
        // stay as they are.
        Describe("2_Pastel_Blocks", R"({"title":{"en":"Pastel Blocks","de":"Pastellblöcke"},
            "description":{"en":"Soft colours.\n\nSixteen wools."},"categories":["textures"]})");
        Command({"keygen", "--out", (dir / "publisher").string()});
        // A second, well-formed key pair that the client is not told to trust. Signing with it
        // gives a valid signature by the wrong signer.
        Command({"keygen", "--out", (dir / "stranger").string()});
        key = *ParsePublicKey(TestSupport::ReadFile(dir / "publisher.pub"));
        Build();
    }
    // Writes the text file that belongs to the archive with the same stem, replacing an earlier
    // one. The served site does not change until the next Build.
    void Describe(const std::string& stem, const std::string& json) {
        TestSupport::WriteFile(dir / "src" / (stem + ".json"), json);
    }
    // Builds into the same site folder each time, so a second build follows on from the first: the
    // tests expect version 1 after the constructor, then version 2 with a diff from 1 to 2.
    void Build() { Command({"build", (dir / "src").string(), "--out", Site(), "--key", (dir / "publisher.key").string()}); }
    // Signs a file of the site again, in place, with the key pair of the given name ("publisher"
    // or "stranger").
    void Sign(const std::string& file, const std::string& keyName) {
        Command({"sign", (dir / "site" / file).string(), "--key", (dir / (keyName + ".key")).string()});
    }
    std::string Site() const { return (dir / "site").string(); }
    // Runs the tool's command inside the test process. ASSERT_EQ needs a function that returns
    // void, and on failure it leaves this function, not the caller.
    static void Command(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        ASSERT_EQ(Vantor::Host::RunCatalogueCommand(args, out, err), 0) << err.str();
    }
};

// The app's side of the exchange. Start and Stored each make a new fetcher, as a new run would, so
// what one call passes on to the next lies in the cache folder. Tests change the settings between
// calls.
struct Client {
    Platform::Desktop::CurlHttp http;
    TestSupport::TempDir cache;
    FetchSettings settings;

    Client(const std::string& url, const PublicKey& key) {
        settings.entryUrl = url;
        settings.trustedKeys = {key};
        settings.cacheDir = (cache / "catalogue").string();
        // Small limits, so that the cases that fail by design end soon while a second attempt is
        // still made.
        settings.attempts = 2;
        settings.backoffSeconds = 0.05;
        settings.timeoutSeconds = 5;
        settings.stallSeconds = 1;
    }
    // As at a start: what is stored, then a refresh.
    RefreshResult Start(std::optional<RemoteIndex>* stored = nullptr) {
        // LoadStored comes before Refresh so that the refresh can build on the stored version,
        // with a "not modified" answer or a diff. The loaded index may be moved out to the caller
        // before the refresh runs.
        CatalogueFetcher fetcher(http, settings);
        std::string why;
        auto index = fetcher.LoadStored(&why);
        if (stored) *stored = std::move(index);
        return fetcher.Refresh();
    }
    // Reads back what is on disk without a refresh, through a fetcher that has seen nothing of
    // earlier calls. It therefore also works with the server stopped.
    std::optional<RemoteIndex> Stored() {
        CatalogueFetcher fetcher(http, settings);
        return fetcher.LoadStored(nullptr);
    }
};

// The titles in index order, copied into strings, so that a comparison checks the order of the
// entries as well as their texts.
std::vector<std::string> Titles(const RemoteIndex& index, const char* language) {
    std::vector<std::string> out;
    for (const auto& e : index.entries) out.emplace_back(index.Title(e, LanguageIndex(language)));
    return out;
}

// Drops the final newline first, or the search would find that one and return an empty line.
// "a\nb\n" becomes "a\nb" and gives "b". With a single line rfind returns npos, npos + 1 wraps to
// 0, and the whole line is returned; an empty log gives an empty string.
std::string LastLine(const std::string& log) {
    std::string trimmed = log.substr(0, log.size() - 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}
}  // namespace

TEST(RemoteCatalogue, FirstFetchThenANotModifiedRefreshIsOneRequest) {
    Publisher pub;
    Nginx nginx(pub.Site());
    Client client(nginx.Url("entry.json"), pub.key);

    RefreshResult first = client.Start();
    EXPECT_TRUE(first.changed) << first.detail;
    EXPECT_EQ(first.notice, Notice::Updated);
    ASSERT_TRUE(first.index);
    EXPECT_EQ(Titles(*first.index, "de"),
              (std::vector<std::string>{"Castle Keep", "Pastellblöcke", "Glow Ores"}));
    // The index came compressed: fewer bytes on the wire than in the file.
    std::string log = nginx.AccessLog();
    size_t at = log.find("/index-1.json 200 ");
    ASSERT_NE(at, std::string::npos) << log;
    // The searched text is 18 characters long, so the number starts right after it; stoul stops at
    // the first character that is not a digit.
    EXPECT_LT(std::stoul(log.substr(at + 18)), fs::file_size(fs::path(pub.Site()) / "index-1.json"));

    int before = nginx.Requests();
    std::optional<RemoteIndex> stored;
    RefreshResult second = client.Start(&stored);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->entries.size(), 3u);
    EXPECT_FALSE(second.changed) << second.detail;
    EXPECT_EQ(second.notice, Notice::None);
    // One request in all: the entry file is asked about again, and the index is not fetched.
    EXPECT_EQ(nginx.Requests(), before + 1);
    EXPECT_NE(LastLine(nginx.AccessLog()).find("/entry.json 304"), std::string::npos);
}

TEST(RemoteCatalogue, ANewVersionComesAsADiffWhenOneIsListed) {
    Publisher pub;
    Nginx nginx(pub.Site());
    Client client(nginx.Url("entry.json"), pub.key);
    // The client must hold version 1 first, as the diff starts from it.
    ASSERT_TRUE(client.Start().changed);

    // One entry changed, one added and one removed, so the diff has to carry each kind of change.
    pub.Describe("8_Glow_Ores", R"({"title":{"en":"Glowing Ores"}})");
    fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / "6_Autumn_Forest.mcpack",
                  pub.dir / "src" / "6_Autumn_Forest.mcpack");
    fs::remove(pub.dir / "src" / "1_Castle_Keep.mcaddon");
    pub.Build();
    RefreshResult r = client.Start();
    EXPECT_TRUE(r.changed) << r.detail;
    EXPECT_TRUE(r.usedDiff);
    ASSERT_TRUE(r.index);
    EXPECT_EQ(r.index->version, 2);
    // The added entry comes last although its file number, 6, is lower than 8: the entries that
    // were kept hold their places.
    EXPECT_EQ(Titles(*r.index, "en"),
              (std::vector<std::string>{"Pastel Blocks", "Glowing Ores", "Autumn Forest"}));
    std::string log = nginx.AccessLog();
    EXPECT_NE(log.find("/diff-1-2.json 200"), std::string::npos) << log;
    // The full index was not requested, so the new version can have come from nothing but the
    // diff.
    EXPECT_EQ(log.find("/index-2.json"), std::string::npos) << log;
    // What was merged is what a next start reads back.
    auto stored = client.Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(Titles(*stored, "en"), Titles(*r.index, "en"));
}

TEST(RemoteCatalogue, EveryFailureKeepsTheLastGoodIndexAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(Publisher&, Nginx&)> change;
        Notice notice;
        std::string url;  // relative to nginx; empty: entry.json
    };
    // Publishes version 2 with a title that version 1 lacks, so a client that wrongly took it over
    // would show "Changed" instead of "Glow Ores".
    auto newVersion = [](Publisher& p) {
        p.Describe("8_Glow_Ores", R"({"title":{"en":"Changed"}})");
        p.Build();
    };
    // Removes the diffs so that the client has to ask for the full index, the file these cases
    // break. With a diff at hand it could reach version 2 without reading that file.
    auto onlyFullIndex = [](Publisher& p) {
        for (const auto& f : fs::directory_iterator(p.Site()))
            if (f.path().filename().string().rfind("diff-", 0) == 0) fs::remove(f.path());
    };
    Case cases[] = {
        {"entry file signed by another key",
         [&](Publisher& p, Nginx&) { newVersion(p); p.Sign("entry.json", "stranger"); },
         Notice::Refused, ""},
        {"entry file changed after signing",
         [&](Publisher& p, Nginx&) {
             newVersion(p);
             std::string e = TestSupport::ReadFile(fs::path(p.Site()) / "entry.json");
             // The searched text is 12 characters long and its replacement equally so. If it were
             // not in the file, replace would throw std::out_of_range, so the case cannot pass
             // with an unchanged entry file.
             e.replace(e.find("\"version\": 2"), 12, "\"version\": 9");
             TestSupport::WriteFile(fs::path(p.Site()) / "entry.json", e);
         },
         Notice::Refused, ""},
        {"truncated index",
         [&](Publisher& p, Nginx&) {
             newVersion(p);
             onlyFullIndex(p);
             fs::resize_file(fs::path(p.Site()) / "index-2.json", 100);
         },
         Notice::Refused, ""},
        {"index changed after signing",
         [&](Publisher& p, Nginx&) {
             newVersion(p);
             onlyFullIndex(p);
             fs::path index = fs::path(p.Site()) / "index-2.json";
             std::string text = TestSupport::ReadFile(index);
             // Same length and still valid JSON: neither the size nor the parser can notice the
             // change, so the check of the contents has to.
             text.replace(text.find("Changed"), 7, "Chanced");
             TestSupport::WriteFile(index, text);
         },
         Notice::Refused, ""},
        {"index missing", [&](Publisher& p, Nginx&) { newVersion(p); onlyFullIndex(p);
             // A file the server does not have counts as a server error, not as refused data:
             // nothing arrived that could be checked.
             fs::remove(fs::path(p.Site()) / "index-2.json"); }, Notice::ServerError, ""},
        {"server answers 500", [](Publisher&, Nginx&) {}, Notice::ServerError, "fail/entry.json"},
        {"server stopped", [](Publisher&, Nginx& n) { n.Stop(); }, Notice::Offline, ""},
    };
    for (const Case& c : cases) {
        Publisher pub;
        Nginx nginx(pub.Site());
        Client client(nginx.Url("entry.json"), pub.key);
        // A good first start leaves version 1 in the cache. Without it there would be no last good
        // index for the failure to keep.
        ASSERT_TRUE(client.Start().changed) << c.name;
        c.change(pub, nginx);
        // Switched after the good start, so the failing address meets a client that already has a
        // catalogue.
        if (!c.url.empty()) client.settings.entryUrl = nginx.Url(c.url);
        RefreshResult r = client.Start();
        EXPECT_FALSE(r.changed) << c.name;
        EXPECT_EQ(r.notice, c.notice) << c.name << ": " << r.detail;
        // Set back so that the stored index is read under the same settings it was fetched with.
        client.settings.entryUrl = nginx.Url("entry.json");
        auto stored = client.Stored();
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->version, 1) << c.name;
        // The third title is the one newVersion changes.
        EXPECT_EQ(Titles(*stored, "en")[2], "Glow Ores") << c.name;
    }
}

TEST(RemoteCatalogue, AServerThatAnswersNothingIsOfflineWithinTheTimeouts) {
    Publisher pub;
    // No nginx here: the client's own time limits have to end each attempt, and the result must be
    // the same notice as for a stopped server.
    SilentServer silent;
    Client client(silent.Url("entry.json"), pub.key);
    RefreshResult r = client.Start();
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.notice, Notice::Offline) << r.detail;
}

TEST(RemoteCatalogue, ADamagedStoredIndexIsNotUsedAndFetchedAgain) {
    Publisher pub;
    Nginx nginx(pub.Site());
    Client client(nginx.Url("entry.json"), pub.key);
    ASSERT_TRUE(client.Start().changed);
    fs::path stored = fs::path(client.settings.cacheDir) / "index.json";
    std::string text = TestSupport::ReadFile(stored);
    // Flips the lowest bit of the middle byte, so the file keeps its length and only a check of
    // its contents can tell. The compact copy beside it stays whole.
    text[text.size() / 2] ^= 1;
    TestSupport::WriteFile(stored, text);

    // The list comes from the compact copy at once; the index file behind it is checked next.
    CatalogueFetcher fetcher(client.http, client.settings);
    std::string why;
    ASSERT_TRUE(fetcher.LoadStored(&why)) << why;
    EXPECT_TRUE(fetcher.StoredUnchecked());
    // The check reads the index file itself, so here the damage is found although the list has
    // already been loaded.
    EXPECT_FALSE(fetcher.CheckStored(&why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
    RefreshResult r = fetcher.Refresh();
    // The server still has the version the client fetched before. Reporting a change shows that
    // the refresh did not settle for "not modified" once the stored file had failed its check.
    EXPECT_TRUE(r.changed) << r.detail;
    EXPECT_TRUE(client.Stored());
}

// The compact copy is a cache of a cache: whatever happens to it, the stored index is read
// instead and the copy written again.
TEST(RemoteCatalogue, ADamagedCompactCopyFallsBackToTheStoredIndex) {
    Publisher pub;
    Nginx nginx(pub.Site());
    Client client(nginx.Url("entry.json"), pub.key);
    ASSERT_TRUE(client.Start().changed);
    fs::path compact = fs::path(client.settings.cacheDir) / "compact.bin";
    // The intact bytes serve twice: each damage starts from a copy of them, and the rewritten file
    // must equal them exactly.
    const std::string whole = TestSupport::ReadFile(compact);
    const std::vector<std::string> titles = {"Castle Keep", "Pastellblöcke", "Glow Ores"};
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    };
    // Each function takes the bytes by value, so the damages do not add up. The last one writes
    // 'b' over an 'a' and 'a' over anything else, so the byte changes whatever it was.
    const Damage damages[] = {
        {"a flipped bit", [](std::string s) { s[s.size() - 20] ^= 4; return s; }},
        {"a flipped bit in a count", [](std::string s) { s[32] ^= 1; return s; }},
        {"a flipped bit in the header", [](std::string s) { s[24] ^= 1; return s; }},
        {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"empty", [](std::string) { return std::string(); }},
        {"another index's", [](std::string s) { s[70] = s[70] == 'a' ? 'b' : 'a'; return s; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TestSupport::WriteFile(compact, d.apply(whole));
        CatalogueFetcher fetcher(client.http, client.settings);
        std::string why;
        auto index = fetcher.LoadStored(&why);
        ASSERT_TRUE(index) << why;
        EXPECT_FALSE(fetcher.StoredUnchecked());  // read from the index file, already checked
        EXPECT_EQ(Titles(*index, "de"), titles);
        // Loading alone repairs the copy, without a refresh. The last pass therefore leaves a
        // whole file for the load after the loop.
        EXPECT_EQ(TestSupport::ReadFile(compact), whole);
    }
    // And when it is whole, it is what a start reads.
    CatalogueFetcher fetcher(client.http, client.settings);
    auto index = fetcher.LoadStored(nullptr);
    ASSERT_TRUE(index);
    EXPECT_TRUE(fetcher.StoredUnchecked());
    EXPECT_EQ(Titles(*index, "de"), titles);
    EXPECT_TRUE(fetcher.CheckStored(nullptr));
    // Its texts stay readable in a copy that outlives it, after the file was replaced.
    fs::remove(compact);
    // As the old file was removed first, this creates a new one instead of writing over the bytes
    // the loaded index came from.
    TestSupport::WriteFile(compact, "another");
    std::optional<RemoteIndex> copy = *index;
    // The copy is made before the original goes, so it must itself keep alive whatever its texts
    // refer to.
    index.reset();
    EXPECT_EQ(Titles(*copy, "de"), titles);
}

// The app closed in the middle of a download: the next run's download of the same bytes goes on
// from what arrived, past the start-up sweep, and asks only for the rest.
TEST(VerifiedDownload, ANextRunGoesOnFromWhatAnEndedRunKept) {
    TestSupport::TempDir site, cache;
    std::string big;
    // Running numbers instead of one repeated byte: a part joined at the wrong offset would give
    // other contents. The resize then cuts the text to exactly 1 MiB, 1048576 bytes.
    for (int i = 0; big.size() < (1u << 20); ++i) big += std::to_string(i * 7907) + ";";
    big.resize(1u << 20);
    TestSupport::WriteFile(site / "big.bin", big);
    Nginx nginx(site.path);
    Platform::VerifiedDownload d;
    // The slow address serves the same file, but leaves time to stop the download while it is
    // under way.
    d.urls = {nginx.Url("slow/big.bin")};
    d.path = (cache / "big.bin").string();
    d.size = big.size();
    d.sha256 = Sha256Hex(big);
    d.resumeAcrossRuns = true;
    // The size of the resume file in the cache folder, or 0 if there is none. The cast gives both
    // returns one type, which the lambda's deduced return type needs.
    auto kept = [&] {
        for (const auto& f : fs::directory_iterator(cache.path))
            if (Game::IsResumeFileName(f.path().filename().string())) return fs::file_size(f.path());
        return uintmax_t(0);
    };
    {
        // The block ends the first run: its request and its HTTP object are gone before the second
        // run begins.
        Platform::Desktop::CurlHttp http;
        auto request = http.Download(d);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return kept() > 100000; }, 10));
        request->Abort();
        // The size is read after the request is done, as an abort still in progress could leave
        // the file growing.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsDone(); }, 10));
        EXPECT_NE(request->GetResult(), Platform::IHttpRequest::Success);
    }
    uintmax_t part = kept();
    ASSERT_GT(part, 100000u);
    // The part must be neither trivial nor complete, or there would be no remainder to ask for.
    // These are assertions because the expected log line is worked out from this size.
    ASSERT_LT(part, big.size());
    EXPECT_FALSE(fs::exists(cache / "big.bin"));
    Game::SweepTempFiles(cache.path, true);
    EXPECT_EQ(kept(), part);

    // Another address with the same size and hash: the kept part belongs to the bytes wanted, not
    // to the URL they first came from.
    d.urls = {nginx.Url("big.bin")};
    Platform::Desktop::CurlHttp http;
    auto request = http.Download(d);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsDone(); }, 30));
    EXPECT_EQ(request->GetResult(), Platform::IHttpRequest::Success) << request->Error();
    EXPECT_EQ(TestSupport::ReadFile(cache / "big.bin"), big);
    EXPECT_EQ(kept(), 0u);
    std::string log = nginx.AccessLog();
    // With 300000 bytes kept, the log must show status 206, 748576 bytes sent and the range
    // "bytes=300000-".
    EXPECT_NE(log.find("/big.bin 206 " + std::to_string(big.size() - part) + " \"bytes=" +
                       std::to_string(part) + "-\""),
              std::string::npos)
        << log;
}

TEST(VerifiedDownload, ResumesAfterTheServerStopsMidFile) {
    TestSupport::TempDir site, cache;
    std::string big;
    for (int i = 0; big.size() < (1u << 20); ++i) big += std::to_string(i * 7919) + ",";
    big.resize(1u << 20);
    TestSupport::WriteFile(site / "big.bin", big);
    Nginx nginx(site.path);
    Platform::Desktop::CurlHttp http;
    Platform::VerifiedDownload d;
    d.urls = {nginx.Url("slow/big.bin")};
    d.path = (cache / "big.bin").string();
    d.size = big.size();
    d.sha256 = Sha256Hex(big);
    // Enough tries, a short pause apart, for the one request to outlast the restart of the server.
    d.attempts = 20;
    d.backoffSeconds = 0.1;
    auto request = http.Download(d);
    // The size of the part file of a download in progress, or 0 while there is none.
    auto partSize = [&] {
        for (const auto& f : fs::directory_iterator(cache.path))
            if (f.path().filename().string().find(".part-") != std::string::npos) return fs::file_size(f.path());
        return uintmax_t(0);
    };
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return partSize() > 100000; }, 10));
    // Stopped once part of the file has arrived, so the next attempt has something to resume. The
    // URL was fixed before, so the restarted server has to answer at the same address.
    nginx.Stop();
    nginx.Start();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsDone(); }, 30));
    EXPECT_EQ(request->GetResult(), Platform::IHttpRequest::Success) << request->Error();
    EXPECT_EQ(TestSupport::ReadFile(cache / "big.bin"), big);
    // The second server answered only the missing part.
    std::string log = nginx.AccessLog();
    EXPECT_NE(log.find("/slow/big.bin 206"), std::string::npos) << log;
    EXPECT_NE(log.find("\"bytes="), std::string::npos) << log;
}

TEST(VerifiedDownload, AFileWithAnotherHashIsRefusedAndMirrorsAreTriedInTurn) {
    TestSupport::TempDir site, cache;
    TestSupport::WriteFile(site / "a" / "1_x.mcpack", "the archive as listed");
    TestSupport::WriteFile(site / "b" / "1_x.mcpack", "an archive changed on the server");
    Nginx nginx(site.path);
    Platform::Desktop::CurlHttp http;
    // Must be the same text as in a/1_x.mcpack, as the expected size and hash are taken from it.
    std::string listed = "the archive as listed";
    struct Case {
        const char* name;
        std::vector<std::string> urls;
        bool ok;
    } cases[] = {
        {"changed archive", {nginx.Url("b/1_x.mcpack")}, false},
        {"broken mirror, then a good one", {nginx.Url("fail/1_x.mcpack"), nginx.Url("b/1_x.mcpack"), nginx.Url("a/1_x.mcpack")}, true},
    };
    for (const Case& c : cases) {
        Platform::VerifiedDownload d;
        d.urls = c.urls;
        d.path = (cache / "1_x.mcpack").string();
        d.size = listed.size();
        d.sha256 = Sha256Hex(listed);
        // One attempt is still expected to get through all three addresses of the second case: a
        // failing mirror or a wrong archive leads on to the next address.
        d.attempts = 1;
        auto request = http.Download(d);
        request->Wait();
        EXPECT_EQ(request->GetResult() == Platform::IHttpRequest::Success, c.ok) << c.name << ": " << request->Error();
        EXPECT_EQ(fs::exists(cache / "1_x.mcpack"), c.ok) << c.name;
        if (!c.ok) {
            // Refused contents are reported apart from a failed connection, so a caller can tell
            // the two cases from each other.
            EXPECT_EQ(request->GetResult(), Platform::IHttpRequest::DataProcessingError) << c.name;
        }
        // No part file is left behind either way.
        for (const auto& f : fs::directory_iterator(cache.path))
            EXPECT_EQ(f.path().filename().string().find(".part-"), std::string::npos) << c.name;
        // Clears the way for the next case's check that the file exists. After a refusal there is
        // nothing to remove, which fs::remove does not treat as an error.
        fs::remove(cache / "1_x.mcpack");
    }
}
