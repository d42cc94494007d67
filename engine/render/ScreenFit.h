#pragma once

namespace engine {

// Makes the root canvases the screen: every scene root carrying a canvas
// gets a rectangle the design width wide (720 layout units) and as tall as
// the screen's proportions make it, scaled to the screen's pixels, its
// lower-left corner at the world origin. Layout units are then world
// distances divided by the scale.
class ScreenFit {
  public:
    static constexpr float kDesignWidth = 720.f;

    // Pixels per layout unit for a screen `pixelWidth` wide.
    static float GetScale(int pixelWidth, float designWidth = kDesignWidth);
    // Applies to every root canvas of every loaded scene; roots already
    // fitted are left alone. Nothing for an empty screen.
    static void Apply(int pixelWidth, int pixelHeight, float designWidth = kDesignWidth);
};

}  // namespace engine
