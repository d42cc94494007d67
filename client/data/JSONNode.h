#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "client/data/JSONBlockPool.h"
#include "client/data/JSONText.h"

namespace vorn {

// The shared node behind JSON handles. Conversions look at the kind first
// and read only the fields of that kind: the number is one union, and the
// string of an SRT read inside a document is decoded when first asked for.
// Nodes are many in a document, so every byte here counts.
struct JSONNode {
    // Not owned: a parent that is destroyed simply stops being reachable.
    std::weak_ptr<JSONNode> parent;
    JSONTYPE type = JSONTYPE::NULL_;
    bool boo = false;
    // Built from a float: its own text keeps the float's 7 digits.
    bool single = false;
    // str is not decoded yet: read it through String().
    mutable bool strPending = false;
    // The number of a LONG / DOUBLE node; conversions read the member of the
    // node's kind only, so every other kind converts to 0.
    union {
        std::int64_t numL = 0;
        double numD;
    };
    // The value of an SRT node, made when first needed (most strings of a
    // document that was read are never asked for).
    mutable std::unique_ptr<std::string> str;
    std::shared_ptr<JSONList> list;
    std::shared_ptr<JSONMap> dict;
    // Rarely set (document roots), so kept out of line.
    std::unique_ptr<JSON::AfterUpdate> afterUpdate;
    JSONText jsonStr;

    // User-provided, so that a new node is not zero-filled as a whole
    // before its members are set.
    JSONNode() noexcept {}
    JSONNode(const JSONNode&) = delete;
    JSONNode& operator=(const JSONNode&) = delete;
    // Takes the subtree apart iteratively, so that a very deep tree cannot
    // overflow the stack on destruction.
    ~JSONNode();

    bool IsContainer() const { return list || dict; }

    // Kind and value of other, containers shared.
    void CopyValue(const JSONNode& other) {
        type = other.type;
        boo = other.boo;
        single = other.single;
        if (type == JSONTYPE::DOUBLE) {
            numD = other.numD;
        } else {
            numL = other.numL;
        }
        SetString(other.type == JSONTYPE::SRT ? other.String() : std::string());
        list = other.list;
        dict = other.dict;
    }

    // The value of an SRT node. Strings inside a document that was read are
    // decoded from their compact text only when first asked for.
    const std::string& String() const {
        if (strPending) DecodeString();
        return str ? *str : Empty();
    }
    void SetString(std::string s) {
        if (str) {
            *str = std::move(s);
        } else if (!s.empty()) {
            str = std::make_unique<std::string>(std::move(s));
        }
        strPending = false;
    }

    // Nodes and containers come from the node pool, or from the arena of
    // the document being read.
    static std::shared_ptr<JSONNode> New(JSONArena* arena = nullptr) {
        return std::allocate_shared<JSONNode>(JSONPoolAllocator<JSONNode>(arena));
    }
    template <class... Args>
    static std::shared_ptr<JSONList> NewList(JSONArena* arena, Args&&... args) {
        return std::allocate_shared<JSONList>(JSONPoolAllocator<JSONList>(arena),
                                              std::forward<Args>(args)...);
    }
    static std::shared_ptr<JSONMap> NewMap(JSONArena* arena = nullptr) {
        return std::allocate_shared<JSONMap>(JSONPoolAllocator<JSONMap>(arena),
                                             JSONMap::allocator_type(arena));
    }

  private:
    void DecodeString() const;
    static const std::string& Empty();
};

}  // namespace vorn
