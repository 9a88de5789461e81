/*
 * Checks the object tree: activity, deferred destruction, copying, lookup, sibling order,
 * reparenting and the geometry that children inherit from their parents. Tests with an engine
 * build a small tree, change it, and read the probes' journal to see which lifecycle calls came
 * and in what order. Destruction is immediate outside a frame but waits for a safe point inside
 * one, and many expectations rest on that difference. The layout and transform tests need neither
 * scene nor engine and use free-standing objects.
 */
#include "platform/runtime/GameObject.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "EngineProbe.h"
#include "platform/render/CanvasSize.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using enginetest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameObjectTest : public ::testing::Test, public EngineFixture {};

TEST_F(GameObjectTest, ActivityFollowsTheHierarchy) {
  GameObject& parent = scene.CreateRoot("Parent");
  GameObject& child = parent.CreateChild("Child");
  GameObject& hiddenChild = parent.CreateChild("Hidden");
  // Hidden before its probe is added, so H gets neither Awake nor OnEnable in the first check.
  hiddenChild.SetActive(false);
  AddProbe(parent, "P");
  AddProbe(child, "C");
  AddProbe(hiddenChild, "H");
  EXPECT_THAT(journal, ElementsAre("Awake:P", "OnEnable:P", "Awake:C", "OnEnable:C"));
  journal.clear();

  // Clears only the parent's own flag. The child's activeSelf stays true while activeInHierarchy
  // turns false, which is why the child comes back by itself later.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_THAT(journal, ElementsAre("OnDisable:P", "OnDisable:C"));
  journal.clear();

  hiddenChild.SetActive(true);  // still under an inactive parent: nothing wakes
  EXPECT_THAT(journal, IsEmpty());
  // P and C were awake before and get just OnEnable. H becomes active in the hierarchy for the
  // first time, so its Awake comes first. Parents go before children, and siblings in order.
  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("OnEnable:P", "OnEnable:C", "Awake:H", "OnEnable:H"));
  journal.clear();

  parent.SetActive(true);  // no change, no calls
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(GameObjectTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  GameObject& object = scene.CreateRoot("Late");
  object.SetActive(false);
  AddProbe(object, "L");
  Steps(2);
  EXPECT_THAT(journal, IsEmpty());

  object.SetActive(true);
  Steps(1);
  // Toggling after the first wake-up repeats OnDisable and OnEnable but not Awake.
  object.SetActive(false);
  object.SetActive(true);

  EXPECT_THAT(journal,
              ElementsAre("Awake:L", "OnEnable:L", "Start:L", "Update:L", "OnDisable:L", "OnEnable:L"));
}

TEST(FreeStandingObjectTest, IsNeverActiveAndDestroysChildrenAtOnce) {
  // Belongs to no scene, so it is inactive even though nobody switched it off.
  GameObject free("Free");
  GameObject& child = free.CreateChild("Child");
  EXPECT_FALSE(free.activeInHierarchy());
  EXPECT_FALSE(child.activeInHierarchy());
  // With no scene there is no safe point to wait for: the child is gone when this returns, and the
  // reference must not be used again.
  child.Destroy();
  EXPECT_EQ(free.childCount(), 0u);
}

