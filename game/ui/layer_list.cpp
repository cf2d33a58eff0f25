// The global layer list and its two passes (updateAllLayers once per logic step, advanceAllLayers
// once per drawn frame), with the pointer pass that starts every update.
//
// A call into a layer may release layers, its own included, or create them. So the passes hold
// a reference on the layer they call across the call, take the following layer only after it
// (a layer appended meanwhile is visited in the same pass), and hold that one before the
// current reference goes (whose destruction may release others). A layer that only the pass
// still holds has been released by its owners and is not called again.
#include <algorithm>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/media/input_manager.h"
#include "engine/scene/update_mask.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"

namespace {

RIntrusiveList<LLayer>& layerList() {
    static RIntrusiveList<LLayer> list;
    return list;
}

std::size_t g_interactiveLayers = 0;
std::int32_t g_lastPointerX = -1;
std::int32_t g_lastPointerY = -1;
PointerPassForm g_pointerPassForm = PointerPassForm::SKIP_WITHOUT_INTERACTIVE;
bool g_passReferences = true;

// Where a running pass goes on when the layer it called left the list during the call: that
// layer's successor at the time, moved on by unlinkLayer when the successor leaves too. Passes
// started from inside a call chain their cursors.
struct PassCursor {
    LLayer* next = nullptr;
    PassCursor* outer = nullptr;
};
PassCursor* g_cursors = nullptr;

// A reference on the layer, or none for a layer that no reference owns.
RRef<LLayer> holdLayer(LLayer* layer) {
    if (!layer || !layer->retainIfReferenced())
        return RRef<LLayer>();
    return RRef<LLayer>(layer, AdoptReference{});
}

// True unless only the pass's own reference keeps the layer alive.
bool stillOwned(const RRef<LLayer>& held) {
    return !held || held->referenceCount() > 1;
}

template <class Call> void runPass(const Call& call) {
    if (!g_passReferences) {
        for (LLayer* layer = layerList().head(); layer;) {
            if (passesUpdateGroupTest(layer->updateGroupMask()))
                call(*layer);
            layer = layer->listNext();
        }
        return;
    }
    PassCursor cursor;
    cursor.outer = g_cursors;
    g_cursors = &cursor;
    LLayer* layer = layerList().head();
    RRef<LLayer> held = holdLayer(layer);
    // Whether the layer may have lost its owners since the pass took hold of it: only the drop
    // of the previous layer's reference runs code between the two, and that drop released
    // anything only when it destroyed that layer (a listed layer leaves the list then).
    bool recheck = false;
    while (layer) {
        cursor.next = layer->listNext();
        if (passesUpdateGroupTest(layer->updateGroupMask()) && (!recheck || stillOwned(held)))
            call(*layer);
        const bool stillListed = layer->isListed();
        LLayer* following = stillListed ? layer->listNext() : cursor.next;
        RRef<LLayer> next = holdLayer(following);
        const std::size_t listed = layerList().size();
        held = std::move(next);
        recheck = !stillListed || layerList().size() != listed;
        layer = following;
    }
    g_cursors = cursor.outer;
}

// Step 1 of the pointer pass: the list in creation order, sorted for the hit test. Kept between
// steps so the pass does not allocate; a pass started from inside a notification uses its own.
struct PointerScratch {
    std::vector<LLayer*> order;
    std::vector<RRef<LLayer>> interactive;
    bool inUse = false;
};

// copyAll: the whole list is copied and sorted; otherwise only its interactive layers, which
// are the sorted array's front and the only layers the steps below call.
void dispatchPointer(PointerScratch& scratch, const PointerState& pointer, std::int32_t x,
                     std::int32_t y, bool copyAll) {
    scratch.order.clear();
    for (LLayer* layer = layerList().head(); layer; layer = layer->listNext()) {
        if (copyAll || layer->isInteractive())
            scratch.order.push_back(layer);
    }
    std::sort(scratch.order.begin(), scratch.order.end(), &LLayer::compareForHitTest);
    scratch.interactive.clear();
    for (LLayer* layer : scratch.order) {
        if (!layer->isInteractive())
            break;
        // A layer that no reference owns is left out: a reference would destroy it again.
        if (RRef<LLayer> held = holdLayer(layer))
            scratch.interactive.push_back(std::move(held));
    }
    // Layers released or made non-interactive by a notification get no further calls.
    const auto callable = [](const RRef<LLayer>& layer) {
        return layer->isInteractive() && layer->referenceCount() > 1;
    };
    for (const RRef<LLayer>& layer : scratch.interactive) {
        if (callable(layer))
            layer->updateHitRect(pointer.held, x, y);
    }
    if (pointer.pressed) {
        for (const RRef<LLayer>& layer : scratch.interactive) {
            if (!layer->isInteractive())
                break;
            if (!callable(layer) || !(layer->hasCapture() || layer->isHovered()))
                continue;
            if (layer->onPointerPress(layer->isHovered(), x, y))
                break;
        }
    } else if (pointer.released) {
        for (const RRef<LLayer>& layer : scratch.interactive) {
            if (!layer->isInteractive())
                break;
            if (!callable(layer))
                continue;
            const bool inside = layer->hitRectContains(x, y);
            if (!(layer->hasCapture() || inside))
                continue;
            if (layer->onPointerRelease(inside, x, y))
                break;
        }
    }
    for (const RRef<LLayer>& layer : scratch.interactive) {
        if (callable(layer) && layer->wasHovered() && !layer->isHovered())
            layer->onPointerLeave(x, y);
    }
    // Dropping the references may destroy layers that notifications released.
    scratch.order.clear();
    scratch.interactive.clear();
}

} // namespace

