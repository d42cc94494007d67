/*
 * Runs stored steps in order and puts off erasing them: removal only marks an entry, and Prune()
 * erases marked entries at once when the list is idle, else after the run. Positions therefore
 * hold while steps add or remove entries.
 */
#include "engine/loop/HookList.h"

#include <algorithm>
#include <string>

#include "engine/platform/Guard.h"

namespace engine {

void HookList::Add(std::uint64_t id, Step step, bool keepOnThrow) {
    auto entry = std::make_unique<Entry>();
    entry->id = id;
    entry->step = std::move(step);
    entry->keepOnThrow = keepOnThrow;
    entries_.push_back(std::move(entry));
}

bool HookList::Remove(std::uint64_t id) {
    for (auto& e : entries_) {
        if (e->id == id && !e->removed) {
            e->removed = true;
            if (!running_) Prune();
            return true;
        }
    }
    return false;
}

bool HookList::Contains(std::uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const auto& e) { return e->id == id && !e->removed; });
}

void HookList::Run(std::string_view name) {
    running_ = true;
    // Fixed before the loop, so entries appended by a step lie past the end of this run.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed) continue;
        bool keep = false;
        if (!Guarded([name] { return "Exception in frame hook (" + std::string(name) + ")"; },
                     [&] { keep = e->step(); })) {
            keep = e->keepOnThrow;
        }
        // The mark is only ever set here, never cleared, so a step that removed itself and then
        // returns true still leaves.
        if (!keep) e->removed = true;
    }
    running_ = false;
    Prune();
}

std::size_t HookList::GetCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; }));
}

void HookList::Clear() {
    for (auto& e : entries_) e->removed = true;
    if (!running_) Prune();
}

void HookList::Prune() {
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

}  // namespace engine
