/*
 * Covers how changes to a JSON tree spread. A JSON object is a handle to a shared node, so even
 * const handles can change it, and each node keeps its own text, a link to its parent and an
 * optional callback. A write through Set or Add rebuilds the texts from the changed node up to the
 * root and then runs the callbacks on that path, root first. Edits made directly in a container do
 * none of this until UpdateJson is called. The tests also settle which operations copy a node,
 * share its value or store the node itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/JSON.h"

using namespace vorn;

namespace {

TEST(JSONMutation, ChangeDeepInsideRefreshesEveryTextAndCallsTheRootOnce) {
    int calls = 0;
    std::string seen;
    // Declared before it is assigned so that the callback can capture it by reference; by the time
    // a change fires the callback, it holds the parsed document.
    JSON doc;
    doc = JSON::Parse(R"({"user": {"scores": {"math": 1}}, "other": [true]})", [&] {
        ++calls;
        seen = doc.ToString();
    });
    doc["user"]["scores"].Set("math", 2);
    // One change counts once however deep it lies, and the count also shows that parsing itself
    // does not run the callback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(doc.ToString(), R"({"user":{"scores":{"math":2}},"other":[true]})");
    EXPECT_EQ(seen, doc.ToString());  // the callback saw the fresh text
    EXPECT_EQ(doc["user"].ToString(), R"({"scores":{"math":2}})");

    doc["other"].Add(JSON("x"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(doc.ToString(), R"({"user":{"scores":{"math":2}},"other":[true,"x"]})");
}

TEST(JSONMutation, CallbacksRunFromTheRootDownAfterEveryTextIsFresh) {
    const JSON doc = JSON::Parse(R"({"a":{"b":{"c":1}}})");
    const JSON a = doc["a"];
    const JSON b = a["b"];
    std::vector<std::string> order;
    doc.SetAfterUpdate([&] { order.push_back("root " + doc.ToString()); });
    a.SetAfterUpdate([&] { order.push_back("a " + doc.ToString()); });
    b.SetAfterUpdate([&] { order.push_back("b " + doc.ToString()); });
    b.Set("c", 2);
    const std::string fresh = R"({"a":{"b":{"c":2}}})";
    // Each callback records the text of the whole document. All three see c as 2, so no callback
    // ran before the texts were rebuilt.
    EXPECT_EQ(order, (std::vector<std::string>{"root " + fresh, "a " + fresh, "b " + fresh}));

    // UpdateJson on a node in the middle calls only that node and those above.
    order.clear();
    EXPECT_EQ(a.UpdateJson(), R"({"b":{"c":2}})");
    EXPECT_EQ(order, (std::vector<std::string>{"root " + fresh, "a " + fresh}));
}

TEST(JSONMutation, WritesStoreACopyAndAddStoresTheNodeItself) {
    const JSON root = JSON::Dict();
    const JSON child = JSON::Rec({{"v", 1}});
    root.Set("c", child);
    // The map holds its own copy, so this later change to the original does not show there: v
    // stays 1.
    child.Set("v", 2);
    EXPECT_EQ(root.ToString(), R"({"c":{"v":1}})");
    EXPECT_NE(root["c"].node(), child.node());
    EXPECT_EQ(root["c"].parent().node(), root.node());

    const JSON list = JSON::List();
    const JSON item = JSON::Rec({{"v", 1}});
    list.Add(item);
    EXPECT_EQ(list[0].node(), item.node());
    EXPECT_TRUE(item.parent().IsNullRef());  // parent left as it was
    item.Set("v", 2);
    // The item's change does not reach the list it was added to...
    EXPECT_EQ(list.ToString(), R"([{"v":1}])");
    // ...until the list's owner refreshes it.
    EXPECT_EQ(list.UpdateJson(), R"([{"v":2}])");

    // One node in two containers.
    const JSON other = JSON::List();
    other.Add(item);
    item.Set("v", 3);
    // Refreshing a list collects the current texts of its elements, so both lists pick up the
    // change to the shared item, each when it is asked.
    EXPECT_EQ(list.UpdateJson(), R"([{"v":3}])");
    EXPECT_EQ(other.UpdateJson(), R"([{"v":3}])");
}

TEST(JSONMutation, WriteByKeyReplacesInPlaceOrAppends) {
    const JSON doc = JSON::Parse(R"({"a":1,"b":2})");
    doc.Set("a", "x");
    // A null pointer and a null node are stored alike, as a null child under the key; neither
    // removes the key or skips the write.
    doc.Set("c", nullptr);
    doc.Set("d", JSON());
    EXPECT_EQ(doc.ToString(), R"({"a":"x","b":2,"c":null,"d":null})");
    EXPECT_EQ(doc["c"].type(), JSONTYPE::NULL_);
    // The copy is made through the text: a document given with spaces keeps
    // its text verbatim inside the container.
    doc.Set("e", JSON::Parse("[1, 2]"));
    EXPECT_EQ(doc["e"].type(), JSONTYPE::LIST);
    EXPECT_EQ(doc.ToString(), R"({"a":"x","b":2,"c":null,"d":null,"e":[1, 2]})");
}

TEST(JSONMutation, WriteByPositionReplacesOnlyExistingPositions) {
    const JSON list = JSON::Parse("[1,2,3]");
    list.Set(1, JSON::Rec({{"k", true}}));
    EXPECT_EQ(list.ToString(), R"([1,{"k":true},3])");
    EXPECT_EQ(list[1].parent().node(), list.node());
    // Valid positions are 0 to 2. Writing at the size does not append, and a refused write leaves
    // the list as it was.
    EXPECT_THROW(list.Set(3, 4), std::out_of_range);
    EXPECT_THROW(list.Set(-1, 4), std::out_of_range);
    EXPECT_EQ(list.ToString(), R"([1,{"k":true},3])");
}

TEST(JSONMutation, MutatorsRefuseTheWrongKind) {
    const JSON list = JSON::List();
    const JSON map = JSON::Dict();
    EXPECT_THROW(list.Set("k", 1), std::logic_error);
    EXPECT_THROW(map.Set(0, 1), std::logic_error);
    EXPECT_THROW(map.Add(JSON(1)), std::logic_error);
    EXPECT_THROW(list.Add("k", JSON(1)), std::logic_error);
    EXPECT_THROW(JSON("s").Set("k", 1), std::logic_error);
    EXPECT_THROW(JSON(nullptr).Set("k", 1), std::logic_error);
    map.Add("k", JSON(1));
    // Add with a key only inserts: a key already present is refused and its value stays 1, where
    // Set would replace it.
    EXPECT_THROW(map.Add("k", JSON(2)), std::logic_error);
    EXPECT_EQ(map.ToString(), R"({"k":1})");
}

TEST(JSONMutation, DirectContainerEditsWaitForUpdateJson) {
    int calls = 0;
    const JSON doc = JSON::Parse(R"({"a":1,"b":[1,2]})", [&] { ++calls; });
    // dict() and list() give the live containers, so these edits change the values at once but
    // leave the texts and callbacks alone.
    doc.dict()->erase("a");
    doc["b"].list()->push_back(JSON(3));
    EXPECT_EQ(doc.ToString(), R"({"a":1,"b":[1,2]})");
    EXPECT_EQ(calls, 0);
    // Refreshing b also refreshes doc above it. doc is rebuilt from its live map, so the earlier
    // removal of "a" shows up now as well.
    doc["b"].UpdateJson();
    EXPECT_EQ(doc.ToString(), R"({"b":[1,2,3]})");
    EXPECT_EQ(calls, 1);
}

TEST(JSONMutation, SharedNodesShareTheirList) {
    const JSON a = JSON::Parse("[1,2]");
    // Share makes a second node over the same list. An element pushed through one is counted by
    // the other at once, but each keeps a separate text.
    const JSON b = JSON::Share(a);
    EXPECT_EQ(b.list(), a.list());
    EXPECT_EQ(b.ToString(), "[1,2]");
    a.list()->push_back(JSON(3));
    EXPECT_EQ(b.Count(), 3u);
    EXPECT_EQ(a.UpdateJson(), "[1,2,3]");
    EXPECT_EQ(b.ToString(), "[1,2]");  // each node refreshes its own text
    EXPECT_EQ(b.UpdateJson(), "[1,2,3]");

    // Lists and records built from nodes share their values the same way.
    const JSON rec = JSON::Rec({{"items", a}});
    EXPECT_EQ(rec["items"].list(), a.list());
    // a is still held by a handle, so the record gets a new node with itself as parent; only the
    // list behind the two is common.
    EXPECT_NE(rec["items"].node(), a.node());
    EXPECT_EQ(rec["items"].parent().node(), rec.node());
    EXPECT_EQ(JSON(JSONList{a})[0].list(), a.list());
}

TEST(JSONMutation, ValuesWrittenInsideALiteralAreItsChildren) {
    int calls = 0;
    // These nodes are temporaries that no handle keeps, so the record takes them over as children.
    // Unlike a write with Set, building the record gives "doc" compact text, [1,2] instead of [1,
    // 2].
    const JSON rec = JSON::Rec(
        {{"items", JSON::List({1, JSON::Rec({{"k", "v"}})})}, {"doc", JSON::Parse("[1, 2]")}});
    rec.SetAfterUpdate([&] { ++calls; });
    EXPECT_EQ(rec.ToString(), R"({"items":[1,{"k":"v"}],"doc":[1,2]})");
    rec["items"][1].Set("k", "w");
    rec["doc"].Set(0, 3);
    EXPECT_EQ(rec.ToString(), R"({"items":[1,{"k":"w"}],"doc":[3,2]})");
    // One call for each of the two writes, so both reached the record through the parent links.
    EXPECT_EQ(calls, 2);

    // The same for a list handed over whole.
    const JSON list(JSONList{JSON::Rec({{"a", 1}})});
    list[0].Set("a", 2);
    EXPECT_EQ(list.ToString(), R"([{"a":2}])");
    // But a node somebody holds is not taken over.
    const JSON kept = JSON::Rec({{"a", 1}});
    const JSON other(JSONList{kept});
    EXPECT_NE(other[0].node(), kept.node());
    EXPECT_TRUE(kept.parent().IsNullRef());
}

TEST(JSONMutation, AChildOutlivesItsParent) {
    JSON child;
    JSON removed;
    {
        const JSON doc = JSON::Parse(R"({"a":{"b":1},"c":{"d":1}})");
        child = doc["a"];
        removed = doc["c"];
        doc.dict()->erase("c");  // still points at doc as its parent
    }
    // Holding a child does not keep its parent alive. Once doc is gone, the link must read as
    // null, even for the node that was erased from the map first.
    EXPECT_TRUE(child.parent().IsNullRef());
    EXPECT_TRUE(removed.parent().IsNullRef());
    child.Set("b", 2);
    removed.Set("d", 2);
    EXPECT_EQ(child.ToString(), R"({"b":2})");
    EXPECT_EQ(removed.ToString(), R"({"d":2})");
}

TEST(JSONMutation, SetJsonReplacesTheValueButKeepsParentAndCallback) {
    int rootCalls = 0;
    int nodeCalls = 0;
    const JSON doc = JSON::Parse(R"({"a":{"x":1},"b":2})", [&] { ++rootCalls; });
    const JSON a = doc["a"];
    a.SetAfterUpdate([&] { ++nodeCalls; });

    a.SetJsonStr(R"([10, {"y":20}])");
    EXPECT_EQ(a.type(), JSONTYPE::LIST);
    EXPECT_EQ(a.ToString(), R"([10, {"y":20}])");
    // SetJsonStr refreshes neither parents nor callbacks, so doc keeps showing the old value until
    // something below it changes.
    EXPECT_EQ(rootCalls, 0);  // nothing propagated
    EXPECT_EQ(doc.ToString(), R"({"a":{"x":1},"b":2})");
    EXPECT_EQ(a.parent().node(), doc.node());

    // The new children belong to the node: a change among them propagates.
    a[1].Set("y", 21);
    EXPECT_EQ(doc.ToString(), R"({"a":[10,{"y":21}],"b":2})");
    EXPECT_EQ(rootCalls, 1);
    EXPECT_EQ(nodeCalls, 1);

    a.SetJson(JSON::Parse("\"text\""));
    EXPECT_EQ(a.Str(), "text");
    // Empty text gives a null node whose text is "null", while unreadable text gives a null node
    // that keeps the text itself.
    a.SetJsonStr("");
    EXPECT_EQ(a.type(), JSONTYPE::NULL_);
    EXPECT_EQ(a.ToString(), "null");
    a.SetJsonStr("garbage");
    EXPECT_EQ(a.type(), JSONTYPE::NULL_);
    EXPECT_EQ(a.ToString(), "garbage");
    // Setting a node from itself must not lose the value while copying, and the call returns the
    // node so that it can be chained.
    EXPECT_EQ(a.SetJson(a).ToString(), "garbage");
}

TEST(JSONMutation, CloneIsADeepCopyWithoutParentOrCallback) {
    int calls = 0;
    const JSON doc = JSON::Parse(R"({"a":{"b":[1]}})", [&] { ++calls; });
    const JSON copy = doc["a"].Clone();
    EXPECT_TRUE(copy.parent().IsNullRef());
    // This would fire doc's callback if the copy still had its parent link.
    copy["b"].Add(JSON(2));
    EXPECT_EQ(copy.ToString(), R"({"b":[1,2]})");
    EXPECT_EQ(doc.ToString(), R"({"a":{"b":[1]}})");
    EXPECT_EQ(calls, 0);
    const JSON whole = doc.Clone();
    whole.Set("z", 1);
    EXPECT_EQ(calls, 0);
}

TEST(JSONMutation, ACallbackMayReplaceItself) {
    int first = 0;
    int second = 0;
    const JSON doc = JSON::Dict();
    doc.SetAfterUpdate([&] {
        ++first;
        // The callback replaces itself while it is still running. The new one takes over from the
        // next change, so the first Set counts in first and the second in second.
        doc.SetAfterUpdate([&] { ++second; });
    });
    doc.Set("a", 1);
    doc.Set("a", 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