TEST_F(GameObjectTest, DestroyingAndAddingObjectsDuringUpdateIsSafe) {
  GameObject& first = scene.CreateRoot("First");
  GameObject& victim = scene.CreateRoot("Victim");
  Probe& spawner = AddProbe(first, "First");
  AddProbe(victim, "Victim");
  spawner.onUpdate = [&](Probe& self) {
    // Acts in the first frame only, since victim refers to a deleted object from the second frame
    // on.
    if (engine.time().frameCount != 1)
      return;
    // Inside a frame this only marks the object, so the reference is still valid for the
    // re-ordering below. The victim loses its Update, which had yet to come, and its OnDisable is
    // the last entry of the frame.
    victim.Destroy();
    GameObject& spawned = self.gameObject().CreateChild("Spawned");
    // The new probe wakes at once, in the middle of the Update loop, but its Start and first
    // Update wait for the next frame.
    AddProbe(spawned, "Spawned");
    victim.SetAsFirstSibling();  // re-ordering during the loop changes nothing this frame
  };
  journal.clear();

  Steps(1);
  EXPECT_THAT(journal, ElementsAre("Start:First", "Start:Victim", "Update:First", "Awake:Spawned",
                                   "OnEnable:Spawned", "OnDisable:Victim"));
  EXPECT_EQ(scene.FindRoot("Victim"), nullptr);
  EXPECT_EQ(scene.rootCount(), 1u);
  journal.clear();

  Steps(1);
  EXPECT_THAT(journal, ElementsAre("Start:Spawned", "Update:First", "Update:Spawned"));
}

TEST_F(GameObjectTest, DestroyInsideOnDisableOfADestroyedObjectIsCarriedOut) {
  GameObject& a = scene.CreateRoot("A");
  GameObject& b = scene.CreateRoot("B");
  GameObject& bChild = b.CreateChild("BChild");
  // Asks for B's destruction while A is being torn down. The request must not get lost although
  // the destruction pass is already running.
  AddProbe(a, "A").onDisable = [&](Probe&) { b.Destroy(); };
  AddProbe(bChild, "BChild");
  journal.clear();

  // Outside a frame, so both trees have to be gone when this call returns, with A's OnDisable
  // ahead of the one below B.
  a.Destroy();

  EXPECT_EQ(scene.rootCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("OnDisable:A", "OnDisable:BChild"));
}

TEST_F(GameObjectTest, ChildAndParentDestroyedInOneFrameGoTogether) {
  GameObject& parent = scene.CreateRoot("Parent");
  GameObject& child = parent.CreateChild("Child");
  AddProbe(parent, "P").onUpdate = [&](Probe&) {
    // The child is doomed twice, by itself and through its parent, yet must be disabled and
    // deleted once. The second frame would show leftovers of a double removal.
    child.Destroy();
    parent.Destroy();
  };
  AddProbe(child, "C");
  journal.clear();

  Steps(2);

  EXPECT_EQ(scene.rootCount(), 0u);
  EXPECT_EQ(CountOf(journal, "OnDisable:C"), 1);
  EXPECT_EQ(CountOf(journal, "Update:C"), 0);  // asked to go before its turn came
}

TEST_F(GameObjectTest, InstantiateCopiesChildrenAndComponents) {
  GameObject& original = scene.CreateRoot("Template");
  original.rect.size = {40.0f, 20.0f};
  original.transform.localPosition = {1.0f, 2.0f, 3.0f};
  AddProbe(original, "T").setting = 7;
  GameObject& inner = original.CreateChild("Inner");
  // Switched off before Leaf gets its probe, so neither the original leaf nor its copy ever wakes.
  inner.SetActive(false);
  AddProbe(inner.CreateChild("Leaf"), "Leaf").setting = 3;
  GameObject& holder = scene.CreateRoot("Holder");
  journal.clear();

  // The copied probe keeps the label and the journal pointer, so entries for "T" after the clear
  // come from the copy; the original woke before it.
  GameObject& copy = GameObject::Instantiate(original, holder);

  // A copied component must point to the object that now owns it, not to the one it was cloned
  // from.
  EXPECT_EQ(&copy.child(0).child(0).GetComponent<Probe>()->gameObject(), &copy.child(0).child(0));
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_EQ(copy.name(), "Template");
  EXPECT_EQ(copy.rect.size, original.rect.size);
  EXPECT_EQ(copy.transform.localPosition, original.transform.localPosition);
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_FALSE(copy.child(0).activeSelf());
  EXPECT_EQ(copy.Find("Inner/Leaf")->GetComponent<Probe>()->setting, 3);
  Probe* copiedProbe = copy.GetComponent<Probe>();
  ASSERT_NE(copiedProbe, nullptr);
  EXPECT_NE(copiedProbe, original.GetComponent<Probe>());
  EXPECT_EQ(copiedProbe->setting, 7);
  // Only the active part of the copy wakes; the original is untouched.
  EXPECT_THAT(journal, ElementsAre("Awake:T", "OnEnable:T"));
  EXPECT_EQ(original.childCount(), 1u);
  EXPECT_EQ(holder.childCount(), 1u);
}

