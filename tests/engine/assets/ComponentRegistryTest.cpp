#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::ComponentRegistry;
using engine::MethodArg;

class ComponentRegistryTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = engine::World::CreateScene("s");
        object = scene->CreateObject("Obj");
        probe = object->AddComponent<CallProbe>();
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
    CallProbe* probe = nullptr;
};

TEST_F(ComponentRegistryTest, TheEngineTypesAreKnownAndTheAppAddsItsOwn) {
    for (const char* type : {"Canvas", "CanvasGroup", "Image", "RawImage", "Text", "InputField",
                             "Toggle", "ToggleGroup", "Dropdown", "Mask", "AnimationPlayer",
                             "SoundPlayer", "CallProbe", "TestScreen"}) {
        const engine::ComponentType* registered = ComponentRegistry::Find(type);
        ASSERT_NE(registered, nullptr) << type;
        EXPECT_TRUE(registered->CanCreate()) << type;
    }
    // Bases carry methods but are not made from scenes.
    ASSERT_NE(ComponentRegistry::Find("Graphic"), nullptr);
    EXPECT_FALSE(ComponentRegistry::Find("Graphic")->CanCreate());
    EXPECT_FALSE(ComponentRegistry::Find("Behaviour")->CanCreate());
    EXPECT_EQ(ComponentRegistry::Find("Nope"), nullptr);

    ComponentRegistry::Reset();
    EXPECT_EQ(ComponentRegistry::Find("CallProbe"), nullptr);
    EXPECT_NE(ComponentRegistry::Find("Image"), nullptr);
}

// A built-in set of its own: a base type that only carries a method.
int extraSetRuns = 0;
void RegisterExtraSet() {
    ++extraSetRuns;
    ComponentRegistry::RegisterType("ExtraBuiltIn", nullptr, nullptr);
}

TEST_F(ComponentRegistryTest, BuiltInSetsRegisterOnFirstUseAndAgainAfterEachReset) {
    extraSetRuns = 0;
    ASSERT_NE(ComponentRegistry::Find("Image"), nullptr);  // the built-ins are in
    ComponentRegistry::AddBuiltIns(&RegisterExtraSet);     // so a late set runs at once
    EXPECT_EQ(extraSetRuns, 1);
    EXPECT_NE(ComponentRegistry::Find("ExtraBuiltIn"), nullptr);
    ComponentRegistry::AddBuiltIns(&RegisterExtraSet);  // the same set again: nothing
    EXPECT_EQ(extraSetRuns, 1);

    ComponentRegistry::Reset();
    EXPECT_EQ(extraSetRuns, 1);  // not before the next use
    EXPECT_NE(ComponentRegistry::Find("ExtraBuiltIn"), nullptr);
    EXPECT_EQ(extraSetRuns, 2);
    EXPECT_NE(ComponentRegistry::Find("Image"), nullptr);
    ComponentRegistry::Find("Text");
    EXPECT_EQ(extraSetRuns, 2);
}

TEST_F(ComponentRegistryTest, MethodsAreCalledWithTheirKindOfArgument) {
    struct Case {
        const char* method;
        MethodArg arg;
        std::string call;
    };
    const Case cases[] = {
        {"Ping", {}, "Obj.Ping()"},
        {"Count", MethodArg::Number(4), "Obj.Count(4)"},
        {"Say", MethodArg::Text("olá"), "Obj.Say(olá)"},
        {"Flag", MethodArg::Bool(true), "Obj.Flag(on)"},
    };
    for (const Case& c : cases) {
        ProbeCalls().clear();
        EXPECT_TRUE(ComponentRegistry::CallMethod(*probe, c.method, c.arg)) << c.method;
        EXPECT_EQ(ProbeCalls(), std::vector<std::string>{c.call});
    }
}

TEST_F(ComponentRegistryTest, WrongCallsAreLoggedAndDoNothing) {
    struct Case {
        const char* method;
        MethodArg arg;
        const char* log;
    };
    const Case cases[] = {
        {"Nope", {}, "no scene method \"Nope\""},
        {"Ping", MethodArg::Text("x"), "takes no argument, given a text"},
        {"Count", MethodArg::Text("x"), "takes a number, given a text"},
        {"Count", MethodArg::Number(1.5), "takes a whole number"},
        {"Say", {}, "takes a text, given no argument"},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(ComponentRegistry::CallMethod(*probe, c.method, c.arg)) << c.method;
        EXPECT_TRUE(ErrorLogged(c.log)) << c.log;
        EXPECT_TRUE(ErrorLogged("Obj.CallProbe")) << c.method;
    }
    EXPECT_TRUE(ProbeCalls().empty());
}

TEST_F(ComponentRegistryTest, BaseTypeMethodsServeDerivedComponents) {
    // SetEnabled is Behaviour's; SetRaycastTarget is Graphic's.
    EXPECT_TRUE(ComponentRegistry::CallMethod(*probe, "SetEnabled", MethodArg::Bool(false)));
    EXPECT_FALSE(probe->IsEnabled());
    auto* image = object->AddComponent<engine::Image>();
    EXPECT_TRUE(ComponentRegistry::CallMethod(*image, "SetRaycastTarget", MethodArg::Bool(false)));
    EXPECT_FALSE(image->IsRaycastTarget());
    auto* text = object->AddComponent<engine::Text>();
    EXPECT_TRUE(ComponentRegistry::CallMethod(*text, "SetText", MethodArg::Text("oi")));
    EXPECT_EQ(text->GetText(), "oi");
    // Image has no SetText.
    EXPECT_FALSE(ComponentRegistry::CallMethod(*image, "SetText", MethodArg::Text("oi")));
}

TEST_F(ComponentRegistryTest, AThrowingMethodIsLogged) {
    engine::ComponentRegistry::Register<CallProbe>().Method(
        "Boom", engine::ComponentMethod{engine::MethodArgKind::None, false,
                                        [](engine::Component&, const MethodArg&) {
                                            throw std::runtime_error("kaput");
                                        }});
    EXPECT_FALSE(ComponentRegistry::CallMethod(*probe, "Boom", {}));
    EXPECT_TRUE(ErrorLogged("kaput"));
}

}  // namespace
}  // namespace vorn::test
