#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/engine/EngineFixture.h"

using namespace engine;

class ObjectTest : public testing_support::EngineTest {};

TEST_F(ObjectTest, HandlesReadNullOnceDestroyedAndNeverResolveToANewObject) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ra = a;
    Ref<Transform> rt = a->transform();
    EXPECT_EQ(ra.Get(), a);
    Destroy(a);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(ra == nullptr);
    EXPECT_FALSE(rt);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1)
        << "still standing until the frame ends";
    Engine::Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
    // The freed slot is reused with a new generation: the old handle stays null.
    GameObject* b = GameObject::Create("B");
    EXPECT_FALSE(ra);
    EXPECT_NE(ra, Ref<GameObject>(b));
    EXPECT_EQ(Ref<GameObject>(b), Ref<GameObject>(b));
}

TEST_F(ObjectTest, TransformsComposeParentPoseAndKeepWorldPoseOnReparent) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    Vector3 w = child->transform()->position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    EXPECT_NEAR(
        child->transform()->InverseTransformPoint(child->transform()->TransformPoint({1, 2, 3})).z,
        3, 1e-4);

    GameObject* other = GameObject::Create("O");
    other->transform()->SetPosition({0, 5, 0});
    child->transform()->SetParent(other->transform(), true);
    EXPECT_NEAR(child->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform()->position().y, 0, 1e-4);
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(child->transform()->localPosition().y, -5.0f) << "the local pose is kept";
    EXPECT_EQ(parent->transform()->childCount(), 1);
    EXPECT_EQ(other->transform()->childCount(), 0);
    child->transform()->SetParent(nullptr);
    EXPECT_EQ(child->transform()->parent(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 3);
    // A parent cannot move below its own child.
    child->transform()->SetParent(parent->transform());
    auto previous = Debug::SetSink([](LogLevel, const std::string&) {});
    parent->transform()->SetParent(child->transform());
    Debug::SetSink(previous);
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    b->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    c->transform()->SetParent(a->transform());
    EXPECT_TRUE(c->activeInHierarchy()) << "moving out from under an inactive parent activates";
    EXPECT_EQ(a->transform()->Find("B")->gameObject(), b) << "inactive children are still found";
}

TEST_F(ObjectTest, TagsAndLayers) {
    GameObject* v = GameObject::Create("Truck");
    v->tag = "Vehicle";
    v->layer = 8;
    EXPECT_EQ(GameObject::FindWithTag("Vehicle"), v);
    EXPECT_TRUE(v->transform()->CompareTag("Vehicle"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Vehicle").size(), 1u);
    v->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Vehicle"), nullptr);
}

TEST(ProcessExitTest, ObjectsStillStandingAtExitAreFreedCleanly) {
    // The sanitizer build reports a use after free at exit if the handle table goes before the
    // scenes that hold objects; the child then exits non-zero.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        GameObject::Create("Left")->AddComponent<MeshFilter>();
        Resources::LoadPrefab("Props/Crate");
        Engine::Step();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
