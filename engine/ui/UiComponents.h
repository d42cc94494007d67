#pragma once

namespace engine {

// Registers the UI components (and the methods scenes may bind on them)
// with ComponentRegistry. The registry calls it on first use.
void RegisterUiComponents();

}  // namespace engine
