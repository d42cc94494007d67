#include "client/data/JSONNode.h"

#include <vector>

#include "client/data/JSONReader.h"

namespace vorn {

namespace {

constexpr int kRecursionLimit = 64;

// Moves out of n's containers (when n is their only owner) every child that
// is a container itself and has no other owner, so that destroying n only
// destroys leaves directly.
void TakeDeepChildren(JSONNode& n, std::vector<std::shared_ptr<JSONNode>>& pending) {
    auto take = [&pending](JSON& child) {
        const auto& node = child.node();
        if (node && node.use_count() == 1 && node->IsContainer()) {
            pending.push_back(node);
            child = nullptr;
        }
    };
    if (n.list && n.list.use_count() == 1) {
        for (JSON& child : *n.list) take(child);
    }
    if (n.dict && n.dict.use_count() == 1) {
        for (std::size_t i = 0; i < n.dict->size(); ++i) take(n.dict->value_at(i));
    }
}

}  // namespace

JSONNode::~JSONNode() {
    if (!IsContainer()) return;
    // Ordinary trees are destroyed by plain recursion; past a modest depth
    // the rest of the subtree is taken apart with an explicit work list.
    static thread_local int depth = 0;
    if (depth < kRecursionLimit) {
        ++depth;
        list.reset();
        dict.reset();
        --depth;
        return;
    }
    std::vector<std::shared_ptr<JSONNode>> pending;
    TakeDeepChildren(*this, pending);
    while (!pending.empty()) {
        std::shared_ptr<JSONNode> n = std::move(pending.back());
        pending.pop_back();
        TakeDeepChildren(*n, pending);
    }
}

void JSONNode::DecodeString() const {
    str = std::make_unique<std::string>(JSONReader::DecodeString(jsonStr.View()));
    strPending = false;
}

const std::string& JSONNode::Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace vorn
