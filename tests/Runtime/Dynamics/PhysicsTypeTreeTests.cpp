/*
 * Checks the serialized layout of two joints, the wheel collider and the constant force. A test
 * creates a live component, has BuildTypeTree describe it as a tree of fields, and compares names,
 * versions, types and flags with literal values. FieldNames flattens the top level for comparing
 * order, while Field picks out one child for a closer look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

namespace {

// Takes direct children only, in stored order, so one vector comparison catches a missing, extra,
// renamed or moved field. Fields nested inside a child do not appear.
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    return names;
}

// The result refers into the tree passed in, so that tree must outlive it.
const TypeTree& Field(const TypeTree& tree, const std::string& name)
{
    for (const TypeTree& field : tree.m_Children)
        if (field.m_Name == name)
            return field;
    // ADD_FAILURE marks the test as failed but does not stop it. The parent is returned so that a
    // chained member access still has an object to read; checks that follow a miss then look at
    // the parent's values.
    ADD_FAILURE() << name;
    return tree;
}

}  // namespace

using PhysicsTypeTreeTest = ColliderTest;

TEST_F(PhysicsTypeTreeTest, StoredFieldsOfTheSixAxisJoints)
{
    GameObject& object = MakeObject({"Transform", "Rigidbody", "CharacterJoint", "ConfigurableJoint"});
    TypeTree character;
    BuildTypeTree(*object.QueryComponent<CharacterJoint>(), character, 0);
    EXPECT_EQ(FieldNames(character),
              (std::vector<std::string>{"m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis", "m_SwingAxis",
                                        "m_LowTwistLimit", "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit",
                                        "m_BreakForce", "m_BreakTorque"}));
    // The mask tests this one bit and ignores the others. It is expected on the limit's first
    // inner field, not on the limit itself.
    EXPECT_EQ(Field(character, "m_LowTwistLimit").m_Children.front().m_MetaFlag & 0x800u, 0x800u);

    TypeTree configurable;
    BuildTypeTree(*object.QueryComponent<ConfigurableJoint>(), configurable, 0);
    const std::vector<std::string> names = FieldNames(configurable);
    // Must be fatal: the checks below index up to 32 and would read past the end of a shorter
    // list.
    ASSERT_EQ(names.size(), 34u);
    EXPECT_EQ(names[4], "m_SecondaryAxis");
    EXPECT_EQ(names[16], "m_TargetPosition");
    EXPECT_EQ(names[21], "m_TargetRotation");
    EXPECT_EQ(names[23], "m_RotationDriveMode");
    EXPECT_EQ(names[31], "m_SwapBodies");
    EXPECT_EQ(names[32], "m_BreakForce");
    EXPECT_EQ(Field(configurable, "m_XDrive").m_Version, 2);
    EXPECT_EQ(Field(configurable, "m_XDrive").m_Type, "JointDrive");
}

TEST_F(PhysicsTypeTreeTest, StoredFieldsOfTheWheelAndTheConstantForce)
{
    GameObject& object = MakeObject({"Transform", "Rigidbody", "WheelCollider", "ConstantForce"});
    TypeTree wheel;
    BuildTypeTree(*object.QueryComponent<WheelCollider>(), wheel, 0);
    EXPECT_EQ(wheel.m_Version, 1);
    EXPECT_EQ(FieldNames(wheel),
              (std::vector<std::string>{"m_GameObject", "m_Center", "m_Radius", "m_SuspensionDistance",
                                        "m_SuspensionSpring", "m_Mass", "m_ForwardFriction", "m_SidewaysFriction",
                                        "m_Enabled"}));
    // Unlike the masked checks on the joints, this demands that the whole flag word is zero.
    EXPECT_EQ(Field(wheel, "m_ForwardFriction").m_MetaFlag, 0u);
    EXPECT_EQ(Field(wheel, "m_ForwardFriction").m_Children.size(), 5u);

    TypeTree push;
    BuildTypeTree(*object.QueryComponent<ConstantForce>(), push, 0);
    EXPECT_EQ(push.m_Version, 1);
    // Here m_Enabled follows m_GameObject directly, while the wheel stores it last, so the two
    // lists cannot share a common prefix and tail.
    EXPECT_EQ(FieldNames(push), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Force", "m_RelativeForce",
                                                          "m_Torque", "m_RelativeTorque"}));
}
