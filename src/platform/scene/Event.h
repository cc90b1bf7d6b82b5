#pragma once
// Subscriber lists ("notifications"). Subscribing returns an id for unsubscribing; a subscriber bound to an
// object is dropped once that object is destroyed, so a destroyed listener is never called.
#include <functional>
#include <map>
#include <utility>

#include "platform/object/Object.h"

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Subscribe(Handler h) { return Add(std::move(h), Ref<Object>(), false); }
  // Called only while `owner` exists.
  int Subscribe(Object* owner, Handler h) { return Add(std::move(h), Ref<Object>(owner), true); }
  void Unsubscribe(int id) { handlers_.erase(id); }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }

  // Calls every subscriber in subscription order; subscribing or unsubscribing from inside is safe.
  void Invoke(Args... args) {
    auto copy = handlers_;
    for (auto& [id, entry] : copy) {
      if (!handlers_.count(id)) continue;
      if (entry.bound && !entry.owner) {
        handlers_.erase(id);
        continue;
      }
      entry.handler(args...);
    }
  }

 private:
  struct Entry {
    Handler handler;
    Ref<Object> owner;
    bool bound;
  };
  int Add(Handler h, Ref<Object> owner, bool bound) {
    int id = nextId_++;
    handlers_[id] = Entry{std::move(h), owner, bound};
    return id;
  }
  std::map<int, Entry> handlers_;
  int nextId_ = 1;
};
