// The remote catalogue's files: signatures (also against the minisign tool), the index's rules,
// diffs and addresses.
#include <gtest/gtest.h>

#include <cstdlib>

#include <simdjson.h>

#include "catalogue/Minisign.h"
#include "catalogue/ModDescriptionsSO.h"
#include "catalogue/RemoteIndex.h"
#include "common/TestSupport.h"

using namespace Vantor::Catalogue;

namespace {
// Builds small catalogue files in memory or in a temporary folder, runs them through the catalogue
// code and checks what is accepted, left out or refused. Entry writes one valid entry, Index wraps
// entries into a file with a format and a version, and ParseIndex passes the text on in the padded
// buffer simdjson needs. Diffs are merged as text and parsed again, and parsed indexes are merged
// into the bundled list, whose ids have to survive. Signatures, addresses and the compact binary
// copy are tested apart from that path, mostly by changing one detail of an accepted input.
std::optional<RemoteIndex> ParseIndex(const std::string& text, std::string* error = nullptr,
                                      Limits limits = {}) {
    static simdjson::padded_string padded;  // the index's texts point into it while it lives
    padded = simdjson::padded_string(text);
    return RemoteIndex::Parse(std::string_view(padded.data(), padded.size()), limits, error);
}

// Gives an entry that meets the index's rules, with an English title "T id" and a German one "D
// id", and the archive name 1_id.mcpack. The extra text is placed just before the closing brace,
// so it has to begin with a comma, as in ,"updated":7.
std::string Entry(const std::string& id, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","title":{"en":"T )" + id +
           R"(","de":"D )" + id + R"("},"archive":{"url":"addons/1_)" + id +
           R"(.mcpack","size":10,"sha256":")" + std::string(64, 'a') + R"("})" + extra + "}";
}

// Entries are joined as they are, without any check, so a test can slip a broken one between good
// ones. The comma is added only once the list has content.
std::string Index(int version, const std::vector<std::string>& entries) {
    std::string list;
    for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
    return R"({"format":1,"version":)" + std::to_string(version) + R"(,"entries":[)" + list + "]}";
}
}  // namespace

TEST(Minisign, SignaturesOfOtherFilesKeysOrCommentsAreRefused) {
    SecretKey key = GenerateKey(), other = GenerateKey();
    std::string message = "{\"version\":1}";
    std::string sig = Sign(message, key, "timestamp:1\tfile:entry.json");
    std::vector<PublicKey> trusted = {key.Public()};
    std::string why;
    // The untouched signature must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(Verify(message, sig, trusted, &why)) << why;

    std::string otherComment = sig;
    // The text "timestamp:1" is 11 characters long and is swapped for one of equal length. Only a
    // digit of the trusted comment differs, so a refusal shows that the comment is covered by the
    // signing too.
    otherComment.replace(otherComment.find("timestamp:1"), 11, "timestamp:2");
    // Each case departs from the accepted call in one argument: the message, the signature or the
    // list of trusted keys.
    struct Case {
        const char* name;
        std::string message, signature;
        std::vector<PublicKey> trusted;
    } cases[] = {
        {"changed file", message + " ", sig, trusted},
        {"other key", message, Sign(message, other, "c"), trusted},
        {"no trusted key", message, sig, {}},
        {"changed trusted comment", message, otherComment, trusted},
        {"not a signature", message, "untrusted comment: x\nnot base64\n", trusted},
        {"empty", message, "", trusted},
    };
    for (const Case& c : cases) EXPECT_FALSE(Verify(c.message, c.signature, c.trusted)) << c.name;
}

