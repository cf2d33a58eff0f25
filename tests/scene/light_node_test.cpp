// The light node: defaults, change bits, the values uploaded per kind, cloning, and the
// renderer's walk over a list of weak light references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/weak_ref.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/light_node.h"
#include "tests/scene/node_test_support.h"
#include "tests/support/expect_values.h"

namespace {

// Compares with EXPECT_EQ and no tolerance, so expected values must be the very floats the light
// was given, such as 0.1f, not results of rounding arithmetic. EXPECT lets the remaining
// components report after one fails.
void expectVec4(const Vec4& a, const Vec4& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

TEST_F(NodeTest, NewLightHasItsDefaultsAndEveryChangeBit) {
    RRef<RLightNode> light(new RLightNode);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->nodeType(), RNode::TYPE_LIGHT);
    EXPECT_TRUE(light->hasFlags(RNode::FLAG_ENABLED));
    EXPECT_FALSE(light->isVisible());
    expectVecNear(light->worldPosition(), Vec3{0, 0, 5}, 0.0f);
    EXPECT_EQ(light->kind(), 0);
    // The whole mask is compared, so a new light has colours, shape, position and direction
    // pending before its first update().
    EXPECT_EQ(light->changeBits(), RLightNode::CHANGE_BITS);
    expectVec4(light->pointLight(), Vec4{0, 0, 0, 1});
    expectVec4(light->ambientColor(), Vec4{1, 1, 1, 1});
    expectVec4(light->diffuseColor(), Vec4{1, 1, 1, 1});
    expectVec4(light->specularColor1(), Vec4{0.1f, 0.1f, 0.1f, 1});
    expectVec4(light->specularColor2(), Vec4{0.1f, 0.1f, 0.2f, 1});
    expectVecNear(light->attenuation(), Vec3{1, 0, 0}, 0.0f);
    EXPECT_EQ(light->coneAngle1(), PI);
    EXPECT_EQ(light->coneAngle2(), PI);
    // 0x12 is 18; keeping its low four bits leaves 2, and the 0x10 part does not show in kind().
    EXPECT_EQ(RLightNode(0x12).kind(), 2); // low four bits
}

// Runs each setter on its own light, first with the value already held, then with a new one.
// Comparing changeBits() with equality rather than a mask also catches a setter that raises a
// second bit.
TEST_F(NodeTest, LightSettersRaiseTheirChangeBitOnlyOnAChange) {
    using Setter = std::function<void(RLightNode&)>;
    struct Case {
        const char* name;
        // Must pass the constructor's default, or the no-change check fails. The table thereby
        // also pins defaults the first test leaves out: range 0, exponent 0 and a zero direction.
        Setter same;
        Setter changed;
        std::uint16_t bit;
    };
    const Case cases[] = {
        {"kind", [](RLightNode& l) { l.setKind(0); }, [](RLightNode& l) { l.setKind(1); },
         RLightNode::CHANGED_SHAPE},
        {"range", [](RLightNode& l) { l.setRange(0); }, [](RLightNode& l) { l.setRange(5); },
         RLightNode::CHANGED_SHAPE},
        {"attenuation",
         [](RLightNode& l) {
             l.setAttenuation(Vec3{1, 0, 0});
         },
         [](RLightNode& l) {
             l.setAttenuation(Vec3{1, 0.5f, 0});
         },
         RLightNode::CHANGED_SHAPE},
        {"cone", [](RLightNode& l) { l.setConeAngles(PI, PI); },
         [](RLightNode& l) { l.setConeAngles(0.5f, 0.6f); }, RLightNode::CHANGED_SHAPE},
        {"exponent", [](RLightNode& l) { l.setConeExponent(0); },
         [](RLightNode& l) { l.setConeExponent(2); }, RLightNode::CHANGED_SHAPE},
        {"ambient",
         [](RLightNode& l) {
             l.setAmbientColor(Vec4{1, 1, 1, 1});
         },
         [](RLightNode& l) {
             l.setAmbientColor(Vec4{0.5f, 1, 1, 1});
         },
         RLightNode::CHANGED_COLORS},
        {"diffuse",
         [](RLightNode& l) {
             l.setDiffuseColor(Vec4{1, 1, 1, 1});
         },
         [](RLightNode& l) {
             // Differs from the default in the fourth component alone, so a comparison that looked
             // at three components would miss it. The point light case does the same, with 1
             // becoming 2.
             l.setDiffuseColor(Vec4{1, 1, 1, 0});
         },
         RLightNode::CHANGED_COLORS},
        {"specular 2",
         [](RLightNode& l) {
             l.setSpecularColor2(Vec4{0.1f, 0.1f, 0.2f, 1});
         },
         [](RLightNode& l) { l.setSpecularColor2(Vec4{}); }, RLightNode::CHANGED_COLORS},
        {"point light",
         [](RLightNode& l) {
             l.setPointLight(Vec4{0, 0, 0, 1});
         },
         [](RLightNode& l) {
             l.setPointLight(Vec4{0, 0, 0, 2});
         },
         RLightNode::CHANGED_POINT_LIGHT},
        {"direction", [](RLightNode& l) { l.setDirection(Vec3{}); },
         [](RLightNode& l) {
             l.setDirection(Vec3{0, -1, 0});
         },
         RLightNode::CHANGED_DIRECTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RLightNode> light(new RLightNode);
        // A new light starts with every bit raised; they have to be cleared first, or nothing a
        // setter raises could be seen.
        light->update();
        EXPECT_EQ(light->changeBits(), 0);
        c.same(*light);
        EXPECT_EQ(light->changeBits(), 0);
        c.changed(*light);
        EXPECT_EQ(light->changeBits(), c.bit);
        light->update();
        EXPECT_EQ(light->changeBits(), 0);
    }
}

TEST_F(NodeTest, UploadedLightValuesDependOnTheKind) {
    struct Case {
        int kind;
        Vec4 attenuation;
        Vec3 spot;
    };
    // All four lights get the same setter calls, so the differences come from the kind alone.
    // Kinds 1 and 2 pass the attenuation through with the range 40 in w; kinds 0 and 3 give
    // constants instead. For kind 2 the cosines stand in reverse setter order: cos(0.25) from the
    // second angle, then cos(0.5) from the first.
    const Case cases[] = {
        {0, Vec4{1, 0, 0, 0}, Vec3{-1, -1, 0}},
        {1, Vec4{2, 0.5f, 0.25f, 40}, Vec3{-1, -1, 0}},
        {2, Vec4{2, 0.5f, 0.25f, 40}, Vec3{std::cos(0.25f), std::cos(0.5f), 3}},
        {3, Vec4{1, 0, 0, 0}, Vec3{-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RRef<RLightNode> light(new RLightNode(c.kind));
        light->setAttenuation(Vec3{2, 0.5f, 0.25f});
        light->setRange(40);
        light->setConeAngles(0.5f, 0.25f);
        light->setConeExponent(3);
        expectVec4(light->attenuationParameters(), c.attenuation);
        expectVecNear(light->spotParameters(), c.spot, 0.0f);
    }
}

// Billboarding is switched on and the camera stands off to the side, yet the light's z axis must
// stay (0, 0, 1). The parent's quarter turn about z carries the direction (1, 0, 0) to (0, 1, 0).
// The small tolerance absorbs the rounding of PI / 2 in float.
TEST_F(NodeTest, LightIgnoresTheCameraAndTurnsItsDirectionWithTheTree) {
    RRef<RCameraNode> camera(new RCameraNode(0));
    camera->setPosition(Vec3{10, 0, 0});
    RRef<RNode> parent = makeNode();
    RRef<RLightNode> light(new RLightNode);
    parent->addChild(light);
    parent->setRotation(Vec3{0, 0, PI / 2.0f});
    light->setPosition(Vec3{});
    light->setBillboardY(true);
    light->setDirection(Vec3{1, 0, 0});
    light->computeSortKey(camera.get(), camera->worldPosition(), 1.0f, 1.0f, 0);
    expectVecNear(light->cachedWorldMatrix().column(2), Vec3{0, 0, 1}, 1e-6f);
    expectVecNear(light->worldDirection(), Vec3{0, 1, 0}, 1e-6f);
}

TEST_F(NodeTest, LightCloneIsALightWithTheSameValues) {
    RRef<RLightNode> light(new RLightNode(RLightNode::KIND_SPOT));
    light->setDiffuseColor(Vec4{0.5f, 0.25f, 1, 1});
    light->setConeAngles(0.3f, 0.2f);
    // Clears the source's bits, so the full mask found on the copy cannot have been copied from
    // it.
    light->update();
    RRef<RNode> copy = light->clone();
    RRef<RLightNode> asLight = nodeCast<RLightNode>(copy);
    ASSERT_TRUE(asLight);
    EXPECT_EQ(asLight->kind(), RLightNode::KIND_SPOT);
    expectVec4(asLight->diffuseColor(), Vec4{0.5f, 0.25f, 1, 1});
    EXPECT_EQ(asLight->coneAngle2(), 0.2f);
    EXPECT_EQ(asLight->changeBits(), RLightNode::CHANGE_BITS); // uploaded afresh
}

TEST_F(NodeTest, LockAtWalksAWeakLightList) {
    RRef<RLightNode> kept(new RLightNode);
    std::vector<RWeakRef<RLightNode>> lights;
    lights.emplace_back(kept);
    {
        // The only strong reference ends with this block, leaving slot 1 of the list expired.
        RRef<RLightNode> gone(new RLightNode);
        lights.emplace_back(gone);
    }
    lights.emplace_back();
    // Slot 0 is alive, 1 expired, 2 was never set and 3 lies past the three entries. The last
    // three all give an empty reference, so a walk needs one test for each slot.
    EXPECT_EQ(RWeakRef<RLightNode>::lockAt(lights, 0).get(), kept.get());
    EXPECT_FALSE(RWeakRef<RLightNode>::lockAt(lights, 1));
    EXPECT_FALSE(RWeakRef<RLightNode>::lockAt(lights, 2));
    EXPECT_FALSE(RWeakRef<RLightNode>::lockAt(lights, 3));
}

} // namespace