TEST_F(GameObjectTest, InstantiateDropsTheOriginalsTimersAndTasks) {
  GameObject& original = scene.CreateRoot("Template");
  Probe& probe = AddProbe(original, "T");
  int runs = 0;
  // Shorter than one frame of 1/60 s, so the call would run in the first frame if the copy had
  // inherited it.
  probe.Invoke([&] { ++runs; }, 0.01f);

  // Copying into a scene makes a root with the same name. The search below can tell the two apart
  // only because the original is destroyed first.
  GameObject& copy = GameObject::Instantiate(original, scene);
  original.Destroy();
  Steps(3);

  EXPECT_EQ(runs, 0);
  EXPECT_EQ(scene.FindRoot("Template"), &copy);
}

TEST_F(GameObjectTest, FindsByPathAndByName) {
  GameObject& canvas = scene.CreateRoot("Canvas");
  GameObject& row = canvas.CreateChild("Shop").CreateChild("Content").CreateChild("Row");
  // Paths start at the object's children and must match step by step: "Row" alone fails because it
  // lies deeper, and an empty path finds nothing. FindDeep is the search that goes by name at
  // greater depth.
  const struct {
    const char* path;
    GameObject* expected;
  } cases[] = {{"Shop/Content/Row", &row}, {"Shop/Missing", nullptr}, {"", nullptr}, {"Row", nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(canvas.Find(c.path), c.expected) << c.path;
  // For a scene the first step of the path names a root.
  EXPECT_EQ(scene.Find("Canvas/Shop/Content/Row"), &row);
  EXPECT_EQ(scene.Find("Canvas"), &canvas);
  EXPECT_EQ(canvas.FindDeep("Row"), &row);
  EXPECT_EQ(scene.FindDeep("Content"), row.parent());
}

TEST_F(GameObjectTest, SiblingOrderCanBeChanged) {
  GameObject& parent = scene.CreateRoot("Parent");
  for (const char* name : {"A", "B", "C", "D"})
    parent.CreateChild(name);
  auto order = [&] {
    std::string names;
    for (std::size_t i = 0; i < parent.childCount(); ++i)
      names += parent.child(i).name();
    return names;
  };

  parent.child(0).SetAsLastSibling();
  EXPECT_EQ(order(), "BCDA");
  parent.child(3).SetAsFirstSibling();
  EXPECT_EQ(order(), "ABCD");
  // The index is the final place, counted with the object already taken out: B leaves ABCD as ACD,
  // and place 2 gives ACBD.
  parent.child(1).SetSiblingIndex(2);
  EXPECT_EQ(order(), "ACBD");
  // An index past the end means the last place: A leaves CBD and is added behind it.
  parent.child(0).SetSiblingIndex(99);
  EXPECT_EQ(order(), "CBDA");
  EXPECT_EQ(parent.Find("D")->siblingIndex(), 2);
}

// The frame keeps its list of components between frames; each change to the hierarchy must show in the
// next frame's Updates, in hierarchy order.
TEST_F(GameObjectTest, UpdatesFollowEveryChangeToTheHierarchyBetweenFrames) {
  GameObject& first = scene.CreateRoot("First");
  GameObject& second = scene.CreateRoot("Second");
  AddProbe(first, "A");
  AddProbe(second, "B");
  // Runs one frame and returns the labels of its Update entries in order. The prefix "Update:" has
  // 7 characters, so substr(7) leaves the label; Start and Awake entries are dropped.
  auto updates = [&] {
    journal.clear();
    Steps(1);
    std::vector<std::string> seen;
    for (const auto& entry : journal) {
      if (entry.rfind("Update:", 0) == 0)
        seen.push_back(entry.substr(7));
    }
    return seen;
  };
  EXPECT_THAT(updates(), ElementsAre("A", "B"));

  second.SetAsFirstSibling();
  EXPECT_THAT(updates(), ElementsAre("B", "A"));

  AddProbe(first, "A2");  // starts, then updates, in the next frame
  EXPECT_THAT(updates(), ElementsAre("B", "A", "A2"));

  // The walk is depth first: an object's own components, then its children, then the next sibling.
  // So C lands between B and A.
  GameObject& child = second.CreateChild("Child");
  AddProbe(child, "C");
  EXPECT_THAT(updates(), ElementsAre("B", "C", "A", "A2"));

  // The moved child goes behind the components of its new parent, so C now follows A2.
  child.SetParent(first);
  EXPECT_THAT(updates(), ElementsAre("B", "A", "A2", "C"));

  // The copy has the same label, so "C" shows up twice: once under Second, once under First.
  GameObject::Instantiate(child, second);
  EXPECT_THAT(updates(), ElementsAre("B", "C", "A", "A2", "C"));

  first.SetActive(false);  // activity, not structure: read as each turn comes
  EXPECT_THAT(updates(), ElementsAre("B", "C"));
  first.SetActive(true);

  // Takes the copied C along with it; the C that remains is the original, moved under First
  // earlier.
  second.Destroy();
  EXPECT_THAT(updates(), ElementsAre("A", "A2", "C"));

  // Asked to be destroyed, then carried out of every scene before the safe point and brought back: it
  // stays doomed and gets no Update.
  GameObject outside("Outside");
  GameObject& doomed = scene.CreateRoot("Doomed");
  AddProbe(doomed, "D");
  Steps(1);
  AddProbe(first, "Mover").onUpdate = [&](Probe&) {
    // A root has no parent, so this holds once; after the move the parent is "Outside" and the
    // next frame leaves the object alone.
    if (doomed.parent() == nullptr) {
      doomed.Destroy();
      doomed.SetParent(outside);
    }
  };
  Steps(2);
  // Back in the scene under an active parent, where a component that was not doomed would be
  // updated again. Mover comes before C because it sits on First itself, while C sits on a child.
  doomed.SetParent(first);
  EXPECT_THAT(updates(), ElementsAre("A", "A2", "Mover", "C"));
}

TEST_F(GameObjectTest, ReparentingMovesActivityAndRejectsCycles) {
  GameObject& shown = scene.CreateRoot("Shown");
  GameObject& hidden = scene.CreateRoot("Hidden");
  hidden.SetActive(false);
  GameObject& item = shown.CreateChild("Item");
  AddProbe(item, "Item");
  journal.clear();

  // The item's own flag does not change; moving under an inactive parent alone makes it inactive,
  // which brings one OnDisable.
  item.SetParent(hidden);
  EXPECT_EQ(item.parent(), &hidden);
  EXPECT_EQ(shown.childCount(), 0u);
  EXPECT_THAT(journal, ElementsAre("OnDisable:Item"));

  hidden.SetParent(shown);  // a root moves under another object
  EXPECT_EQ(scene.rootCount(), 1u);
  // Item is now below Hidden, which is below Shown, so this would close a loop two levels deep.
  // The next line tries the shortest loop, an object under itself.
  EXPECT_THROW(shown.SetParent(item), std::invalid_argument);
  EXPECT_THROW(shown.SetParent(shown), std::invalid_argument);
}

struct BoxCase {
  const char* name;
  RectTransform parent;
  RectTransform child;
  CanvasRect expected;
};

class CanvasBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The root's box is resolved against the canvas and the child's against the root's, so a case
// covers two levels at once.
TEST_P(CanvasBoxTest, ResolvesThroughTheParentBox) {
  GameObject root("Root");
  root.rect = GetParam().parent;
  GameObject& child = root.CreateChild("Child");
  child.rect = GetParam().child;

  const CanvasRect box = child.CanvasBox();

  // Floats near 1920 lie about 0.0001 apart, so the tolerance allows a few rounding steps but no
  // visible shift.
  EXPECT_NEAR(box.min.x, GetParam().expected.min.x, 1e-3f);
  EXPECT_NEAR(box.min.y, GetParam().expected.min.y, 1e-3f);
  EXPECT_NEAR(box.max.x, GetParam().expected.max.x, 1e-3f);
  EXPECT_NEAR(box.max.y, GetParam().expected.max.y, 1e-3f);
}

// Fills RectTransform by position, so the order here must match the order of its fields; swapping
// two vectors would still compile.
RectTransform Box(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f},
                  glm::vec2 scale = {1.0f, 1.0f}) {
  return RectTransform{anchor, position, size, pivot, scale};
}

// The root is a full-canvas box (anchor at the centre, size of the canvas) unless a case says otherwise.
const RectTransform kFullCanvas = Box({0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);

// On a canvas of 1080 by 1920, a box starts at anchor point plus position minus pivot times size.
// "Centred" gives 540 - 50 = 490 and 960 - 25 = 935. "ScaledParent" moves the child's centre by 50
// * 2 to x = 640 and doubles its width to 20, hence 630 to 650. The mirrored case would run from
// 590 down to 490, so its edges must be put back in order.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CanvasBoxTest,
    ::testing::Values(
        BoxCase{"Centred", kFullCanvas, Box({0.5f, 0.5f}, {0, 0}, {100, 50}), {{490, 935}, {590, 985}}},
        BoxCase{"AnchoredBottomLeft",
                kFullCanvas,
                Box({0, 0}, {10, 20}, {100, 50}, {0, 0}),
                {{10, 20}, {110, 70}}},
        BoxCase{"TopRightPivot",
                kFullCanvas,
                Box({1, 1}, {0, 0}, {100, 50}, {1, 1}),
                {{980, 1870}, {1080, 1920}}},
        BoxCase{"ScaledChild",
                kFullCanvas,
                Box({0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {2, 2}),
                {{440, 910}, {640, 1010}}},
        // The parent's scale 2 around its centre pivot doubles the child's offset and size.
        BoxCase{"ScaledParent",
                Box({0.5f, 0.5f}, {0, 0}, {200, 200}, {0.5f, 0.5f}, {2, 2}),
                Box({0.5f, 0.5f}, {50, 0}, {10, 10}),
                {{630, 950}, {650, 970}}},
        BoxCase{"MirroredKeepsMinBelowMax",
                kFullCanvas,
                Box({0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {-1, 1}),
                {{490, 935}, {590, 985}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformTest, WorldTransformComposesWithTheParent) {
  GameObject parent("Parent");
  parent.transform.localPosition = {10.0f, 0.0f, 0.0f};
  parent.transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  parent.transform.localScale = glm::vec3(2.0f);
  GameObject& child = parent.CreateChild("Child");
  child.transform.localPosition = {1.0f, 0.0f, 0.0f};

  const glm::vec3 world = child.WorldPosition();
  EXPECT_NEAR(world.x, 10.0f, 1e-5f);
  EXPECT_NEAR(world.y, 2.0f, 1e-5f);  // (1,0) scaled by 2 and turned a quarter to +y
  // Rotation leaves the parent's scale out: the turned unit vector keeps length 1, while the
  // position above was doubled.
  const glm::vec3 turned = child.WorldRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-5f);

  // The way back undoes the parent's steps in reverse: (10,6) minus (10,0) is (0,6), turned back a
  // quarter it is (6,0), and divided by the scale 2 it is (3,0).
  child.SetWorldPosition({10.0f, 6.0f, 0.0f});
  EXPECT_NEAR(child.transform.localPosition.x, 3.0f, 1e-5f);
  EXPECT_NEAR(child.WorldPosition().y, 6.0f, 1e-5f);
}

}  // namespace
}  // namespace quenvale