// Needs the minisign program on the path: the commands run through the shell, and a non-zero exit
// ends the test at the assertion.
TEST(Minisign, KeysAndSignaturesWorkWithTheMinisignTool) {
    TestSupport::TempDir dir;
    SecretKey ours = GenerateKey();
    TestSupport::WriteFile(dir / "ours.key", FormatSecretKey(ours));
    TestSupport::WriteFile(dir / "ours.pub", FormatPublicKey(ours.Public()));
    // The same nine bytes are handed to Verify and Sign as a literal further down, so the file's
    // content and those literals have to change together.
    TestSupport::WriteFile(dir / "file", "catalogue");
    std::string d = dir.str();
    // minisign signs with our key; we check its signature (pre-hashed and legacy).
    ASSERT_EQ(std::system(("minisign -S -s " + d + "/ours.key -m " + d + "/file -x " + d +
                           "/a.sig >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("minisign -S -l -s " + d + "/ours.key -m " + d + "/file -x " + d +
                           "/b.sig >/dev/null 2>&1")
                              .c_str()),
              0);
    for (const char* sig : {"a.sig", "b.sig"})
        EXPECT_TRUE(Verify("catalogue", TestSupport::ReadFile(dir / sig), {ours.Public()})) << sig;
    // A key minisign made reads back and signs what minisign accepts.
    ASSERT_EQ(std::system(("minisign -G -W -p " + d + "/m.pub -s " + d + "/m.key >/dev/null 2>&1").c_str()), 0);
    // The key pair was made with -W, which leaves the secret key without a password, so its text
    // can be read directly.
    auto theirs = ParseSecretKey(TestSupport::ReadFile(dir / "m.key"));
    auto theirsPublic = ParsePublicKey(TestSupport::ReadFile(dir / "m.pub"));
    ASSERT_TRUE(theirs && theirsPublic);
    // Matching key ids show that the secret and the public file were read as two halves of one
    // pair.
    EXPECT_EQ(theirs->Public().IdText(), theirsPublic->IdText());
    // The signature is stored under the file's name plus .minisig because the verify command names
    // no signature file, and minisign then looks there.
    TestSupport::WriteFile(dir / "file.minisig", Sign("catalogue", *theirs, "timestamp:1"));
    EXPECT_EQ(std::system(("minisign -V -q -p " + d + "/m.pub -m " + d + "/file").c_str()), 0);
}

TEST(RemoteIndex, EntriesBreakingARuleAreLeftOutAndTheOthersKept) {
    // A well-formed hash of 64 lower-case hex digits, so that cases using it fail for the reason
    // they are named after and not because of the hash.
    std::string sha(64, 'b');
    struct Case {
        const char* name;
        std::string entry;
    } bad[] = {
        {"no id", R"({"title":{"en":"x"},"archive":{"url":"a/1_x.mcpack","size":1,"sha256":")" + sha + R"("}})"},
        {"id with a slash", Entry("a/b")},
        {"no archive", R"({"id":"x","title":{"en":"x"}})"},
        {"upper-case hash", R"({"id":"x","title":{"en":"x"},"archive":{"url":"a/1_x.mcpack","size":1,"sha256":")" + std::string(64, 'B') + R"("}})"},
        {"archive outside the folder", R"({"id":"x","title":{"en":"x"},"archive":{"url":"../1_x.mcpack","size":1,"sha256":")" + sha + R"("}})"},
        {"archive name not prefix_name.ext", R"({"id":"x","title":{"en":"x"},"archive":{"url":"a/x.mcpack","size":1,"sha256":")" + sha + R"("}})"},
        {"no English title", R"({"id":"x","title":{"de":"x"},"archive":{"url":"a/1_x.mcpack","size":1,"sha256":")" + sha + R"("}})"},
        {"second with the same id", Entry("good")},
        {"not an object", R"({"id":"x","title":"x"})"},
    };
    for (const Case& c : bad) {
        std::string why;
        // The broken entry sits between two good ones, so the parser has to go on after leaving it
        // out: two entries are kept and one is counted as skipped. A repeated id counts as broken
        // as well.
        auto index = ParseIndex(Index(3, {Entry("good"), c.entry, Entry("also-good")}), &why);
        ASSERT_TRUE(index) << c.name << ": " << why;
        EXPECT_EQ(index->entries.size(), 2u) << c.name;
        EXPECT_EQ(index->skipped, 1u) << c.name;
    }
}

