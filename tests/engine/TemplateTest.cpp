/*
 * Checks how JSON templates and scene files become game objects, and how live objects are copied
 * and written back to JSON. Most tests write small files into a temporary content folder,
 * instantiate them by name and inspect the Probe components that result. Probe also records what
 * it saw in Awake, which shows whether fields and references were filled in before that call. The
 * failure tests ask the template library for a prototype directly and look for fragments in the
 * joined error text.
 */
#include "Probe.h"
#include "TempContent.h"

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/PathRoot.h"
#include "engine/core/TemplateLibrary.h"

#include <gtest/gtest.h>

using namespace engine;
using probe::Probe;

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content names component types by string, so the types have to be registered before a
        // file that uses them is loaded.
        probe::RegisterProbeComponents();
        engine.Scenes().CreateScene("Main");
    }
    // For templates that are expected to fail: a prototype that does load is reported as a test
    // failure, and the errors come back as one text to search.
    std::string ErrorsOf(const std::string& name) {
        std::vector<LoadError> errors;
        EXPECT_EQ(TemplateLibrary::Instance().Prototype(name, &errors), nullptr);
        return JoinErrors(errors);
    }

    // Declared before the engine, so it is built first and destroyed last: the engine never
    // outlives the folder it reads from.
    TempContent content;
    Engine engine{Engine::Options{true, 0.02f}};
};

TEST_F(TemplateTest, TemplateSetsEveryKindOfFieldBeforeAwake) {
    content.Write("templates/Rig.json", R"({
      "name": "Rig", "tag": "Player", "layer": 5,
      "transform": {"position": [1, 2, 3], "rotation": 45, "scale": [2, 2, 1]},
      "components": [{"type": "Probe", "fields": {
          "flag": true, "count": 7, "big": 9007199254740993, "speed": 2.5, "label": "hi", "mood": 1,
          "offset": [1, 2], "point": [3, 4, 5], "tint": "#ff000080", "numbers": [1, 2, 3],
          "stats": {"hp": 9, "label": "boss"},
          "target": "Arm/Hand", "buddy": "Arm", "markers": [".", "Arm", "Arm/Hand"]}}],
      "children": [
        {"name": "Arm", "active": false, "components": [{"type": "Probe", "enabled": false}],
         "children": [{"name": "Hand", "components": [{"type": "Marker"}]}]}
      ]})");
    GameObject* rig = Instantiate("Rig");
    ASSERT_NE(rig, nullptr);
    auto* p = rig->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rig->Tag(), "Player");
    EXPECT_EQ(rig->Layer(), 5);
    EXPECT_EQ(rig->GetTransform()->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(rig->GetTransform()->LocalRotation(), 45);
    EXPECT_EQ(rig->GetTransform()->LocalScale(), Vec3(2, 2, 1));
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7);
    // This is 2^53 + 1, which a double cannot hold. Reading it through floating point would give a
    // neighbouring even number, so equality shows that integers stay integers.
    EXPECT_EQ(p->big, 9007199254740993LL);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->mood, probe::Mood::Angry);
    EXPECT_EQ(p->offset, Vec2(1, 2));
    EXPECT_EQ(p->point, Vec3(3, 4, 5));
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->stats, (probe::Stats{9, "boss"}));
    GameObject* arm = rig->GetTransform()->Find("Arm")->GetGameObject();
    GameObject* hand = rig->GetTransform()->Find("Arm/Hand")->GetGameObject();
    EXPECT_EQ(p->target.Get(), hand);
    // The file gives the path of an object, while the field holds a component, so the reader has
    // to look up the Probe on Arm.
    EXPECT_EQ(p->buddy.Get(), arm->GetComponent<Probe>());
    ASSERT_EQ(p->markers.size(), 3u);
    // The path "." stands for the rig itself.
    EXPECT_EQ(p->markers[0].Get(), rig->GetTransform());
    EXPECT_EQ(p->markers[2].Get(), hand->GetTransform());
    EXPECT_FALSE(arm->ActiveSelf());
    // Enabled belongs to the component and active to the object; the file sets the two separately.
    EXPECT_FALSE(arm->GetComponent<Probe>()->Enabled());
    EXPECT_NE(hand->GetComponent<probe::Marker>(), nullptr);
    // Awake ran once the tree was complete.
    EXPECT_FLOAT_EQ(p->speedInAwake, 2.5f);
    // The target sits two levels down, so it can be there in Awake only if the children were built
    // and the references resolved first.
    EXPECT_TRUE(p->targetInAwake);
}

