#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The cached maps and rotations against a walk of the chain, link by link (scale, rotation,
// translation): they agree within float rounding at every depth, follow a link that moves (a
// rotation asked for after the pose was brought up to date too), and a scale of 0 maps back to 0.
TEST_F(ObjectTest, CachedWorldMapsAgreeWithTheChainAndFollowItsChanges) {
    std::vector<Transform*> chain;
    for (int i = 0; i < 6; ++i) {
        Transform* t =
            GameObject::Create("L" + std::to_string(i), chain.empty() ? nullptr : chain.back())
                ->transform();
        t->SetLocalPosition({1.0f + i, -0.5f * i, 2.0f});
        t->SetLocalRotation(Quaternion::Euler(10.0f * i, 35.0f - 7.0f * i, 5.0f * i));
        t->SetLocalScale({1.0f + 0.1f * i, 0.8f, 1.3f - 0.05f * i});
        chain.push_back(t);
    }
    auto walkOut = [](const Transform* t, Vector3 p) {
        for (; t; t = t->parent())
            p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
        return p;
    };
    auto walkIn = [](const Transform* t, Vector3 p) {
        std::vector<const Transform*> links;
        for (; t; t = t->parent()) links.insert(links.begin(), t);
        for (const Transform* l : links) {
            p = Quaternion::Inverse(l->localRotation()) * (p - l->localPosition());
            const Vector3 s = l->localScale();
            p = {s.x ? p.x / s.x : 0, s.y ? p.y / s.y : 0, s.z ? p.z / s.z : 0};
        }
        return p;
    };
    auto expectNear = [](Vector3 a, Vector3 b, const char* what) {
        const float tolerance = 1e-4f * std::max(1.0f, b.magnitude());
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    };
    auto walkTurn = [](const Transform* t, Vector3 v) {
        for (; t; t = t->parent()) v = t->localRotation() * v;
        return v;
    };
    const Vector3 point{0.3f, -1.2f, 2.5f};
    for (int round = 0; round < 2; ++round) {
        // Every pose brought up to date for where it stands first: the rotations are asked for
        // only after that, from the deepest up.
        chain.back()->position();
        for (auto t = chain.rbegin(); t != chain.rend(); ++t)
            expectNear((*t)->rotation() * point, walkTurn(*t, point), "rotation");
        for (const Transform* t : chain) {
            expectNear(t->TransformPoint(point), walkOut(t, point), "out");
            expectNear(t->InverseTransformPoint(point), walkIn(t, point), "in");
            expectNear(t->position(), walkOut(t->parent(), t->localPosition()), "position");
        }
        chain[2]->SetLocalRotation(Quaternion::Euler(0, 120, 30));  // everything below moves
        chain[2]->SetLocalPosition({-4, 1, 0});
    }
    chain[3]->SetLocalScale({0, 1, 1});
    EXPECT_EQ(chain[3]->InverseTransformPoint(point).x, 0.0f);
    expectNear(chain[5]->TransformPoint(point), walkOut(chain[5], point), "flattened");
}

// Whatever was read before a change (one branch, a leaf, nothing), the change reaches every pose
// below it: a long run of random moves, reparents, new objects and destroys, each read checked
// against a walk of the chain.
TEST_F(ObjectTest, CachedPosesFollowEveryChangeAboveWhateverWasReadBefore) {
    std::mt19937 random(28);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto any = [&] { return std::uniform_real_distribution<float>(-3.0f, 3.0f)(random); };
    std::vector<Ref<Transform>> all;
    for (int i = 0; i < 12; ++i) {
        Transform* parent = i == 0 || pick(4) == 0 ? nullptr : all[pick(i)].Get();
        all.push_back(GameObject::Create("T" + std::to_string(i), parent)->transform());
    }
    auto walk = [](const Transform* t) {
        Vector3 p = t->localPosition();
        for (t = t->parent(); t; t = t->parent())
            p = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
        return p;
    };
    int reads = 0;
    for (int step = 0; step < 3000; ++step) {
        Transform* t = all[pick(static_cast<int>(all.size()))].Get();
        if (!t) continue;
        switch (pick(8)) {
            case 0:
                t->SetLocalPosition({any(), any(), any()});
                break;
            case 1:
                t->SetLocalRotation(Quaternion::Euler(60 * any(), 60 * any(), 60 * any()));
                break;
            case 2:
                t->SetPosition({any(), any(), any()});
                break;
            case 3: {
                Transform* to = all[pick(static_cast<int>(all.size()))].Get();
                if (to && !to->IsChildOf(t)) t->SetParent(pick(3) ? to : nullptr, pick(2) == 0);
                break;
            }
            case 4:
                if (pick(6) == 0) {
                    all.push_back(GameObject::Create("N", t)->transform());
                } else if (pick(10) == 0 && t->parent() && all.size() > 8) {
                    Destroy(t->gameObject());
                    Engine::Step();
                    std::erase_if(all, [](const Ref<Transform>& r) { return !r; });
                }
                break;
            default: {
                const Vector3 cached = t->position(), walked = walk(t);
                const float tolerance = 1e-4f * std::max(1.0f, walked.magnitude());
                ASSERT_NEAR(cached.x, walked.x, tolerance) << "step " << step;
                ASSERT_NEAR(cached.y, walked.y, tolerance) << "step " << step;
                ASSERT_NEAR(cached.z, walked.z, tolerance) << "step " << step;
                ++reads;
            }
        }
    }
    EXPECT_GT(reads, 800);
}

// Where an object stands, read alone right after a move, is the translation of its whole pose
// to the last bit, and LookAt aims from it the same way: at the root, under a parent, under a
// parent that moved too.
TEST_F(ObjectTest, APositionReadAloneIsTheWholePosesTranslationToTheLastBit) {
    struct Case {
        const char* name;
        bool parented, parentMoves;
    };
    auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : {Case{"root", false, false}, Case{"child", true, false},
                          Case{"moved parent", true, true}}) {
        Transform* pose[2];
        for (Transform*& t : pose) {
            Transform* parent = nullptr;
            if (c.parented) {
                parent = GameObject::Create("P")->transform();
                parent->SetLocalPosition({3.1f, -0.7f, 12.9f});
                parent->SetLocalRotation(Quaternion::Euler(13, 71, -4));
                parent->SetLocalScale({1.3f, 0.9f, 1.1f});
            }
            t = GameObject::Create("T", parent)->transform();
            t->position();
            if (c.parentMoves) parent->SetLocalPosition({-2.3f, 0.4f, 5.7f});
            t->SetPosition({1.7f, 2.9f, -3.3f});
        }
        pose[1]->TransformPoint(Vector3::one());  // the whole pose made first
        EXPECT_TRUE(same(pose[0]->position(), pose[1]->position())) << c.name;
        for (Transform* t : pose) t->LookAt({-5.1f, 0.3f, 8.7f});
        EXPECT_TRUE(same(pose[0]->rotation(), pose[1]->rotation())) << c.name;
        EXPECT_TRUE(same(pose[0]->position(), pose[1]->position())) << c.name;
    }
}

// Moves its own object as it is freed, after the object's children are gone.
class MovesWhenFreed : public Behaviour {
public:
    ~MovesWhenFreed() override { transform()->SetLocalPosition({9, 9, 9}); }
};

TEST_F(ObjectTest, AnObjectMovedWhileItIsFreedDoesNotReachItsFreedChildren) {
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<MovesWhenFreed>();
    Transform* child = GameObject::Create("C", parent->transform())->transform();
    EXPECT_EQ(child->position().x, 0.0f);  // the child's pose made, so the parent's is too
    Destroy(parent);
    Engine::Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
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
