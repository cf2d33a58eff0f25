// Sprite draw states: reset, comparison and range merging, and the GL side of a 2D pass
// (program, matrices, blend and depth state, textures and the colour transform).
#include "engine/render/sprite_draw_state.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/shader_uniforms.h"
#include "engine/render/texture.h"

namespace {

// begin and applyProgram both read this, and while it is false a state's own depthTest of 1 has no
// effect.
bool theSpriteDepthTest = false;

// Chooses between the two paths of applyMatrices and applyTexturesAndColor: uniforms when true,
// the fixed-function matrix stacks and combiner when false. A null shader counts as having no
// program.
bool hasProgram(const RShader* shader) {
    return shader && shader->program() != 0 && glCapabilities().hasShaderPrograms;
}

bool sameParams(const ShaderParamExSet& a, const ShaderParamExSet& b) {
    return a.kind == b.kind && a.words == b.words;
}

// Combiner operations of the fixed-function colour transform.
enum FixedColorOperation : std::int32_t {
    FIXED_NONE = 0,
    FIXED_ADD = 1,
    FIXED_SUBTRACT = 2,
    FIXED_MODULATE = 3,
};

} // namespace

bool spriteDepthTestEnabled() {
    return theSpriteDepthTest;
}

void setSpriteDepthTestEnabled(bool on) {
    theSpriteDepthTest = on;
}

