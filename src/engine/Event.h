#pragma once
// Callback and Event.
//
// Event<Args...> is an ordered list of listeners. Contract:
// - Listeners added or removed during Invoke are safe: a listener removed during an invoke is not
//   called afterwards in that invoke; one added during an invoke first runs at the next invoke.
// - An exception escaping one listener is logged at the exception level; the others still run.
// - Listeners given as (object, member function) can be removed by the same pair, like delegates.
// - AddListener returns a Connection that removes that one listener again. A ScopedConnection,
//   or a Connections bag, removes it when it goes (EnTT's scoped_connection); disconnecting after
//   the event itself went is a no-op.
// Main thread only.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace Engine {

template <class... Args>
using Callback = std::function<void(Args...)>;

using ListenerId = uint64_t;

namespace Detail {
// Identity of an (object, member function) listener, comparable byte-wise.
struct DelegateKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const DelegateKey&) const = default;
};
struct DelegateKeyHash {
    size_t operator()(const DelegateKey& k) const {
        size_t h = std::hash<const void*>()(k.object);
        for (unsigned char b : k.method) h = h * 131 + b;
        return h;
    }
};
template <class T, class F>
DelegateKey MakeKey(const T* object, F method) {
    static_assert(sizeof(F) <= 2 * sizeof(void*));
    DelegateKey key;
    key.object = object;
    std::memcpy(key.method.data(), &method, sizeof(F));
    return key;
}
void LogListenerException(std::exception_ptr e);
inline std::atomic<long> liveListeners{0};
// What a Connection reaches its event through; lives as long as the event.
struct EventLink {
    void* event;
    void (*remove)(void* event, uint64_t id);
};
}  // namespace Detail

// Listeners alive in the whole process: a soak run watches it to catch listeners never removed.
inline long LiveListenerCount() {
    return Detail::liveListeners.load(std::memory_order_relaxed);
}

// A handle to one listener of one event. Copyable, not owning: the listener stays until
// Disconnect() (or removal by the event). Converts to the listener's id.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<Detail::EventLink> link, ListenerId id)
        : link(std::move(link)), id(id) {}
    void Disconnect() {
        if (auto l = link.lock()) l->remove(l->event, id);
        link.reset();
    }
    // False once disconnected through this handle or once the event is gone.
    bool Connected() const { return !link.expired(); }
    ListenerId Id() const { return id; }
    operator ListenerId() const { return id; }

private:
    std::weak_ptr<Detail::EventLink> link;
    ListenerId id = 0;
};

// Owns a connection: the listener is removed when this goes. Move-only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : connection(std::exchange(o.connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            connection.Disconnect();
            connection = std::exchange(o.connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection.Disconnect(); }
    // Keeps the listener for good: this no longer removes it.
    Connection Release() { return std::exchange(connection, {}); }
    bool Connected() const { return connection.Connected(); }

private:
    Connection connection;
};

// The connections of one owner (a screen while it is shown): Clear() removes every listener.
class Connections {
public:
    Connections& operator+=(Connection c) {
        items.emplace_back(std::move(c));
        return *this;
    }
    void Clear() {
        // Moved out first: a listener removed here may run code that adds to this bag again.
        auto gone = std::move(items);
        items.clear();
    }
    // Keeps every listener for good and empties the bag.
    void Release() {
        for (ScopedConnection& c : items) c.Release();
        items.clear();
    }
    size_t Size() const { return items.size(); }
    bool Empty() const { return items.empty(); }

private:
    std::vector<ScopedConnection> items;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Connections point at this event: it stays where it was made.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection AddListener(Listener listener) {
        return Connect(Add(std::move(listener), Detail::DelegateKey{}));
    }
    template <class T>
    Connection AddListener(T* object, void (T::*method)(Args...)) {
        return Connect(Add([object, method](Args... a) { (object->*method)(a...); },
                           Detail::MakeKey(object, method)));
    }
    // Removal only marks the entry; the list is compacted once half of it is marked, so a
    // long run of removals (a screen of thousands of labels hiding) stays linear overall.
    void RemoveListener(ListenerId id) {
        if (Entry* e = Live(id)) Mark(*e);
    }
    // Removes one registration of (object, method), the latest one.
    template <class T>
    void RemoveListener(T* object, void (T::*method)(Args...)) {
        auto it = byKey.find(Detail::MakeKey(object, method));
        if (it == byKey.end()) return;
        auto& ids = it->second;
        while (!ids.empty()) {
            Entry* e = Live(ids.back());
            ids.pop_back();
            if (e) {
                Mark(*e);
                break;
            }
        }
        if (ids.empty()) byKey.erase(it);
    }
    void RemoveAllListeners() {
        for (Entry& e : entries)
            if (!e.removed) {
                e.removed = true;
                e.listener.reset();
                ++removedCount;
            }
        byKey.clear();
        if (invokeDepth == 0) Compact();
    }
    size_t ListenerCount() const { return entries.size() - removedCount; }

    void Invoke(Args... args) {
        // Snapshot by count: entries appended during the invoke are skipped until the next one.
        ++invokeDepth;
        size_t count = entries.size();
        for (size_t i = 0; i < count && i < entries.size(); ++i) {
            if (entries[i].removed) continue;
            auto listener = entries[i].listener;  // keep alive if removed while running
            try {
                listener->call(args...);
            } catch (...) {
                Detail::LogListenerException(std::current_exception());
            }
        }
        if (--invokeDepth == 0 && removedCount * 2 > entries.size()) Compact();
    }

private:
    struct Counted {
        explicit Counted(Listener f) : call(std::move(f)) {
            Detail::liveListeners.fetch_add(1, std::memory_order_relaxed);
        }
        ~Counted() { Detail::liveListeners.fetch_sub(1, std::memory_order_relaxed); }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        Listener call;
    };
    struct Entry {
        ListenerId id;
        Detail::DelegateKey key;
        std::shared_ptr<Counted> listener;
        bool removed = false;
    };

    Connection Connect(ListenerId id) {
        if (!link)
            link = std::make_shared<Detail::EventLink>(Detail::EventLink{
                this, [](void* e, uint64_t id) { static_cast<Event*>(e)->RemoveListener(id); }});
        return Connection(link, id);
    }
    ListenerId Add(Listener listener, Detail::DelegateKey key) {
        ListenerId id = ++lastId;
        entries.push_back({id, key, std::make_shared<Counted>(std::move(listener)), false});
        if (key.object) byKey[key].push_back(id);
        return id;
    }
    // Ids grow with each add and entries keep add order: a binary search finds one.
    Entry* Live(ListenerId id) {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, ListenerId want) { return e.id < want; });
        return it != entries.end() && it->id == id && !it->removed ? &*it : nullptr;
    }
    void Mark(Entry& e) {
        e.removed = true;
        e.listener.reset();  // an invoke running it holds its own reference
        ++removedCount;
        if (invokeDepth == 0 && removedCount * 2 > entries.size()) Compact();
    }
    void Compact() {
        if (removedCount == 0) return;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.removed; }),
                      entries.end());
        removedCount = 0;
    }

    std::vector<Entry> entries;
    // Ids of each (object, method) listener, latest last; may hold ids removed by id.
    std::unordered_map<Detail::DelegateKey, std::vector<ListenerId>, Detail::DelegateKeyHash> byKey;
    size_t removedCount = 0;
    ListenerId lastId = 0;
    int invokeDepth = 0;
    std::shared_ptr<Detail::EventLink> link;  // made by the first AddListener
};

}  // namespace Engine
