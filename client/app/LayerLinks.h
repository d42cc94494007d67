#pragma once

namespace vorn {

// The client's folders include only the ones below them; where a lower layer
// needs something of a higher one (the logger's upload, the asset cache's
// server address, the static data's start, the toolbox's root screens) it
// takes a link, and this connects them all. Main calls it at creation and
// ResetClient after every reset, so tests run with the app's own wiring.
void LinkLayers();

}  // namespace vorn
