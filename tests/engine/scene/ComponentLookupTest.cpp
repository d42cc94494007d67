/*
 * Checks how a game object finds its components by C++ type, by type name, and through its
 * children and parents. Each test starts from a Root object in scene Main, adds the small
 * component classes declared here and compares lookups with what was added. Button derives from
 * Picture, which derives from Behaviour, so a lookup for a base type has to return derived
 * components too. Counts include the RectTransform that an object has from its creation.
 */
#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::RectTransform;

// Stand-ins for the kinds of components the UI will have.
class Picture : public Behaviour {
    VORN_COMPONENT(Picture, Behaviour)
};

class Button : public Picture {
    VORN_COMPONENT(Button, Picture)
};

// Derives from Component directly, so a Behaviour lookup must leave it out; the id tells several
// markers apart.
class Marker : public Component {
    VORN_COMPONENT(Marker, Component)

  public:
    explicit Marker(int markId) : id(markId) {}
    int id;
};

class ComponentLookupTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::World::CreateScene("Main")->CreateObject("Root");
    }
    GameObject* root = nullptr;
};

TEST_F(ComponentLookupTest, ByTypeIncludingBaseClasses) {
    auto* picture = root->AddComponent<Picture>();
    auto* button = root->AddComponent<Button>();
    auto* marker = root->AddComponent<Marker>(7);
    EXPECT_EQ(marker->id, 7);
    EXPECT_EQ(marker->GetGameObject(), root);
    EXPECT_EQ(root->GetComponent<Picture>(), picture);  // the first that is one
    EXPECT_EQ(root->GetComponent<Button>(), button);
    EXPECT_EQ(root->GetComponent<RectTransform>(), root->GetTransform());
    EXPECT_EQ(root->GetComponents<Picture>(), (std::vector<Picture*>{picture, button}));
    EXPECT_EQ(root->GetComponents<Behaviour>().size(), 2u);
    // The RectTransform, Picture, Button and Marker make 4.
    EXPECT_EQ(root->GetComponents<Component>().size(), 4u);
    EXPECT_EQ(marker->GetComponent<Button>(), button);
    EXPECT_EQ(root->GetComponentAt(0), root->GetTransform());
}

TEST_F(ComponentLookupTest, ByTypeName) {
    root->AddComponent<Marker>(1);
    auto* button = root->AddComponent<Button>();
    struct Case {
        const char* typeName;
        std::size_t count;
    };
    // The object holds a RectTransform, a Marker and a Button. Base names match too, so Component
    // gives 3 and Transform finds the RectTransform; button gives 0 because case matters.
    const Case cases[] = {{"Button", 1},    {"Picture", 1},   {"Behaviour", 1},
                          {"Component", 3}, {"Transform", 1}, {"RectTransform", 1},
                          {"Marker", 1},    {"Image", 0},     {"button", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(root->GetComponentsByTypeName(c.typeName).size(), c.count);
        EXPECT_EQ(root->GetComponentByTypeName(c.typeName) != nullptr, c.count > 0);
    }
    EXPECT_EQ(root->GetComponentByTypeName("Picture"), button);
    EXPECT_EQ(button->GetTypeName(), "Button");
    EXPECT_EQ(root->GetTransform()->GetTypeName(), "RectTransform");
    EXPECT_EQ(button->GetPath(), "Root.Button");
}

TEST_F(ComponentLookupTest, InChildrenAndInParent) {
    // Root/{off (inactive)/{deep: Marker 2}, on/{leaf: Marker 3}}
    GameObject* off = root->CreateChild("off");
    off->SetActive(false);
    off->CreateChild("deep")->AddComponent<Marker>(2);
    GameObject* leaf = root->CreateChild("on")->CreateChild("leaf");
    leaf->AddComponent<Marker>(3);

    // The plain search skips the inactive off and so deep below it, which leaves marker 3. Passing
    // true includes them, and marker 2 wins because off was created before on.
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 3);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 2);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search includes Root itself: Root, on and leaf give 3.
    EXPECT_EQ(root->GetComponentsInChildren<RectTransform>().size(), 3u);
    EXPECT_EQ(root->GetComponentInChildren<Button>(true), nullptr);

    root->AddComponent<Button>();
    EXPECT_EQ(leaf->GetComponentInParent<Button>(), root->GetComponent<Button>());
    // The upward search starts at the object itself, so leaf finds its own marker.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>()->id, 3);
}

}  // namespace
