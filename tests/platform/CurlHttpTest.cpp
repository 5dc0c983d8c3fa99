#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/CurlLibrary.h"

#include <gtest/gtest.h>

#include "common/TestServer.h"
#include "common/TestSupport.h"

using namespace TestSupport;
using Platform::IHttpRequest;
using Platform::Desktop::CurlHttp;
namespace fs = std::filesystem;

namespace {
bool Finish(const std::shared_ptr<IHttpRequest>& r) {
    return WaitUntil([&] { return r->IsDone(); }, 10);
}
}  // namespace

// ctest runs each test in a process of its own, so this one starts without libcurl.
TEST(CurlHttp, LibcurlIsOpenedByTheFirstWebRequestOnly) {
    TempDir dir;
    WriteFile(dir / "a.txt", "packaged");
    CurlHttp http;
    auto file = http.Get(Platform::Desktop::PathToFileUrl((dir / "a.txt").string()));
    ASSERT_TRUE(Finish(file));
    EXPECT_EQ(file->GetResult(), IHttpRequest::Success);
    EXPECT_FALSE(Platform::Desktop::CurlLoaded());
    TestServer server("hello body");
    auto web = http.Get(server.Url("/ok"));
    ASSERT_TRUE(Finish(web));
    EXPECT_EQ(web->GetResult(), IHttpRequest::Success);
    EXPECT_TRUE(Platform::Desktop::CurlLoaded());
}

TEST(CurlHttp, InMemoryRequestsReportTheirOutcome) {
    TestServer server("hello body");
    CurlHttp http;
    auto ok = http.Get(server.Url("/ok"));
    auto missing = http.Get(server.Url("/missing"));
    auto refused = http.Get("http://127.0.0.1:1/");
    auto notWeb = http.Get("gopher://127.0.0.1/");
    for (auto& r : {ok, missing, refused, notWeb}) ASSERT_TRUE(Finish(r));
    EXPECT_EQ(ok->GetResult(), IHttpRequest::Success);
    EXPECT_EQ(std::string(ok->Data().begin(), ok->Data().end()), "hello body");
    EXPECT_FLOAT_EQ(ok->Progress(), 1);
    EXPECT_EQ(ok->ResponseCode(), 200);
    EXPECT_EQ(missing->GetResult(), IHttpRequest::ProtocolError);
    EXPECT_EQ(missing->Error(), "HTTP 404");
    EXPECT_EQ(refused->GetResult(), IHttpRequest::ConnectionError);
    EXPECT_FALSE(refused->Error().empty());
    EXPECT_EQ(notWeb->GetResult(), IHttpRequest::ConnectionError);
}

TEST(CurlHttp, ADownloadToAFileReplacesTheTargetOnlyWhenComplete) {
    TempDir dir;
    TestServer server(std::string(100000, 'n'));
    CurlHttp http;
    fs::path target = dir / "5_Pack.mcpack";
    for (const char* path : {"/drop", "/missing"}) {
        WriteFile(target, "previous copy");
        auto r = http.GetToFile(server.Url(path), target.string());
        ASSERT_TRUE(Finish(r));
        EXPECT_NE(r->GetResult(), IHttpRequest::Success) << path;
        EXPECT_EQ(ReadFile(target), "previous copy") << path;
    }
    auto r = http.GetToFile(server.Url("/ok"), target.string());
    ASSERT_TRUE(Finish(r));
    EXPECT_EQ(r->GetResult(), IHttpRequest::Success);
    EXPECT_EQ(ReadFile(target), std::string(100000, 'n'));
    EXPECT_TRUE(r->Data().empty());
    // Nothing but the target is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(CurlHttp, LocalFilesAreServedAndAbortedRequestsEnd) {
    TempDir dir;
    WriteFile(dir / "packaged dir/7_A b.mcpack", "packaged");
    CurlHttp http;
    auto read = http.Get(Platform::FileUrlFromPath((dir / "packaged dir/7_A b.mcpack").string()));
    auto copy =
        http.GetToFile(Platform::FileUrlFromPath((dir / "packaged dir/7_A b.mcpack").string()),
                       (dir / "copy.mcpack").string());
    auto missing = http.GetToFile(Platform::FileUrlFromPath((dir / "nothing").string()),
                                  (dir / "never.mcpack").string());
    for (auto& r : {read, copy, missing}) ASSERT_TRUE(Finish(r));
    EXPECT_EQ(std::string(read->Data().begin(), read->Data().end()), "packaged");
    EXPECT_EQ(ReadFile(dir / "copy.mcpack"), "packaged");
    EXPECT_EQ(missing->GetResult(), IHttpRequest::ConnectionError);
    EXPECT_FALSE(fs::exists(dir / "never.mcpack"));

    TestServer server(std::string(1000, 's'));
    auto slow = http.Get(server.Url("/slow"));
    slow->Abort();
    ASSERT_TRUE(Finish(slow));
    EXPECT_EQ(slow->GetResult(), IHttpRequest::ConnectionError);
}
