// JSON text from outside (server answers, stored documents): reading,
// writing and mutating must never crash, and the compact text must read back.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/data/JSON.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JSON node = JSON::Parse(text);
    JSON tree = JSON::Deserialize(text);
    if (tree.IsNullRef()) return 0;
    // What we write we must be able to read again, to the same text.
    JSON again = JSON::Parse(tree.UpdateJson());
    if (again.UpdateJson() != tree.ToString()) std::abort();
    if (node.IsMap()) node.Set("fuzz", node.Clone());
    if (node.IsList() && node.Count() > 0) node.Set(0, node);
    (void)node.UpdateJson();
    return 0;
}