// Both empty cases are handled before the min and max, because an empty box still holds numbers:
// joining the default box (min 1, max 0) with a quad at 10..20 would otherwise give 1..20.
void SpriteBounds::add(const SpriteBounds& other) {
    if (other.empty())
        return;
    if (empty()) {
        *this = other;
        return;
    }
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

// A hit on a box need not be a hit on a quad, since a box also covers the gaps between its quads.
// The answer can therefore be true too often, which costs a merge but never the draw order.
bool SpriteBatchBounds::overlaps(const SpriteBounds& quad) const {
    for (int i = 0; i < count; ++i)
        if (boxes[i].overlaps(quad))
            return true;
    return false;
}

void SpriteBatchBounds::add(const SpriteBounds& quad) {
    if (quad.empty())
        return;
    // A quad beside the last box (sharing its rows, as the next glyph of a line does) widens
    // it; any other starts a box of its own, the two oldest joining when all are taken.
    if (count > 0) {
        SpriteBounds& last = boxes[count - 1];
        // The comparison is strict, so touching edges do not count as shared rows: after a box
        // with rows 10..20, a quad with rows 20..30 starts a new box, while one with rows 19..29
        // widens the old one.
        if (quad.minY < last.maxY && last.minY < quad.maxY) {
            last.add(quad);
            return;
        }
    }
    if (count == BOX_COUNT) {
        // The joined box may cover much screen that no quad touches. That keeps the promise that
        // every quad lies inside some box, which dropping the oldest box would break.
        boxes[0].add(boxes[1]);
        // With 8 boxes in use, boxes 2..7 move down to 1..6, count falls to 7 and the new quad
        // takes index 7. The order stays oldest first, so the last box is still the most recent
        // one.
        for (int i = 1; i + 1 < BOX_COUNT; ++i)
            boxes[i] = boxes[i + 1];
        --count;
    }
    boxes[count++] = quad;
}

float SpriteColorTransform::addColor(int i) const {
    return std::clamp(add[i] - subtract[i], -1.0f, 1.0f);
}

// Splits each channel by range: 0..1 multiplies, the part above 1 is added and the part below 0 is
// subtracted. Red, green and blue then share one operation, with add before subtract before
// multiply. For {1.5, 0.5, 1, 1} the add is {0.5, 0, 0} and the multiply of all three becomes 1,
// so the 0.5 of green has no effect. Alpha is only ever a multiply.
SpriteColorTransform spriteColorTransform(const float* e) {
    SpriteColorTransform t{};
    bool anyAdd = false;
    bool anySubtract = false;
    for (int i = 0; i < 4; ++i)
        t.multiply[i] = std::clamp(e[i], 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        t.add[i] = std::clamp(e[i] - 1.0f, 0.0f, 1.0f);
        t.subtract[i] = std::clamp(-e[i], 0.0f, 1.0f);
        anyAdd = anyAdd || t.add[i] != 0.0f;
        anySubtract = anySubtract || t.subtract[i] != 0.0f;
    }
    if (anyAdd) {
        t.subtract[0] = t.subtract[1] = t.subtract[2] = 0.0f;
        t.multiply[0] = t.multiply[1] = t.multiply[2] = 1.0f;
    } else if (anySubtract) {
        // A negative channel was clamped to a multiply of 0, which would leave black to subtract
        // from. With 1 instead, a channel of -0.25 keeps its colour and loses 0.25.
        t.multiply[0] = t.multiply[1] = t.multiply[2] = 1.0f;
    }
    return t;
}

void SpriteDrawState::reset() {
    for (RRef<RTexture>& texture : textures)
        texture.reset();
    // RESET_MASK includes CHANGE_FIRST_USE, which makes the next compare skip the comparison and
    // ask for everything to be sent.
    changeMask = RESET_MASK;
    angle = 0.0f;
    store = nullptr;
    vertexStart = vertexCount = indexStart = indexCount = 0;
    shader = nullptr;
    blendMode = 0;
    std::fill_n(extendedColor, 4, 1.0f);
    depthTest = 1;
    // -1 is neither a FIXED_ value nor a stage number, so it differs from whatever
    // applyTexturesAndColor stores here.
    fixedColorOperation = -1;
    fixedOperationFlag = -1;
    quadBounds = SpriteBounds{};
    batchBounds.clear();
}

// The parameter kind changes only together with the shader, so setting the same shader again
// leaves params alone. Kind 0 goes with no shader.
void SpriteDrawState::setShader(RShader* newShader) {
    if (newShader == shader)
        return;
    shader = newShader;
    params.kind = newShader ? newShader->slot() : 0;
}

// Called on the newer state, with current holding the batch before it. A merge moves current's
// indices into this state, so this one is the batch to draw and to pass as current for the next
// quad.
void SpriteDrawState::compare(SpriteDrawState& current) {
    // Nothing in current is looked at here. CHANGE_ALL lacks the first-use bit, so the next
    // compare on this state is a real one, and it lacks CHANGE_BREAK as well.
    if (changeMask & CHANGE_FIRST_USE) {
        changeMask = CHANGE_ALL;
        batchBounds.clear();
        batchBounds.add(quadBounds);
        return;
    }
    std::uint32_t mask = 0;
    if (shader != current.shader)
        mask |= CHANGE_SHADER;
    if (!sameParams(params, current.params))
        mask |= CHANGE_PARAMS;
    if (angle != current.angle)
        mask |= CHANGE_ANGLE;
    for (int i = 0; i < 3; ++i) {
        // Presence differs only when exactly one side is null, and then CHANGE_TEXTURE is set too.
        // Swapping one texture for another sets CHANGE_TEXTURE alone.
        if (!textures[i] != !current.textures[i])
            mask |= CHANGE_TEXTURE_PRESENCE;
        if (textures[i].get() != current.textures[i].get())
            mask |= CHANGE_TEXTURE;
    }
    if (blendMode != current.blendMode)
        mask |= CHANGE_BLEND;
    if (depthTest != current.depthTest)
        mask |= CHANGE_DEPTH_TEST;
    for (int i = 0; i < 4; ++i)
        if (extendedColor[i] != current.extendedColor[i])
            mask |= CHANGE_COLOR;
    changeMask = mask;
    // CHANGE_INCOMPATIBLE covers each bit set above, so a merge needs a mask of 0. The stores must
    // match too, because index positions mean nothing across two stores.
    if (store && store == current.store && (mask & CHANGE_INCOMPATIBLE) == 0) {
        // Front-group ranges grow upwards: current at 0..12 and this one at 12..18 become 0..18.
        // Draw order is kept, so no overlap test is needed.
        if (current.indexStart + current.indexCount == indexStart) {
            indexStart = current.indexStart;
            indexCount += current.indexCount;
            // An empty range is refused by SpriteVertexStore::drawRange, so the indices that moved
            // here are not drawn a second time.
            current.indexCount = 0;
            batchBounds = current.batchBounds;
            batchBounds.add(quadBounds);
            return;
        }
        // A back-group batch grows downwards and so rasterises in reverse draw order: it may
        // take this quad in only where that order cannot show.
        if (indexStart + indexCount == current.indexStart &&
            !current.batchBounds.overlaps(quadBounds)) {
            // The start stays, as this range is the lower one: current at 594..600 and this one at
            // 588..594 become 588..600. The newer quad now comes first in the draw, hence the
            // overlap test.
            indexCount += current.indexCount;
            current.indexCount = 0;
            batchBounds = current.batchBounds;
            batchBounds.add(quadBounds);
            return;
        }
    }
    // The ranges stay apart, so current has to be drawn by itself. The boxes start over with this
    // quad, since earlier batches no longer limit what may join.
    changeMask |= CHANGE_BREAK;
    batchBounds.clear();
    batchBounds.add(quadBounds);
}

// Common starting point of begin and end. Both overwrite some of these values afterwards, so it
// has to run before their own settings.
void SpriteDrawState::resetRenderState() {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs)
        return;
    RenderState& rs = gs->renderState();
    rs.setDepthTest(1);
    rs.setDepthWriteOff(0);
    rs.setDepthFunctionFlag(0);
    rs.setDepthFunctionIndex(5);
    rs.setBlendWord(0);
    rs.setAlphaTest(0, RenderState::DEFAULT_ALPHA_REFERENCE);
    rs.markDirty(RenderState::DIRTY_PARTS);
    gs->textureStage().reset();
    if (shader)
        shader->bind();
}