TEST(RemoteIndex, ReadsTitlesWithFallbackCategoriesPacksAndDescriptions) {
    TestSupport::TempDir dir;
    std::string text = Index(
        4, {Entry("one", R"(,"categories":["maps","mobs"],"gameVersions":["1.20","1.21"],
             "packs":[{"uuid":"u1","version":[1,2,3],"kind":"resources"}],
             "description":{"en":"First.\n\nSecond.","fr":"Premier."},"added":5,"updated":9)"),
            Entry("two", R"(,"categories":["mobs"])")});
    // The index goes to disk here because ReadDescription opens the file again; the descriptions
    // are not taken from the loaded index alone.
    TestSupport::WriteFile(dir / "index.json", text);
    std::string why;
    auto index = RemoteIndex::Load((dir / "index.json").string(), {}, &why);
    ASSERT_TRUE(index) << why;
    ASSERT_EQ(index->entries.size(), 2u);
    const auto& one = index->entries[0];
    EXPECT_EQ(index->version, 4);
    EXPECT_EQ(index->Title(one, LanguageIndex("de")), "D one");
    EXPECT_EQ(index->Title(one, LanguageIndex("ru")), "T one");  // falls back to English
    EXPECT_EQ(index->Get(one.fileName), "1_one.mcpack");
    // The list of game versions is joined into one text with a comma and a space.
    EXPECT_EQ(index->Get(one.versions), "1.20, 1.21");
    EXPECT_EQ(index->categories, (std::vector<std::string>{"maps", "mobs"}));
    // Categories are bits whose positions follow the index's category list: maps is bit 0 and mobs
    // is bit 1. The first entry has both, 1 + 2 = 3, and the second has only mobs, 2.
    EXPECT_EQ(index->listings[0].categories, 3u);
    EXPECT_EQ(index->listings[1].categories, 2u);
    auto packs = index->Packs(one);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].version, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(index->listings[0].added, 5);
    EXPECT_EQ(index->listings[0].updated, 9);
    std::string file = (dir / "index.json").string();
    // The blank line in the stored text splits it into paragraphs, so "First.\n\nSecond." comes
    // back as two strings.
    EXPECT_EQ(RemoteIndex::ReadDescription(file, one, LanguageIndex("en")),
              (std::vector<std::string>{"First.", "Second."}));
    EXPECT_EQ(RemoteIndex::ReadDescription(file, one, LanguageIndex("fr")),
              (std::vector<std::string>{"Premier."}));
    // There is no Spanish description, so the English paragraphs are returned, the same fallback
    // as for titles.
    EXPECT_EQ(RemoteIndex::ReadDescription(file, one, LanguageIndex("es")),
              (std::vector<std::string>{"First.", "Second."}));
}