void linkLayer(LLayer* layer) {
    if (!layer || layer->isListed())
        return;
    layerList().pushBack(layer);
    if (layer->isInteractive())
        ++g_interactiveLayers;
}

void unlinkLayer(LLayer* layer) {
    if (!layer || !layer->isListed())
        return;
    for (PassCursor* cursor = g_cursors; cursor; cursor = cursor->outer) {
        if (cursor->next == layer)
            cursor->next = layer->listNext();
    }
    if (layer->isInteractive())
        --g_interactiveLayers;
    layerList().remove(layer);
}

LLayer* firstLayer() {
    return layerList().head();
}

LLayer* lastLayer() {
    return layerList().tail();
}

std::size_t layerCount() {
    return layerList().size();
}

std::size_t interactiveLayerCount() {
    return g_interactiveLayers;
}

void LLayer::setInteractive(bool interactive) {
    const std::uint8_t value = interactive ? 1 : 0;
    if (value == m_interactive)
        return;
    m_interactive = value;
    if (isListed()) {
        if (interactive)
            ++g_interactiveLayers;
        else
            --g_interactiveLayers;
    }
}

std::int32_t lastPointerX() {
    return g_lastPointerX;
}

std::int32_t lastPointerY() {
    return g_lastPointerY;
}

void setPointerPassForm(PointerPassForm form) {
    g_pointerPassForm = form;
}

PointerPassForm pointerPassForm() {
    return g_pointerPassForm;
}

void setLayerPassReferences(bool on) {
    g_passReferences = on;
}

void resetLayerList() {
    RIntrusiveList<LLayer>& list = layerList();
    while (LLayer* layer = list.head())
        list.remove(layer);
    g_interactiveLayers = 0;
    g_lastPointerX = -1;
    g_lastPointerY = -1;
    g_pointerPassForm = PointerPassForm::SKIP_WITHOUT_INTERACTIVE;
    g_passReferences = true;
}

// The position used is the device's while held, else the last one kept; when the pointer is
// not held afterwards the last position becomes (-1, -1), outside every rectangle.
void LLayer::hitTestAndDispatchPointer() {
    const PointerState pointer = inputPointerState(0);
    const std::int32_t x = pointer.held ? pointer.x : g_lastPointerX;
    const std::int32_t y = pointer.held ? pointer.y : g_lastPointerY;
    const bool full = g_pointerPassForm == PointerPassForm::FULL;
    if (full || g_interactiveLayers != 0) {
        static PointerScratch shared;
        PointerScratch nested;
        PointerScratch& scratch = shared.inUse ? nested : shared;
        scratch.inUse = true;
        dispatchPointer(scratch, pointer, x, y, full);
        scratch.inUse = false;
    }
    g_lastPointerX = pointer.held ? x : -1;
    g_lastPointerY = pointer.held ? y : -1;
}

void updateAllLayers() {
    recordCall("updateAllLayers");
    LLayer::hitTestAndDispatchPointer();
    runPass([](LLayer& layer) { layer.update(); });
}

void advanceAllLayers(float timeStep) {
    recordCall("advanceAllLayers");
    runPass([timeStep](LLayer& layer) { layer.advance(timeStep); });
}