void SpriteDrawState::begin(RShader* passShader) {
    RGraphicsSystem* gs = graphicsSystem();
    // Stored before the check for a graphics system, and before resetRenderState, which binds it.
    shader = passShader;
    if (!gs)
        return;
    // Other drawing may have changed GL since the last 2D pass, so the cached render, texture and
    // combiner state is marked for sending again, not compared with old values.
    gs->renderState().markDirty(RenderState::DIRTY_ALL);
    gs->textureStage().forceReapply();
    gs->textureCombiner().forceReapply();
    resetRenderState();
    RenderState& rs = gs->renderState();
    if (theSpriteDepthTest) {
        rs.setDepthTest(1);
        rs.setDepthWriteOff(0);
        rs.setDepthFunctionFlag(1);
        rs.setDepthFunctionIndex(5);
    } else {
        rs.setDepthTest(0);
        rs.setDepthWriteOff(1);
    }
    rs.setAlphaTest(0, RenderState::DEFAULT_ALPHA_REFERENCE);
    rs.setBlendWord(1);
    glDisable(GL_FOG);
    applyCameraMatrices();
}

// The local reference keeps the camera alive while its projection matrix is used by reference.
void SpriteDrawState::applyCameraMatrices() {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs)
        return;
    RRef<RCamera> camera = gs->currentCamera();
    if (!camera)
        return;
    const Matrix44& projection = camera->projectionMatrix();
    Matrix44 view;
    view.fromMatrix34(camera->viewMatrix());
    applyMatrices(projection, view);
}

