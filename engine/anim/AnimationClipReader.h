#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine {

// A clip file that cannot be used: the message names the file and the place
// in it ("assets/clips/Pop.json: tracks[1].keys[0].value: ...").
class AnimationClipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads clips from their JSON form (see docs/animation-clips.md). Tracks
// must name registered properties (AnimatedProperties; the built-in ones are
// registered first) and carry values of the property's shape.
class AnimationClipReader {
  public:
    // `source` names the text in messages; `defaultName` is the clip's name
    // when the text gives none.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, std::string_view source,
                                                std::string defaultName);
    // The clip's name defaults to the file name without its extension.
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& path);
};

}  // namespace engine
