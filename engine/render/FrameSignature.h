#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Everything a drawn frame depended on, as a list of numbers: two frames
// with equal signatures look the same, so the second need not be drawn.
class FrameSignature {
  public:
    void Add(std::uint64_t value) { values_.push_back(value); }
    void Add(float value);
    void Add(bool value) { values_.push_back(value ? 1u : 0u); }
    void Clear() { values_.clear(); }
    std::size_t GetSize() const { return values_.size(); }

    friend bool operator==(const FrameSignature&, const FrameSignature&) = default;

  private:
    std::vector<std::uint64_t> values_;
};

}  // namespace engine