void SpriteDrawState::applyMatrices(const Matrix44& projection, const Matrix44& view) {
    RGraphicsSystem* gs = graphicsSystem();
    // The shader has to be the current one before its uniforms are sent. A new binding also
    // invalidates the alpha test, texture stages and combiner, which are marked for reapplying.
    if (shader && currentShaderSlot() != shader->slot()) {
        shader->bind();
        if (gs) {
            gs->renderState().markDirty(RenderState::DIRTY_ALPHA_TEST);
            gs->textureStage().forceReapply();
            gs->textureCombiner().forceReapply();
        }
    }
    if (hasProgram(shader)) {
        if (uniformUsed(*shader, UNIFORM_WORLD_VIEW_PROJECTION)) {
            Matrix44 product;
            product.multiply(projection, view);
            sendUniformMatrix4(*shader, UNIFORM_WORLD_VIEW_PROJECTION, product.m);
        }
        // Three vectors of four floats are the first three rows of the view. A view widened from a
        // 3x4 matrix carries nothing of its own in the fourth.
        sendUniform4fv(*shader, UNIFORM_WORLD_VIEW, 3, view.m);
        sendUniformMatrix4(*shader, UNIFORM_PROJECTION, projection.m);
        if (uniformUsed(*shader, UNIFORM_NORMAL_MAT0)) {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // The same turn about z that writeCorners gives the corners. One draw has one such
            // matrix, which is why a different angle prevents a merge.
            const float rotation[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
            sendUniformMatrix3(*shader, UNIFORM_NORMAL_MAT0, rotation);
        }
        if (uniformUsed(*shader, UNIFORM_MTX_TEX0)) {
            const Matrix44 identity;
            sendUniformMatrix4(*shader, UNIFORM_MTX_TEX0, identity.m);
        }
        return;
    }
    // GL's matrix stacks take columns first.
    Matrix44 columns = projection;
    columns.transpose();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(columns.m);
    columns = view;
    columns.transpose();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(columns.m);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Relies on the change mask from compare, so it has to run after it. A shader without a program
// gets no matrices here and draws with the stacks already loaded.
void SpriteDrawState::applyProgram() {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs || !shader)
        return;
    const bool bound = currentShaderSlot() != shader->slot();
    if (bound) {
        shader->bind();
        gs->renderState().markDirty(RenderState::DIRTY_ALPHA_TEST);
        gs->textureStage().forceReapply();
        gs->textureCombiner().forceReapply();
    }
    // The camera stays through a pass and a program keeps its uniforms: the matrices go again
    // only to a program just bound or newly taken (after a reset every bit is set), and when
    // the angle of the rotation matrix changed.
    if (hasProgram(shader) &&
        (bound || (changeMask & (CHANGE_SHADER | CHANGE_ANGLE | CHANGE_FIRST_USE))))
        applyCameraMatrices();
    RenderState& rs = gs->renderState();
    if (changeMask & CHANGE_DEPTH_TEST) {
        if (depthTest && theSpriteDepthTest) {
            rs.setDepthTest(1);
            rs.setDepthWriteOff(0);
            rs.setDepthFunctionFlag(1);
            rs.setDepthFunctionIndex(5);
        } else {
            // Depth writes need no separate setting here, because GL does not write depth while
            // the depth test is disabled.
            rs.setDepthTest(0);
        }
    }
    rs.setBlendModeWord(static_cast<std::uint32_t>(blendMode));
}

void SpriteDrawState::applyTexturesAndColor() {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs || !shader)
        return;
    ShTextureStage& stages = gs->textureStage();
    stages.setTexture(textures[0], 0, 0);
    // White is neutral when multiplied, so a shader that reads unit 1 still works for a sprite
    // with no second texture.
    stages.setTexture(textures[1] ? textures[1] : gs->whiteTexture(), 1, 0);
    stages.setTexture(textures[2], 2, 0);
    const bool program = hasProgram(shader);
    // Sampler units are part of the program's own state and need sending only when the shader
    // changes. The four sampler uniforms must have consecutive ids starting at UNIFORM_TEX0.
    if (program && (changeMask & CHANGE_SHADER)) {
        for (int unit = 0; unit < 4; ++unit)
            sendUniform1i(*shader, UNIFORM_TEX0 + unit, unit);
    }
    params.apply(*shader);
    const SpriteColorTransform t = spriteColorTransform(extendedColor);
    if (program) {
        // Add and subtract reach the program as one signed value: a red of -0.25 arrives as
        // multiply 1 and add -0.25.
        if (changeMask & (CHANGE_COLOR | CHANGE_TEXTURE_PRESENCE | CHANGE_SHADER)) {
            sendUniform4fv(*shader, UNIFORM_MUL_COLOR, 1, t.multiply);
            sendUniform3f(*shader, UNIFORM_ADD_COLOR, t.addColor(0), t.addColor(1), t.addColor(2));
        }
        return;
    }
    if (!(changeMask & (CHANGE_COLOR | CHANGE_TEXTURE | CHANGE_TEXTURE_PRESENCE)))
        return;
    // The same transform on the texture environment: the texture modulated with the vertex
    // colour, then one constant operation.
    std::int32_t operation = FIXED_NONE;
    const float* constant = nullptr;
    // The alpha of 0 in these two constants is never used, as add and subtract take alpha from the
    // first source with COMBINE_REPLACE.
    float subtract[4] = {t.subtract[0], t.subtract[1], t.subtract[2], 0.0f};
    float add[4] = {t.add[0], t.add[1], t.add[2], 0.0f};
    if (add[0] != 0.0f || add[1] != 0.0f || add[2] != 0.0f) {
        operation = FIXED_ADD;
        constant = add;
    } else if (subtract[0] != 0.0f || subtract[1] != 0.0f || subtract[2] != 0.0f) {
        operation = FIXED_SUBTRACT;
        constant = subtract;
    } else if (t.multiply[0] != 1.0f || t.multiply[1] != 1.0f || t.multiply[2] != 1.0f ||
               t.multiply[3] != 1.0f) {
        operation = FIXED_MODULATE;
        constant = t.multiply;
    }
    ShTextureCombiner& combiner = gs->textureCombiner();
    using C = ShTextureCombiner;
    const bool textured = static_cast<bool>(textures[0]);
    // With two stages, stage 0 combines texture and vertex colour and stage 1 applies the constant
    // to its result. With one, the constant operation replaces the setup of stage 0 below.
    const bool secondStage = combiner.appliedStageCount() > 1;
    const std::uint32_t base = textured ? C::COMBINE_MODULATE : C::COMBINE_REPLACE;
    combiner.setCombine(0, base, base);
    combiner.setRgbSources(0, textured ? C::SOURCE_TEXTURE0 : C::SOURCE_PRIMARY, C::SOURCE_PRIMARY,
                           C::SOURCE_PRIMARY);
    combiner.setAlphaSources(0, textured ? C::SOURCE_TEXTURE0 : C::SOURCE_PRIMARY,
                             C::SOURCE_PRIMARY, C::SOURCE_PRIMARY);
    const int stage = secondStage ? 1 : 0;
    if (operation != FIXED_NONE) {
        const std::uint32_t rgb = operation == FIXED_ADD        ? C::COMBINE_ADD
                                  : operation == FIXED_SUBTRACT ? 5u
                                                                : C::COMBINE_MODULATE;
        // Only the modulate operation brings in the constant's alpha; the other two pass the
        // incoming alpha on.
        const std::uint32_t alpha =
            operation == FIXED_MODULATE ? C::COMBINE_MODULATE : C::COMBINE_REPLACE;
        const std::uint32_t previous = stage == 1 ? C::SOURCE_PREVIOUS : C::SOURCE_PRIMARY;
        if (stage == 0 && !textured) {
            combiner.setRgbSources(0, C::SOURCE_PRIMARY, C::SOURCE_CONSTANT, C::SOURCE_PRIMARY);
        } else {
            combiner.setRgbSources(stage, stage == 1 ? previous : C::SOURCE_TEXTURE0,
                                   C::SOURCE_CONSTANT, C::SOURCE_PRIMARY);
        }
        combiner.setCombine(stage, rgb, alpha);
        combiner.setAlphaSources(stage, stage == 1 ? previous : C::SOURCE_TEXTURE0,
                                 C::SOURCE_CONSTANT, C::SOURCE_PRIMARY);
        combiner.setConstantColor(stage, constant);
        // The fixed-function environment of a unit works only with a texture enabled on it, so
        // stage 1 gets the white one, replacing whatever was set on unit 1 above.
        if (stage == 1)
            stages.setTexture(gs->whiteTexture(), 1, 0);
    } else if (secondStage) {
        stages.setTexture(nullptr, 1, 0); // the second stage has no work
    }
    fixedColorOperation = operation;
    fixedOperationFlag = stage;
}

void SpriteDrawState::end() {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs)
        return;
    // The reset comes first, because the depth values set below differ from those it leaves
    // behind.
    resetRenderState();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    RenderState& rs = gs->renderState();
    rs.setAlphaTest(0, RenderState::DEFAULT_ALPHA_REFERENCE);
    rs.setBlendWord(0);
    rs.setDepthWriteOff(1);
    rs.setDepthTest(0);
    rs.setDepthFunctionIndex(0);
    // With slot 0 recorded as current, the next applyProgram or applyMatrices sees a different
    // slot and binds its shader again.
    setCurrentShaderSlot(0);
}