TEST(RemoteIndex, FilesThatAreNoIndexFailAsAWhole) {
    // The brackets are balanced, 40 opened and 40 closed, inside an otherwise valid entry, so the
    // nesting depth is the only thing wrong with this text.
    std::string deep = R"({"format":1,"version":1,"entries":[)" + Entry("x", R"(,"more":)" + std::string(40, '[') + std::string(40, ']')) + "]}";
    // The shortened text ends after 120 characters, inside the first entry's archive object, so it
    // does not hold even one complete entry.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "index"},
        {"cut short", Index(1, {Entry("a"), Entry("b")}).substr(0, 120)},
        {"other format", R"({"format":2,"version":1,"entries":[]})"},
        {"no entries", R"({"format":1,"version":1})"},
        {"entries not a list", R"({"format":1,"version":1,"entries":{}})"},
        {"deeper than allowed", deep},
    };
    for (const Case& c : cases) {
        std::string why;
        auto index = ParseIndex(c.text, &why);
        // Two outcomes pass: no index at all, or an index without entries. Where there is no
        // index, a reason must have been given.
        EXPECT_TRUE(!index || index->entries.empty()) << c.name;
        if (!index) {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
    // Two valid entries against a limit of one: the whole index is refused instead of being cut
    // down to the limit.
    Limits small;
    small.maxEntries = 1;
    EXPECT_FALSE(ParseIndex(Index(1, {Entry("a"), Entry("b")}), nullptr, small));
}

TEST(RemoteIndex, DiffRemovesReplacesAndAddsEntries) {
    simdjson::padded_string index(Index(5, {Entry("a"), Entry("b"), Entry("c")}));
    // Starting from a, b and c, the diff drops a, brings a new version of b and adds d, while c is
    // not mentioned and has to stay.
    simdjson::padded_string diff(std::string(R"({"format":1,"from":5,"to":6,"removed":["a"],"entries":[)") +
                                 Entry("b", R"(,"updated":7)") + "," + Entry("d") + "]}");
    std::string why;
    auto merged = ApplyDiff(std::string_view(index.data(), index.size()),
                            std::string_view(diff.data(), diff.size()), 5, {}, &why);
    ASSERT_TRUE(merged) << why;
    // ApplyDiff returns the new index as text, so it is parsed like any other index file, which
    // also checks that the merged text is valid.
    auto result = ParseIndex(*merged, &why);
    ASSERT_TRUE(result) << why;
    EXPECT_EQ(result->version, 6);
    std::vector<std::string> ids;
    for (const auto& e : result->entries) ids.emplace_back(result->Get(e.id));
    // The order matters: the replaced entry stays ahead of c and the new one goes to the end. That
    // puts b first, so listings[0] below is where its new updated value must appear.
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(result->listings[0].updated, 7);
    // A diff from another version is not applied.
    EXPECT_FALSE(ApplyDiff(std::string_view(index.data(), index.size()),
                           std::string_view(diff.data(), diff.size()), 4, {}, &why));
}

TEST(CatalogueUrls, OnlyHttpsOrThisMachineAndPlainRelativePaths) {
    // CheckUrl returns an empty text for an accepted address and otherwise a non-empty one, so ok
    // is compared with empty(). Plain http passes only for the local machine unless allowHttp is
    // set, and that flag does not admit other schemes. What counts is the real host: one that
    // merely starts with the loopback address, or has it before an @ sign, is a different machine.
    struct Check {
        const char* url;
        bool allowHttp, ok;
    } checks[] = {
        {"https://cdn.example.org/c/entry.json", false, true},
        {"http://127.0.0.1:8080/entry.json", false, true},
        {"http://localhost/entry.json", false, true},
        {"http://[::1]:81/entry.json", false, true},
        {"http://cdn.example.org/entry.json", false, false},
        {"http://cdn.example.org/entry.json", true, true},
        {"http://127.0.0.1.evil.org/entry.json", false, false},
        {"http://127.0.0.1@evil.org/entry.json", false, false},
        {"ftp://cdn.example.org/entry.json", true, false},
        {"file:///etc/passwd", true, false},
        {"https://cdn.example.org/a b", false, false},
    };
    for (const Check& c : checks) EXPECT_EQ(CheckUrl(c.url, c.allowHttp).empty(), c.ok) << c.url;
    std::string base = "https://cdn.example.org/c/entry.json";
    // A relative path replaces the last part of the base, so entry.json gives way to index-3.json
    // and the folder c stays. A complete https address is taken as it is.
    EXPECT_EQ(ResolveUrl(base, "index-3.json"), "https://cdn.example.org/c/index-3.json");
    EXPECT_EQ(ResolveUrl(base, "addons/1_x.mcpack"), "https://cdn.example.org/c/addons/1_x.mcpack");
    EXPECT_EQ(ResolveUrl(base, "https://mirror.example.net/1_x.mcpack"), "https://mirror.example.net/1_x.mcpack");
    // Refused paths resolve to an empty string. They include steps to a parent folder, a leading
    // slash, a backslash, an empty path or path part, and a file address.
    for (const char* bad : {"../index.json", "/index.json", "a/../b", "a\\b", "", "a//b", "file:///x"})
        EXPECT_EQ(ResolveUrl(base, bad), "") << bad;
}

// The list keeps an add-on's id across refreshes: a first merge and a later one where an entry
// went, one came, one changed its file and the order changed. Descriptions handed out before the
// refresh stay valid and follow it; a withdrawn entry keeps its file name, so what was
// installed from it is still found.
TEST(RemoteMerge, IdsStayAcrossMergesAndWithdrawnEntriesAreNotOffered) {
    auto first = std::make_shared<const RemoteIndex>(*ParseIndex(Index(1, {Entry("a"), Entry("b"), Entry("c")})));
    ModDescriptionsSO so = ModDescriptionsSO::Load(std::string(VANTOR_ASSETS) + "/catalogue.json",
                                                   std::string(VANTOR_ASSETS) + "/addons");
    // Remote entries are numbered straight after the bundled ones, so a, b and c get base, base +
    // 1 and base + 2.
    const int base = int(so.bundledCount);
    so.MergeRemote(first, "");
    ASSERT_EQ(so.Count(), size_t(base + 3));
    EXPECT_EQ(so.GetByID(0).title, "mod_0_title");  // the bundled entries as they were
    // A remote title is not stored as text but as a key made of @r and the id, which
    // ResolveRemoteKey turns into the title for a given language.
    EXPECT_EQ(so.GetByID(base + 1).title, "@r" + std::to_string(base + 1));
    EXPECT_EQ(so.GetByID(base + 1).fileName, "1_b.mcpack");
    // Kept as a reference on purpose, so that after the second merge both its address and its
    // content can be checked.
    const ModDescription& a = so.GetByID(base);
    EXPECT_THROW(so.GetByID(base + 3), std::out_of_range);

    std::string renamed = Entry("a");
    // Only the archive name changes, from 1_a to 2_a; the catalogue id stays a, and that id is
    // what ties the entry to its old number.
    renamed.replace(renamed.find("1_a.mcpack"), 10, "2_a.mcpack");
    auto second = std::make_shared<const RemoteIndex>(*ParseIndex(Index(2, {Entry("c"), Entry("d"), renamed})));
    so.MergeRemote(second, "");
    // Searches the remote numbers for a catalogue id. Numbers without a current remote entry are
    // passed over, so a withdrawn entry gives -1.
    auto idOf = [&](std::string_view catalogueId) {
        for (int id = base; id < int(so.Count()); ++id)
            if (const auto* e = so.Remote(id); e && so.remote->Get(e->id) == catalogueId) return id;
        return -1;
    };
    // The new index lists c, d and a in that order, yet a and c keep their numbers. The new d gets
    // base + 3 and not base + 1, which stays reserved for the withdrawn b.
    EXPECT_EQ(idOf("a"), base);
    EXPECT_EQ(idOf("c"), base + 2);
    EXPECT_EQ(idOf("d"), base + 3);
    EXPECT_EQ(idOf("b"), -1);
    EXPECT_FALSE(so.IsOffered(base + 1));
    EXPECT_TRUE(so.IsOffered(base + 3));
    EXPECT_EQ(so.GetByID(base + 1).fileName, "1_b.mcpack");
    // The merge must update the description in place: the address is unchanged although the list
    // has grown, and the old reference now shows the new file name.
    EXPECT_EQ(&so.GetByID(base), &a);
    EXPECT_EQ(a.fileName, "2_a.mcpack");
    EXPECT_EQ(so.GetByID(base + 3).fileName, "1_d.mcpack");
    EXPECT_EQ(so.ResolveRemoteKey("@r" + std::to_string(base + 3), LanguageIndex("de")), "D d");
}

// A compact copy large enough to be checked in parts side by side: a flipped bit in any part is
// still found, and the whole copy still loads.
TEST(CompactCopy, AFlippedBitAnywhereInALargeCopyIsFound) {
    TestSupport::TempDir dir;
    const std::string sha(64, 'c'), file = (dir.path / "compact.bin").string();
    // 9u << 20 is 9 MiB, or 9,437,184 bytes.
    std::string body(9u << 20, '\0');
    // Fills the body with bytes that vary with their position, so its parts do not all look alike
    // as they would if it were left zero.
    for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 2654435761u >> 13);
    const std::string whole = RemoteIndex::CompactFrame(body, 0, 0, sha);
    TestSupport::WriteFile(file, whole);
    auto index = RemoteIndex::LoadCompact(file, sha, nullptr);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Arena(), body);
    // The frame puts its header before the body, so the difference in size is the offset at which
    // the body begins.
    const size_t header = whole.size() - body.size();
    // Tries the first and the last byte, both sides of the boundary after the first eighth
    // (1,179,647 and 1,179,648), and a place past the middle, so that an error at the edge of a
    // part would show.
    for (size_t at : {size_t(0), body.size() / 8 - 1, body.size() / 8, body.size() / 2 + 12345,
                      body.size() - 1}) {
        SCOPED_TRACE(at);
        std::string damaged = whole;
        // Flips a single bit. Each pass starts from a fresh copy of the whole frame, so the damage
        // does not add up and the offset in the trace is the one at fault.
        damaged[header + at] ^= 0x10;
        TestSupport::WriteFile(file, damaged);
        std::string why;
        // The hash passed in is still the right one, so the refusal has to come from checking the
        // body, and the exact reason is compared to make sure of that.
        EXPECT_FALSE(RemoteIndex::LoadCompact(file, sha, &why));
        EXPECT_EQ(why, "the compact copy is damaged");
    }
}
