// A second start with files hands them to the running window and ends; the window hears only
// whole absolute paths from its own user, and takes over a socket a dead window left.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "common/TestSupport.h"
#include "platform/desktop/InstanceChannel.h"

using namespace TestSupport;
using Platform::Desktop::InstanceChannel;
namespace fs = std::filesystem;

namespace {
struct Heard {
    std::mutex mutex;
    std::vector<std::vector<std::string>> messages;
    size_t Count() {
        std::lock_guard lock(mutex);
        return messages.size();
    }
};
}  // namespace

TEST(InstanceChannel, ASecondStartHandsItsFilesToTheRunningWindowAndEnds) {
    TempDir dir;
    EnvOverride env;
    env.Set("XDG_RUNTIME_DIR", dir.str());
    // A socket a killed window left: nothing answers, so the new window takes it over.
    {
        int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, InstanceChannel::SocketPath().c_str());
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(stale);
    }
    Heard heard;
    auto channel = std::make_unique<InstanceChannel>([&](std::vector<std::string> files) {
        std::lock_guard lock(heard.mutex);
        heard.messages.push_back(std::move(files));
    });
    ASSERT_TRUE(channel->Listening());

    // The program itself, started as the file manager starts it, with a URI and a relative path.
    WriteFile(dir / "My Pack.mcpack", "x");
    std::string command = "cd '" + dir.str() + "' && XDG_RUNTIME_DIR='" + dir.str() + "' HOME='" +
                          dir.str() + "' timeout 20 " + VANTOR_EXE +
                          " 'file://" + (dir / "My%20Pack.mcpack").string() + "' World.mcworld";
    int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    ASSERT_TRUE(WaitUntil([&] { return heard.Count() == 1; }));
    EXPECT_EQ(heard.messages[0], (std::vector<std::string>{(dir / "My Pack.mcpack").string(),
                                                            (dir / "World.mcworld").string()}));

    // A raw peer sending a relative path and a cut one: only the whole absolute path counts.
    int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, InstanceChannel::SocketPath().c_str());
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::string message = std::string("relative.mcpack") + '\0' + "/abs/a.mcpack" + '\0' + "/cut";
    ASSERT_EQ(::send(peer, message.data(), message.size(), 0), ssize_t(message.size()));
    ::shutdown(peer, SHUT_WR);
    char ack = 0;
    EXPECT_EQ(::recv(peer, &ack, 1, 0), 1);
    ::close(peer);
    ASSERT_TRUE(WaitUntil([&] { return heard.Count() == 2; }));
    EXPECT_EQ(heard.messages[1], std::vector<std::string>{"/abs/a.mcpack"});

    // While a window listens, another cannot take its socket; once it is gone, no one answers.
    InstanceChannel second([](std::vector<std::string>) {});
    EXPECT_FALSE(second.Listening());
    channel.reset();
    EXPECT_FALSE(InstanceChannel::HandOver({"/abs/b.mcpack"}, nullptr));
}
