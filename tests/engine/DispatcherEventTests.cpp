#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/Event.h"

using namespace EngineTest;
using Engine::Routine;

namespace {

class DispatcherTest : public EngineFixture {};

TEST_F(DispatcherTest, ItemsFromSeveralThreadsRunOnceOnTheMainThreadInTheNextFrame) {
    runtime->Start();
    const int threads = 8, perThread = 500;
    std::vector<int> seen(threads * perThread, 0);
    std::atomic<int> offMain{0};
    auto mainId = std::this_thread::get_id();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                runtime->Dispatcher().Enqueue([&, k = t * perThread + i] {
                    ++seen[k];
                    if (std::this_thread::get_id() != mainId) ++offMain;
                });
        });
    for (auto& w : workers) w.join();
    Frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), threads * perThread);
    EXPECT_EQ(offMain.load(), 0);
    Frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), threads * perThread) << "each runs once";
}

TEST_F(DispatcherTest, QueuedWhileDrainingWaitsAndRoutineFirstStepRunsAtOnce) {
    runtime->Start();
    std::vector<std::string> order;
    struct Framer : Engine::Component {
        std::vector<std::string>* order;
        void OnFrame() override { order->push_back("frame"); }
    };
    scene.CreateObject("F")->AddComponent<Framer>()->order = &order;
    auto& d = runtime->Dispatcher();
    d.Enqueue([&] {
        order.push_back("a");
        d.Enqueue([&] { order.push_back("late"); });
        throw std::runtime_error("action failed");
    });
    d.Enqueue([](std::vector<std::string>& o) -> Routine {
        o.push_back("routine");
        co_await Engine::EndOfFrame();
        o.push_back("routine end");
    }(order));
    LogCapture log;
    Frames(2);
    EXPECT_EQ(order,
              (std::vector<std::string>{"a", "routine", "frame", "routine end", "late", "frame"}))
        << "drained before OnFrame; the action queued while draining waits a frame";
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 1);
}

struct Listener {
    std::vector<int>* calls;
    int id;
    void OnEvent(int v) { calls->push_back(id * 100 + v); }
};

TEST(EventTest, AddAndRemoveDuringInvokeAndThrowingListener) {
    Engine::Event<int> ev;
    std::vector<int> calls;
    Listener a{&calls, 1}, b{&calls, 2};
    Engine::ListenerId third = 0;
    ev.AddListener(&a, &Listener::OnEvent);
    ev.AddListener([&](int) {
        ev.RemoveListener(third);  // removed: not called in this invoke
        ev.AddListener([&](int v) { calls.push_back(900 + v); });  // added: next invoke
        throw std::logic_error("listener failed");
    });
    third = ev.AddListener(&b, &Listener::OnEvent);
    LogCapture log;
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{101}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 1);
    calls.clear();
    ev.RemoveListener(&a, &Listener::OnEvent);
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{902}));
    ev.RemoveAllListeners();
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(EventTest, RemoveAllDuringInvokeStopsTheRest) {
    Engine::Event<> ev;
    int called = 0;
    ev.AddListener([&] {
        ev.RemoveAllListeners();
        ++called;
    });
    ev.AddListener([&] { ++called; });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(called, 1);
}

// Removals only mark entries and compact later: ids and (object, method) pairs must still find
// their own entry after any number of compactions, whatever the order of removal.
TEST(EventTest, ManyRemovalsInAnyOrderKeepTheRest) {
    Engine::Event<int> ev;
    std::vector<int> calls;
    std::vector<Listener> objects;
    objects.reserve(100);
    std::vector<Engine::ListenerId> ids;
    for (int i = 0; i < 100; ++i) {
        objects.push_back({&calls, i});
        if (i % 2)
            ids.push_back(ev.AddListener(&objects.back(), &Listener::OnEvent));
        else
            ids.push_back(ev.AddListener([&calls, i](int) { calls.push_back(i); }));
    }
    for (int i = 0; i < 100; ++i) {
        if (i % 5 == 4) continue;  // every fifth stays
        if (i % 2)
            ev.RemoveListener(&objects[i], &Listener::OnEvent);
        else
            ev.RemoveListener(ids[i]);
    }
    ev.RemoveListener(ids[4]);  // removing twice is a no-op
    ev.RemoveListener(ids[4]);
    EXPECT_EQ(ev.ListenerCount(), 19u);
    ev.Invoke(0);
    std::vector<int> expected;
    for (int i = 9; i < 100; i += 5) expected.push_back(i % 2 ? 100 * i : i);
    EXPECT_EQ(calls, expected);
}

TEST(EventTest, ConnectionsRemoveTheirOwnListenersOnly) {
    Engine::Event<int> ev;
    std::vector<int> calls;
    ev.AddListener([&](int v) { calls.push_back(v); });  // someone else's, kept throughout
    Engine::Connection one = ev.AddListener([&](int v) { calls.push_back(10 + v); });
    {
        Engine::ScopedConnection scoped = ev.AddListener([&](int v) { calls.push_back(20 + v); });
        ev.Invoke(1);
    }
    one.Disconnect();
    one.Disconnect();  // twice is harmless
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 11, 21, 2}));
    EXPECT_EQ(ev.ListenerCount(), 1u);

    Engine::Connections bag;
    bag += ev.AddListener([&](int v) { calls.push_back(30 + v); });
    Engine::ScopedConnection kept = ev.AddListener([&](int v) { calls.push_back(40 + v); });
    Engine::Connection released = kept.Release();
    bag.Clear();
    calls.clear();
    ev.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{3, 43})) << "released: stays after its handle went";
    EXPECT_TRUE(released.Connected());
}

TEST(EventTest, ABagClearedDuringAnInvokeStopsItsListenersAtOnce) {
    // A click that hides the screen clears the screen's bag while the click event runs.
    Engine::Event<> click;
    Engine::Connections bag;
    std::vector<std::string> calls;
    bag += click.AddListener([&] {
        calls.push_back("hide");
        bag.Clear();
        bag += click.AddListener([&] { calls.push_back("shown again"); });
    });
    bag += click.AddListener([&] { calls.push_back("second"); });
    click.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
    click.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "shown again"}));
    EXPECT_EQ(bag.Size(), 1u);
}

TEST(EventTest, ConnectionsOutliveTheirEvent) {
    Engine::Connections bag;
    Engine::Connection handle;
    {
        Engine::Event<> ev;
        handle = ev.AddListener([] {});
        bag += handle;
        EXPECT_TRUE(handle.Connected());
    }
    EXPECT_FALSE(handle.Connected());
    handle.Disconnect();
    bag.Clear();  // the event is gone: nothing to remove, nothing touched
    EXPECT_TRUE(bag.Empty());
}

}  // namespace