TEST_F(TemplateTest, InstancesAreIndependentCopiesPlacedByPoseAndParent) {
    content.Write("templates/Dot.json", R"({"name": "Dot", "transform": {"position": [1, 0]},
        "components": [{"type": "Probe", "fields": {"count": 1}}]})");
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition({10, 0});
    GameObject* a = Instantiate("Dot", parent->GetTransform());
    // Parent and pose together: the pose is in world space, so with the parent at x = 10 the
    // instance needs a local x of -7 to end up at 3.
    GameObject* b = Instantiate("Dot", Vec3(3, 4), 90.f, parent->GetTransform());
    ASSERT_TRUE(a && b);
    // Changes one instance after both exist; shared component data would show up in the other.
    a->GetComponent<Probe>()->count = 5;
    EXPECT_EQ(b->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(a->Parent(), parent);
    EXPECT_NEAR(a->GetTransform()->Position().x, 11, 1e-5);  // the template's local pose under the parent
    EXPECT_NEAR(b->GetTransform()->Position().x, 3, 1e-5);   // the given world pose
    EXPECT_NEAR(b->GetTransform()->Position().y, 4, 1e-5);
    EXPECT_NEAR(b->GetTransform()->Rotation(), 90, 1e-4);
}

TEST_F(TemplateTest, CopyOfLiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
    GameObject* outside = GameObject::Create("Outside");
    auto* outsideProbe = outside->AddComponent<Probe>();
    GameObject* rig = GameObject::Create("Rig");
    rig->GetTransform()->SetPosition({5, 0});
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetParent(rig->GetTransform());
    auto* armProbe = arm->AddComponent<Probe>();
    auto* p = rig->AddComponent<Probe>();
    p->target = arm;
    // Points out of the copied tree, unlike target. The markers below mix both kinds in one list,
    // so each element has to be decided separately.
    p->buddy = outsideProbe;
    p->markers = {arm->GetTransform(), outside->GetTransform()};
    p->speed = 3;
    // A reference from child back to root. Together with target it forms a cycle, which the copy
    // has to reproduce among its own objects.
    armProbe->buddy = p;
    armProbe->SetEnabled(false);

    GameObject* copy = Instantiate(rig);
    ASSERT_NE(copy, nullptr);
    auto* q = copy->GetComponent<Probe>();
    GameObject* copyArm = copy->GetTransform()->Find("Arm")->GetGameObject();
    EXPECT_NE(copyArm, arm);
    EXPECT_EQ(q->target.Get(), copyArm);
    EXPECT_EQ(q->buddy.Get(), outsideProbe);
    EXPECT_EQ(q->markers[0].Get(), copyArm->GetTransform());
    EXPECT_EQ(q->markers[1].Get(), outside->GetTransform());
    EXPECT_EQ(copyArm->GetComponent<Probe>()->buddy.Get(), q);
    EXPECT_FALSE(copyArm->GetComponent<Probe>()->Enabled());
    // The copied value is already visible in the copy's Awake.
    EXPECT_FLOAT_EQ(q->speedInAwake, 3);
    EXPECT_NEAR(copy->GetTransform()->Position().x, 5, 1e-5);
}

TEST_F(TemplateTest, SceneFileInstanceOverridesTemplateAndReferencesAcrossRoots) {
    content.Write("templates/Dot.json", R"({"name": "Dot", "tag": "Dot",
        "components": [{"type": "Probe", "fields": {"count": 1, "label": "template"}}],
        "children": [{"name": "Tip"}]})");
    content.Write("scenes/Two.json", R"({"roots": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"target": "B/Tip", "findInAwake": "B"}}]},
        {"template": "Dot", "name": "B", "transform": {"position": [2, 0]},
         "components": [{"type": "Probe", "fields": {"count": 4}}, {"type": "Marker"}],
         "children": [{"name": "Extra"}]}
    ]})");
    Scene* scene = engine.Scenes().LoadSceneNow("Two");
    ASSERT_NE(scene, nullptr);
    // The instance is found under the name given in the scene, while its tag still comes from the
    // template because the scene leaves it out.
    GameObject* b = scene->FindRoot("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Tag(), "Dot");
    // The scene's Probe entry is merged into the template's Probe instead of adding a second one:
    // count becomes 4 and label keeps its template value. Marker, which the template lacks, is
    // added.
    EXPECT_EQ(b->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(b->GetComponent<Probe>()->count, 4);
    EXPECT_EQ(b->GetComponent<Probe>()->label, "template");
    EXPECT_NE(b->GetComponent<probe::Marker>(), nullptr);
    // Tip from the template plus Extra from the scene: children listed for an instance are added,
    // not replaced.
    EXPECT_EQ(b->Children().size(), 2u);
    auto* a = scene->FindRoot("A")->GetComponent<Probe>();
    // A stands before B in the file, so its reference can be resolved only after later roots and
    // their template children have been built.
    EXPECT_EQ(a->target.Get(), b->GetTransform()->Find("Tip")->GetGameObject());
    EXPECT_EQ(a->foundInAwake, "found");  // every root of the scene exists before the first Awake
}

TEST_F(TemplateTest, TemplateReferenceGivesAPrototypeToInstantiateLater) {
    content.Write("templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Probe", "fields": {"speed": 8}}]})");
    content.Write("templates/Gun.json", R"({"name": "Gun", "components": [{"type": "Probe", "fields": {"target": {"template": "Bullet"}}}]})");
    GameObject* gun = Instantiate("Gun");
    ASSERT_NE(gun, nullptr);
    GameObject* prototype = gun->GetComponent<Probe>()->target.Get();
    ASSERT_NE(prototype, nullptr);
    // The prototype is a real object that fields can point to, but it stays out of play. Copies
    // made from it are active, as the check on shot shows.
    EXPECT_FALSE(prototype->ActiveInHierarchy());
    GameObject* shot = Instantiate(prototype);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(shot->GetComponent<Probe>()->speedInAwake, 8);
}

