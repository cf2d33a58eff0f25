// A group layer: keeps strong references to its children, which hold it only weakly, so a
// group's destruction never keeps children alive and a child's world values stop including the
// group once it is gone. It draws nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/ui/layer.h"

class LCompositeLayer : public LLayer {
public:
    // Groups come from the "LCompositeLayer" pool while it is active, else from heap 0; null
    // when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    LCompositeLayer(std::uint16_t renderGroup, std::int32_t priority);
    // Drops the children (each survives only through references held elsewhere).
    ~LCompositeLayer() override;

    // Makes the layer a child, taking it off its previous group first; false, changing
    // nothing, for null, the group itself or one of its ancestors. A child already in this
    // group stays where it is (true).
    bool addChild(const RRef<LLayer>& child);
    // Takes the child out and clears its parent link; false when it is not a child. The
    // group's reference goes last, which may destroy the child.
    bool removeChild(LLayer* child);
    bool hasChild(const LLayer* child) const;
    std::size_t childCount() const { return m_children.size(); }
    // Null outside 0 .. childCount() - 1.
    RRef<LLayer> childAt(std::size_t index) const;

private:
    friend class LLayer;
    // The list's reference on the child, taken out of the list; null when it is not a child.
    RRef<LLayer> takeChild(const LLayer* child);

    std::vector<RRef<LLayer>> m_children;
};
