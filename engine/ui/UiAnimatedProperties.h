#pragma once

namespace engine {

// Registers the animatable properties of the UI components (canvas group
// opacity, image and text colour, image sprite, ...) with AnimatedProperties.
void RegisterUiAnimatedProperties();

}  // namespace engine