struct BadFile {
    const char* what;
    const char* text;
    // Fragments that must all occur in the error text, in whatever order; the full wording is left
    // free.
    std::vector<std::string> mustSay;
};

TEST_F(TemplateTest, BadFilesGiveErrorsNamingFileObjectAndField) {
    const BadFile cases[] = {
        {"unknown component", R"({"name": "Bad", "components": [{"type": "Nope"}]})",
         {"Bad.json", "object 'Bad'", "unknown component type 'Nope'"}},
        {"wrong field type", R"({"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})",
         {"Bad.json", "object 'Bad/Kid'", "component 'Probe'", "field 'speed'", "type must be number, but is string"}},
        {"unresolved reference", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"target": "Arm/Hand"}}]})",
         {"object 'Bad'", "field 'target'", "no object at path 'Arm/Hand'"}},
        {"reference of the wrong type", R"({"name": "Bad", "children": [{"name": "Kid"}], "components": [{"type": "Probe", "fields": {"buddy": "Kid"}}]})",
         {"field 'buddy'", "has no component of the field's type"}},
        {"unknown field", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"sped": 1}}]})",
         {"field 'sped'", "no such field"}},
        {"unknown object key", R"({"name": "Bad", "chldren": []})", {"object 'Bad'", "field 'chldren'", "unknown key"}},
        {"layer out of range", R"({"name": "Bad", "layer": 40})", {"field 'layer'", "0 to 31"}},
        {"enabled on a plain component", R"({"name": "Bad", "components": [{"type": "Marker", "enabled": false}]})",
         {"component 'Marker'", "no enabled flag"}},
        {"malformed JSON", "{\"name\": \"Bad\",\n  \"tag\": }", {"Bad.json", "malformed JSON", "line 2"}},
        {"missing nested template", R"({"name": "Bad", "children": [{"template": "Ghost"}]})",
         {"Ghost.json", "cannot open", "object 'Bad/Ghost'", "template 'Ghost' could not be loaded"}},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases all reuse the name Bad, so the library is emptied to have each new text read
        // instead of a result kept from the case before.
        TemplateLibrary::Instance().Clear();
        content.Write("templates/Bad.json", c.text);
        std::string text = ErrorsOf("Bad");
        for (const std::string& part : c.mustSay) EXPECT_NE(text.find(part), std::string::npos) << text;
        // Instantiating by name must fail as a whole too, not return a half-built object.
        EXPECT_EQ(Instantiate("Bad"), nullptr);
    }
}

TEST_F(TemplateTest, TemplatesThatContainThemselvesFailInsteadOfRecursing) {
    content.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    EXPECT_NE(ErrorsOf("Loop").find("contains itself"), std::string::npos);
    // A name that would climb out of the templates folder is refused as a name.
    EXPECT_NE(ErrorsOf("../secret").find("not a valid template name"), std::string::npos);
}

TEST_F(TemplateTest, WriterEmitsFieldsThatReadBackTheSame) {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetParent(rig->GetTransform());
    auto* p = rig->AddComponent<Probe>();
    p->speed = 4;
    p->numbers = {5, 6};
    p->target = arm;
    p->buddy = GameObject::Create("Elsewhere")->AddComponent<Probe>();
    PathRoot root = PathRoot::OfObject(rig);
    // The writer leaves it to this callback how an object is written. Here it is the path below
    // rig, or null when the object lies outside, as Elsewhere does.
    JsonFieldWriter writer([&](const GameObject* o) {
        auto path = root.PathOf(o);
        return path ? nlohmann::json(*path) : nlohmann::json(nullptr);
    });
    nlohmann::json fields = writer.Write(*p);
    EXPECT_EQ(fields["target"], "Arm");
    EXPECT_TRUE(fields["buddy"].is_null());  // outside the root
    Probe fresh;
    // The counterpart of the writer's callback: it turns a path back into an object. Getting a
    // string from a JSON null would throw, so this relies on the reader not asking it to resolve
    // the null buddy.
    JsonFieldReader reader(fields, [&](const nlohmann::json& ref, std::string&) { return root.Resolve(ref.get<std::string>()); });
    // ReadInto returns its errors, so empty means that every field was accepted, the null one
    // included.
    EXPECT_TRUE(reader.ReadInto(fresh).empty());
    EXPECT_FLOAT_EQ(fresh.speed, 4);
    EXPECT_EQ(fresh.numbers, (std::vector<int>{5, 6}));
    EXPECT_EQ(fresh.target.Get(), arm);
}

} // namespace
