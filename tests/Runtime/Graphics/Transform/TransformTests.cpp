/*
 * Builds small Transform hierarchies and checks what they report: scale classes, world and local
 * poses, parent and child links, path lookups, and the notifications sent along the way. The
 * fixture attaches a parent before any recorder exists, so the shared event log holds only what
 * the test itself triggers afterwards. Tests that expect events compare the whole log, so an
 * extra, absent or reordered notification counts as a failure. The last test lets a recorder
 * destroy objects while a notification is still being delivered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/BaseClasses/GameObjectTestClasses.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;

namespace
{
// An absolute bound for each component, so expected values should stay small; the tests here use
// magnitudes up to about ten.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

class TransformTest : public GameObjectFixture
{
protected:
    void SetUp() override { SetUpRecordingMessageHandlers(true); }

    // Attaches with flags 0 rather than the default, which keeps the world pose and would rewrite
    // the local values. The game object owns the transform, so the reference dangles once that
    // object is destroyed.
    Transform& NewTransform(const char* name, Transform* parent = nullptr, bool active = true)
    {
        Transform& transform = *NewGameObject(name, active).QueryComponent<Transform>();
        if (parent != nullptr)
            transform.SetParent(parent, 0);
        return transform;
    }

    // A chain root -> ... of the given length, each link moved and turned a little.
    std::vector<Transform*> NewChain(int length)
    {
        std::vector<Transform*> chain;
        for (int i = 0; i < length; ++i)
        {
            // The previous link is the parent, so the vector runs from the root to the deepest
            // link.
            Transform& link = NewTransform("link", chain.empty() ? nullptr : chain.back());
            link.SetLocalPosition(Vector3f(1.0f, 0.5f, 0.0f));
            link.SetLocalEulerAngles(Vector3f(0.0f, 3.0f, 1.0f));
            chain.push_back(&link);
        }
        return chain;
    }

    static RecordingComponent& AddRecorder(Transform& transform, const char* label)
    {
        return GameObjectFixture::AddRecorder(*transform.GetGameObject(), label);
    }
};

TEST_F(TransformTest, LocalScaleClass)
{
    // The rows pin the edges of the classification. A spread of 0.00005 between axes still counts
    // as uniform while 0.0002 does not, and 1.00005 still counts as no scale. A zero axis is
    // classed with the odd negatives, whereas a NaN is non-uniform only.
    struct Case
    {
        Vector3f scale;
        int scaleClass;
    } const cases[] = {
        {{2.0f, 2.0f, 2.00005f}, ScaleUniform},
        {{2.0f, 2.0f, 2.0002f}, ScaleNonUniform},
        {{-1.0f, -1.0f, -1.0f}, ScaleNonUniform | ScaleOddNegative},
        {{1.0f, 1.0f, 1.00005f}, ScaleNone},
        {{1.0f, 0.0f, 1.0f}, ScaleNonUniform | ScaleOddNegative},
        {{std::nanf(""), 1.0f, 1.0f}, ScaleNonUniform},
    };
    Transform& transform = NewTransform("Scaled");
    for (const Case& c : cases)
    {
        // One transform takes every scale in turn, so each write has to replace the class left by
        // the row before.
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(transform.GetLocalScaleClass(), c.scaleClass) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, WorldScaleClassMirrorsOnlyForAnOddNumberOfNegativeAxes)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    parent.SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    child.SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));

    Matrix4x4f matrix;
    EXPECT_EQ(parent.GetLocalToWorldMatrix(matrix), ScaleNonUniform | ScaleOddNegative);
    // The two mirrors cancel, -1 * -1 = 1, so the odd-negative bit goes away. The non-uniform bit
    // stays even though the lossy scale comes out as (1, 1, 1): the class is combined along the
    // chain, not worked out from the final scale.
    EXPECT_EQ(child.GetLocalToWorldMatrix(matrix), ScaleNonUniform);
    ExpectNear(child.GetLossyScale(), Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(TransformTest, WorldReadsAgreeWithTheCachedMatrix)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    parent.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f)), Vector3f(2.0f, 1.0f, 0.5f));
    child.SetLocalTRS(Vector3f(0.5f, -1.0f, 2.0f), EulerToQuaternion(Vector3f(-0.4f, 0.9f, 0.0f)), Vector3f(1.5f, 1.5f, 1.5f));

    Matrix4x4f matrix;
    // The child's own scale is uniform; the non-uniform class comes from the parent's (2, 1, 0.5).
    EXPECT_EQ(child.GetLocalToWorldMatrix(matrix), ScaleNonUniform);
    const Vector3f point(0.3f, -0.7f, 1.1f);
    ExpectNear(child.TransformPoint(point), matrix.MultiplyPoint3(point));
    // The position has to be the place where the matrix takes the local origin.
    ExpectNear(child.GetPosition(), matrix.MultiplyPoint3(Vector3f::zero));
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(point)), point);
    ExpectNear(child.GetWorldToLocalMatrix().MultiplyPoint3(matrix.MultiplyPoint3(point)), point);
    ExpectNear(child.InverseTransformDirection(child.TransformDirection(point)), point);

    // Moving the parent must invalidate the child's cached matrix.
    parent.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The local matrix still holds the pose from before the move, so it must be read again before
    // it can be compared with the new position.
    child.GetLocalToWorldMatrix(matrix);
    ExpectNear(child.GetPosition(), matrix.MultiplyPoint3(Vector3f::zero));
}

TEST_F(TransformTest, ChainsDeeperThanTheWalkStackGetTheSameMatrixAsAStepByStepProduct)
{
    std::vector<Transform*> chain = NewChain(70);
    Matrix4x4f expected = Matrix4x4f::identity;
    for (Transform* link : chain)
    {
        Matrix4x4f local;
        // Translation and rotation are enough here because no link in the chain is given a scale.
        // The product is built from the root down, the order in which each parent's space encloses
        // its child's.
        local.SetTR(link->GetLocalPosition(), link->GetLocalRotation());
        expected.MultiplyInPlace(local);
    }
    // Writes the position the root already has, so the product computed above remains the right
    // answer.
    chain.front()->SetLocalPosition(Vector3f(1.0f, 0.5f, 0.0f));
    Matrix4x4f actual;
    chain.back()->GetLocalToWorldMatrix(actual);
    EXPECT_TRUE(CompareApproximately(actual, expected, 1e-3f));
    ExpectNear(chain.back()->GetPosition(), expected.MultiplyPoint3(Vector3f::zero));
}

TEST_F(TransformTest, ReparentingUnderItselfOrADescendantChangesNothing)
{
    Transform& root = NewTransform("Root");
    Transform& child = NewTransform("Child", &root);
    Transform& grandChild = NewTransform("GrandChild", &child);
    // Added after the hierarchy is built, so the empty log below means that the refused calls sent
    // the root no notification.
    AddRecorder(root, "root");

    EXPECT_FALSE(root.SetParent(&root));
    // Accepting this would close a loop root -> child -> grandChild -> root, and a walk up the
    // parents would never end.
    EXPECT_FALSE(root.SetParent(&grandChild));
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(grandChild.GetParent(), &child);
    EXPECT_EQ(root.GetChildrenCount(), 1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(TransformTest, ReparentingToTheSameParentMovesToTheEndAndNotifies)
{
    Transform& parent = NewTransform("Parent");
    Transform& first = NewTransform("First", &parent);
    Transform& second = NewTransform("Second", &parent);
    AddRecorder(first, "first");

    // The child is taken out and appended again, so the order First, Second becomes Second, First.
    // The call reports success although the parent stays the same.
    EXPECT_TRUE(first.SetParent(&parent, 0));
    EXPECT_EQ(parent.GetChild(0), &second);
    EXPECT_EQ(parent.GetChild(1), &first);
    EXPECT_THAT(Events(), ElementsAre("first:OnTransformChanged(43)"));
}

TEST_F(TransformTest, KeepingTheWorldPoseUnderAScaledParentShrinksTheLocalScale)
{
    Transform& parent = NewTransform("Parent");
    parent.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    parent.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Created without a parent, so that the SetParent below is the call that has to preserve the
    // pose.
    Transform& child = NewTransform("Child");
    child.SetLocalPosition(Vector3f(3.0f, 4.0f, 5.0f));
    AddRecorder(child, "child");

    EXPECT_TRUE(child.SetParent(&parent));
    // World scale 1 under a parent scaled by 2 needs a local scale of 1 / 2 = 0.5. The local
    // position becomes ((3 - 1) / 2, 4 / 2, 5 / 2) = (1, 2, 2.5), which the parent maps back to
    // (3, 4, 5).
    ExpectNear(child.GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f));
    ExpectNear(child.GetPosition(), Vector3f(3.0f, 4.0f, 5.0f));
    // Keeping the pose sends four separate notifications in this order, so handlers run while the
    // reparenting is still in progress. The last test destroys the object during the first of
    // them.
    EXPECT_THAT(Events(), ElementsAre("child:OnTransformChanged(2)", "child:OnTransformChanged(1)",
                                      "child:OnTransformChanged(11)", "child:OnTransformChanged(32)"));
}

TEST_F(TransformTest, ChangesReachDescendantsAsPositionChanges)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    AddRecorder(parent, "parent");
    AddRecorder(child, "child");

    parent.SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.0f, 0.0f)));
    // Adds no event to the log, yet the child's world position must still follow: it sits at the
    // parent's origin, so its x becomes 5.
    parent.SetPositionSilently(Vector3f(5.0f, 0.0f, 0.0f));
    // For a turned parent the child receives 3, the parent's 2 plus 1, since turning a parent can
    // also move its children. The 1 alone is what a child receives when its parent is only moved,
    // as the last test shows.
    EXPECT_THAT(Events(), ElementsAre("parent:OnTransformChanged(2)", "child:OnTransformChanged(3)"));
    EXPECT_FLOAT_EQ(child.GetPosition().x, 5.0f);
}

TEST_F(TransformTest, RotationsAboutAnAxis)
{
    Transform& parent = NewTransform("Parent");
    parent.SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    Transform& child = NewTransform("Child", &parent);

    const Quaternionf before = child.GetLocalRotation();
    // An axis only 0.001 long is too short to give a direction, so the rotation must come back
    // unchanged, not merely close.
    child.RotateAroundLocal(Vector3f(0.001f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(child.GetLocalRotation(), before);

    // A world axis: after the parent's turn local z points along world x,
    // and a quarter turn about world z takes that to world y.
    child.RotateAround(Vector3f(0.0f, 0.0f, 3.0f), 1.5707964f);
    ExpectNear(child.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 1.0f, 0.0f));

    // Turning the child about a world axis may change only the child's local rotation, never the
    // parent's.
    ExpectNear(parent.GetLocalEulerAngles(), Vector3f(0.0f, 90.0f, 0.0f));
}

TEST_F(TransformTest, ZeroScaleAxisMapsToZeroInTheInverseMatrix)
{
    Transform& flat = NewTransform("Flat");
    flat.SetLocalScale(Vector3f(2.0f, 0.0f, 1.0f));
    // The inverse divides by each scale: 4 / 2 = 2 and 1 / 1 = 1. Dividing 7 by the zero axis
    // would give infinity, so that axis yields 0 instead, and the matrix and the direct point
    // conversion must agree on it.
    ExpectNear(flat.GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(4.0f, 7.0f, 1.0f)), Vector3f(2.0f, 0.0f, 1.0f));
    ExpectNear(flat.InverseTransformPoint(Vector3f(4.0f, 7.0f, 1.0f)), Vector3f(2.0f, 0.0f, 1.0f));
}

TEST_F(TransformTest, FindChildByPath)
{
    Transform& root = NewTransform("Root");
    Transform& a = NewTransform("a", &root);
    Transform& unnamed = NewTransform("", &a);
    Transform& b = NewTransform("b", &unnamed);

    EXPECT_EQ(root.FindChildByPath("a"), &a);
    // The empty part between the two slashes is a name of its own and matches the unnamed child;
    // repeated slashes are not merged.
    EXPECT_EQ(root.FindChildByPath("a//b"), &b);
    // Two dots climb to the parent, from which the search goes down again; on a root, which has no
    // parent, they find nothing.
    EXPECT_EQ(a.FindChildByPath("../a"), &a);
    EXPECT_EQ(a.FindChildByPath(".."), &root);
    EXPECT_EQ(root.FindChildByPath(".."), nullptr);
    EXPECT_EQ(root.FindChildByPath("a/missing"), nullptr);
    // With a leading slash the path starts at the top of the scene, so it names the root itself
    // and not a child of it.
    EXPECT_EQ(root.FindChildByPath("/Root/a"), &a);
}

TEST_F(TransformTest, PathSearchGivesUpBeyondTwoThousandLevels)
{
    std::vector<Transform*> chain;
    std::string path;
    for (int depth = 0; depth < 2002; ++depth)
    {
        chain.push_back(&NewTransform("n", chain.empty() ? nullptr : chain.back()));
        // The first object is where the search starts, so it adds no part: 2002 objects give a
        // path of 2001 parts.
        if (depth > 0)
            path += path.empty() ? "n" : "/n";
    }
    EXPECT_EQ(chain.front()->FindChildByPath(path.c_str()), nullptr);
    // Cutting the last two characters removes one "/n" and leaves 2000 parts, the deepest path
    // still followed. It ends at index 2000, which is size() - 2.
    const std::string shorterPath = path.substr(0, path.size() - 2);
    EXPECT_EQ(chain.front()->FindChildByPath(shorterPath.c_str()), chain[chain.size() - 2]);
}

TEST_F(TransformTest, SceneSearchByPath)
{
    Transform& root = NewTransform("A");
    Transform& nested = NewTransform("B", &root);
    // A second "A" deeper in the tree, which the search for "/A" must not return in place of the
    // root.
    NewTransform("A", &nested);
    Transform& inactiveRoot = NewTransform("Hidden", nullptr, false);
    NewTransform("Child", &inactiveRoot, false);

    EXPECT_EQ(FindTransformByPath("/A"), &root);
    // Without a leading slash the path still starts at a root.
    EXPECT_EQ(FindTransformByPath("A/B"), &nested);
    EXPECT_EQ(FindTransformByPath("/B"), nullptr);
    // An inactive root is not found, even by its exact name.
    EXPECT_EQ(FindTransformByPath("Hidden"), nullptr);
    EXPECT_EQ(FindTransformByPath("/"), nullptr);
}

TEST_F(TransformTest, CheckConsistencyRepairsValuesAndChildLinks)
{
    Transform& parent = NewTransform("Parent");
    Transform& unloadable = NewTransform("Unloadable", &parent);
    Transform& strayed = NewTransform("Strayed", &parent);
    Transform& kept = NewTransform("Kept", &parent);
    Transform& other = NewTransform("Other");
    // Breaks one side of each link: the parent's entry for the first child now names an object
    // that doesn't exist, and the second child names Other as its parent while the old parent
    // still lists it.
    RedirectReferences(parent, unloadable.GetInstanceID(), kMissingInstanceID);
    RedirectReferences(strayed, parent.GetInstanceID(), other.GetInstanceID());
    parent.SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 1.0f, std::nanf("")));

    LogCapture log;
    parent.CheckConsistency();
    // The messages follow the order of the children. The expected list holds none for the
    // position, whose infinite and NaN components are set to 0 while the valid 1 is kept.
    EXPECT_THAT(log.Messages(), ElementsAre("CheckConsistency: Transform child can't be loaded",
                                            "CheckConsistency: Transform child has another parent"));
    ASSERT_EQ(parent.GetChildrenCount(), 1);
    EXPECT_EQ(parent.GetChild(0), &kept);
    EXPECT_EQ(parent.GetLocalPosition(), Vector3f(0.0f, 1.0f, 0.0f));

    // The child's own check completes the link from the other side by adding it to the children of
    // the parent it names.
    strayed.CheckConsistency();
    EXPECT_EQ(other.GetChild(0), &strayed);
    // Unlinked from the parent by the redirect: destroy it on its own.
    DestroyObjectImmediately(unloadable.GetGameObject());
}

TEST_F(TransformTest, AChangeHandlerMayDestroyWhatTheNotificationIsWalking)
{
    enum Victim
    {
        kOwnGameObject,
        kParent
    };
    struct Case
    {
        const char* name;
        Victim victim;
        bool reparent;
        std::vector<std::string> events;
        bool secondChildLives;
    } const cases[] = {
        {"moved parent, handler destroys its own game object", kOwnGameObject, false,
         {"c1:OnTransformChanged(1)", "c1:Deactivate(3)", "c1:WillDestroy(0)", "c1:destroyed(0)",
          "c2:OnTransformChanged(1)"},
         true},
        {"moved parent, handler destroys the parent", kParent, false,
         {"c1:OnTransformChanged(1)", "c1:Deactivate(3)", "c1:WillDestroy(0)", "c2:Deactivate(3)",
          "c2:WillDestroy(0)", "c1:destroyed(0)", "c2:destroyed(0)"},
         false},
        {"reparented keeping its pose, handler destroys its own game object", kOwnGameObject, true,
         {"c1:OnTransformChanged(2)", "c1:Deactivate(3)", "c1:WillDestroy(0)", "c1:destroyed(0)"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& parent = NewTransform("Parent");
        Transform& first = NewTransform("C1", &parent);
        Transform& second = NewTransform("C2", &parent);
        Transform& elsewhere = NewTransform("Elsewhere");
        // Moves the new parent off the origin, so keeping the pose would need a local position of
        // (0, -2, 0) and not just a new link.
        elsewhere.SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
        AddRecorder(first, "c1");
        AddRecorder(second, "c2");
        const int secondID = second.GetInstanceID();
        GameObject* victim = c.victim == kParent ? parent.GetGameObject() : first.GetGameObject();
        // The pointer is captured by value. The observer gets the bare event name, without the
        // label and number that the log entries carry.
        RecordingComponent::Observer() = [victim](RecordingComponent& recorder, const std::string& event) {
            if (recorder.label == "c1" && event == "OnTransformChanged")
                DestroyObjectImmediately(victim);
        };

        if (c.reparent)
            EXPECT_TRUE(first.SetParent(&elsewhere));
        else
            parent.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        // The captured pointer now names a destroyed object, so the observer must not outlive the
        // round.
        RecordingComponent::Observer() = nullptr;
        EXPECT_EQ(Events(), c.events);
        // Looks the object up by its saved ID, because the reference to it dangles when the parent
        // was destroyed.
        EXPECT_EQ(LookUpLoadedObject(secondID) != nullptr, c.secondChildLives);
        Events().clear();
    }
}
} // namespace
