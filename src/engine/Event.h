#pragma once
// Callback and Event.
//
// Event<Args...> is an ordered list of listeners. Contract:
// - Listeners added or removed during Invoke are safe: a listener removed during an invoke is not
//   called afterwards in that invoke; one added during an invoke first runs at the next invoke.
// - An exception escaping one listener is logged at the exception level; the others still run.
// - Listeners given as (object, member function) can be removed by the same pair, like delegates.
// Main thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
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
template <class T, class F>
DelegateKey MakeKey(const T* object, F method) {
    static_assert(sizeof(F) <= 2 * sizeof(void*));
    DelegateKey key;
    key.object = object;
    std::memcpy(key.method.data(), &method, sizeof(F));
    return key;
}
void LogListenerException(std::exception_ptr e);
}  // namespace Detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        return Add(std::move(listener), Detail::DelegateKey{});
    }
    template <class T>
    ListenerId AddListener(T* object, void (T::*method)(Args...)) {
        return Add([object, method](Args... a) { (object->*method)(a...); },
                   Detail::MakeKey(object, method));
    }
    void RemoveListener(ListenerId id) {
        RemoveIf([id](const Entry& e) { return e.id == id; }, true);
    }
    // Removes one registration of (object, method), the latest one.
    template <class T>
    void RemoveListener(T* object, void (T::*method)(Args...)) {
        auto key = Detail::MakeKey(object, method);
        RemoveIf([&key](const Entry& e) { return e.key == key; }, true);
    }
    void RemoveAllListeners() {
        RemoveIf([](const Entry&) { return true; }, false);
    }
    size_t ListenerCount() const {
        return std::count_if(entries.begin(), entries.end(),
                             [](const Entry& e) { return !e.removed; });
    }

    void Invoke(Args... args) {
        // Snapshot by count: entries appended during the invoke are skipped until the next one.
        ++invokeDepth;
        size_t count = entries.size();
        for (size_t i = 0; i < count && i < entries.size(); ++i) {
            if (entries[i].removed) continue;
            auto listener = entries[i].listener;  // keep alive if removed while running
            try {
                (*listener)(args...);
            } catch (...) {
                Detail::LogListenerException(std::current_exception());
            }
        }
        if (--invokeDepth == 0) Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Detail::DelegateKey key;
        std::shared_ptr<Listener> listener;
        bool removed = false;
    };

    ListenerId Add(Listener listener, Detail::DelegateKey key) {
        ListenerId id = ++lastId;
        entries.push_back({id, key, std::make_shared<Listener>(std::move(listener)), false});
        return id;
    }
    template <class Pred>
    void RemoveIf(Pred pred, bool onlyLast) {
        for (size_t i = entries.size(); i-- > 0;) {
            if (!entries[i].removed && pred(entries[i])) {
                entries[i].removed = true;
                if (onlyLast) break;
            }
        }
        if (invokeDepth == 0) Compact();
    }
    void Compact() {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.removed; }),
                      entries.end());
    }

    std::vector<Entry> entries;
    ListenerId lastId = 0;
    int invokeDepth = 0;
};

}  // namespace Engine
