#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// An ordered list of per-frame functions, safe against what they do to it:
// an entry added while the list runs waits for the next run, and an entry
// removed while it runs (itself included) is not called again.
class HookList {
  public:
    // Returns true to stay for the next run, false to leave the list.
    using Step = std::function<bool()>;

    // `keepOnThrow`: an entry that throws stays (logged) instead of leaving.
    void Add(std::uint64_t id, Step step, bool keepOnThrow);
    bool Remove(std::uint64_t id);
    bool Contains(std::uint64_t id) const;
    // `name` labels exceptions in the log.
    void Run(std::string_view name);
    std::size_t GetCount() const;
    void Clear();

  private:
    struct Entry {
        std::uint64_t id = 0;
        Step step;
        bool keepOnThrow = false;
        bool removed = false;
    };
    void Prune();

    // Pointers stay put while the vector grows during a run.
    std::vector<std::unique_ptr<Entry>> entries_;
    bool running_ = false;
};

}  // namespace engine
