/*
 * Builds copies of a scene template under a live parent and checks that they are independent, wake
 * at the right time and leave nothing behind when building fails. The fixture loads Main.json,
 * uses Home's Rows object as the parent and borrows the template that the Play probe read from its
 * own fields. Tests call SceneLoader::Instantiate with that template or with a file reference,
 * then inspect the parent's children.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "engine/assets/SceneError.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::GameObject;

class TemplateTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = engine::SceneLoader::Load("Main.json");
        rows = At(scene, "Canvas/Home/Rows");
        // Taken from a loaded component, so the tests use a template the way app code receives it,
        // through GetTemplate in LoadFields.
        rowTemplate = At(scene, "Canvas/Home/Play")->GetComponent<CallProbe>()->rowTemplate;
        ASSERT_NE(rowTemplate, nullptr);
    }

    engine::Scene* scene = nullptr;
    GameObject* rows = nullptr;
    std::shared_ptr<const engine::SceneTemplate> rowTemplate;
};

TEST_F(TemplateTest, InstantiatingTwiceGivesIndependentCopies) {
    GameObject* first = engine::SceneLoader::Instantiate(rowTemplate, rows);
    GameObject* second = engine::SceneLoader::Instantiate(rowTemplate, rows);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(rows->GetChildCount(), 2u);
    EXPECT_EQ(first->GetParent(), rows);
    // New copies are appended, so the second one sits at index 1 behind the first.
    EXPECT_EQ(second->GetSiblingIndex(), 1u);
    EXPECT_EQ(first->GetPath(), "Canvas/Home/Rows/Row");

    // References inside each copy point into that copy.
    auto* firstProbe = first->GetComponent<CallProbe>();
    auto* secondProbe = second->GetComponent<CallProbe>();
    // Both copies contain a Caption with the same text, so the pointers are compared to show that
    // neither label leads into the other copy.
    EXPECT_EQ(firstProbe->label.Get(), first->FindChild("Caption")->GetComponent<engine::Text>());
    EXPECT_EQ(secondProbe->label.Get(), second->FindChild("Caption")->GetComponent<engine::Text>());
    EXPECT_TRUE(firstProbe->awake);
    EXPECT_TRUE(firstProbe->labelSetAtAwake);

    // Changing one leaves the other, and later copies, as the file wrote them.
    firstProbe->label->SetText("mudou");
    first->GetTransform()->SetSizeDelta({1, 1});
    EXPECT_EQ(secondProbe->label->GetText(), "linha");
    EXPECT_EQ(second->GetTransform()->GetSizeDelta(), engine::Vector2(300, 40));
    GameObject* third = engine::SceneLoader::Instantiate(rowTemplate, rows);
    EXPECT_EQ(third->FindChild("Caption")->GetComponent<engine::Text>()->GetText(), "linha");

    // Destroying one copy leaves the others working.
    engine::Object::DestroyImmediate(first);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(secondProbe->label->GetText(), "linha");
}

TEST_F(TemplateTest, ACopyUnderAnInactiveParentWaitsToWake) {
    // Done before the copy is built, since an active parent would let the probe wake during
    // Instantiate.
    rows->SetActive(false);
    GameObject* row = engine::SceneLoader::Instantiate(rowTemplate, rows);
    auto* probe = row->GetComponent<CallProbe>();
    // The copy's own flag stays true. It is the parent that holds it back, so activating the
    // parent is enough to wake the probe, and that happens within SetActive.
    EXPECT_TRUE(row->IsActiveSelf());
    EXPECT_FALSE(probe->awake);
    rows->SetActive(true);
    EXPECT_TRUE(probe->awake);
}

TEST_F(TemplateTest, InstantiateByReferenceAndAsARoot) {
    // The reference is relative to the scenes folder and gives the same result as passing a
    // template that is already loaded.
    GameObject* row = engine::SceneLoader::Instantiate("prefabs/Row.json", rows);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetParent(), rows);
    // Passing a scene instead of a parent object makes the copy a root, added after the existing
    // ones.
    GameObject* root = engine::SceneLoader::Instantiate(rowTemplate, scene);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(scene->GetRoot(scene->GetRootCount() - 1), root);
}

TEST_F(TemplateTest, MisuseIsLoggedOrThrown) {
    // The cast picks the overload taking a parent object. A bare nullptr would fit the scene
    // overload equally well and not compile. A null parent is logged and gives null, with no
    // exception.
    EXPECT_EQ(engine::SceneLoader::Instantiate(rowTemplate, static_cast<GameObject*>(nullptr)),
              nullptr);
    EXPECT_TRUE(ErrorLogged("no parent"));

    // Main.json has two top objects: not a template.
    auto main = engine::Assets::GetScene("Main.json");
    // A file with several top objects has no single object to return, so this throws, and the
    // parent must still be empty afterwards.
    EXPECT_THROW(engine::SceneLoader::Instantiate(main, rows), engine::SceneError);
    EXPECT_EQ(rows->GetChildCount(), 0u);
}

TEST_F(TemplateTest, AFailingInstantiateLeavesNothingUnderTheParent) {
    // The target names a child that Bad does not have, so the file parses but its reference cannot
    // be resolved.
    WriteScene("prefabs/Bad.json", R"({"objects": [{"name": "Bad",
        "components": [{"type": "CallProbe", "target": "Bad/Missing"}]}]})");
    try {
        engine::SceneLoader::Instantiate("prefabs/Bad.json", rows);
        FAIL() << "built";
    } catch (const engine::SceneError& e) {
        // The reported path includes the parent the copy was meant for, not just the name inside
        // the template file.
        EXPECT_EQ(e.GetObjectPath(), "Canvas/Home/Rows/Bad");
    }
    // The caller gets no pointer to clean up with, so a failed build must remove its own objects.
    EXPECT_EQ(rows->GetChildCount(), 0u);
}

// A copy is checked against what already sits next to it only when it
// carries a screen: two sibling screens of one name are an error, any
// number of plain rows are not.
TEST_F(TemplateTest, OnlyASecondScreenOfOneNameBesideItIsAnError) {
    for (int i = 0; i < 50; ++i) {
        // These fifty copies share the name Row beside one another, which is allowed because they
        // carry no screen.
        ASSERT_NO_THROW(engine::SceneLoader::Instantiate(rowTemplate, rows));
    }
    // The first Panel is accepted even among the rows. Only the next one meets a sibling screen of
    // the same name.
    ASSERT_NO_THROW(engine::SceneLoader::Instantiate("prefabs/ScreenRow.json", rows));
    try {
        engine::SceneLoader::Instantiate("prefabs/ScreenRow.json", rows);
        ADD_FAILURE() << "a second screen named Panel was accepted";
    } catch (const std::exception& e) {
        // The message is what this test pins down. The broad catch leaves the exact exception type
        // open.
        EXPECT_NE(std::string(e.what()).find("two sibling screens named \"Panel\""),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace vorn::test
