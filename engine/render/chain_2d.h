// The registration chain of a 2D screen: an intrusive doubly linked list of the objects placed
// on the screen between two guardian objects. Every link change marks the screen's draw list
// for a rebuild.
#pragma once

#include <cstdint>

class R2dRenderObject;
class R2dScreen;

// The link embedded in every 2D object: pointers to the neighbouring objects (not to their
// links). Both are null while the object is not registered.
class R2dChainNodeBase {
public:
    virtual ~R2dChainNodeBase() = default;
    // Takes the object out of its chain (nothing when it has no neighbour).
    virtual void unlink(R2dRenderObject& object) = 0;
    // Inserts the object between other's previous object and other.
    virtual void linkBefore(R2dRenderObject& object, R2dRenderObject& other) = 0;
    // Inserts the object between other and other's next object.
    virtual void linkAfter(R2dRenderObject& object, R2dRenderObject& other) = 0;
    // Whether the object ends the object's screen chain (null or a guardian).
    virtual bool isEnd(const R2dRenderObject* object) const = 0;

    R2dRenderObject* previous = nullptr;
    R2dRenderObject* next = nullptr;
};

// The chain embedded in every screen: its two guardians and its owner.
class R2dChainBase {
public:
    virtual ~R2dChainBase() = default;
    virtual void clear() = 0;
    virtual void init(R2dScreen* owner, R2dRenderObject* head, R2dRenderObject* tail) = 0;
    // The newest and the oldest registered object (a guardian when the chain is empty).
    virtual R2dRenderObject* first() const = 0;
    virtual R2dRenderObject* last() const = 0;
    virtual R2dRenderObject* findByTag(std::uint16_t tag) const = 0;
    // The first object after start whose tag matches; null when none does.
    virtual R2dRenderObject* findAfter(const R2dRenderObject* start, std::uint16_t tag) const = 0;
    virtual std::uint32_t count() const = 0;
    virtual void linkAfterHead(R2dScreen* screen, R2dRenderObject& object) = 0;
    virtual void linkBeforeTail(R2dScreen* screen, R2dRenderObject& object) = 0;
    virtual bool isEnd(const R2dRenderObject* object) const = 0;
    virtual R2dRenderObject* tail() const = 0;
    // The screen's draw list must be rebuilt.
    virtual void invalidate(R2dScreen* screen) = 0;

protected:
    R2dRenderObject* m_head = nullptr;
    R2dRenderObject* m_tail = nullptr;
    R2dScreen* m_owner = nullptr;
};

// Policies: how a node reaches its object's chain, how a chain reaches an object's link, and
// what a change tells the screen.
struct R2dRegitrationChainF {
    static R2dChainBase* chainOf(const R2dRenderObject& object);
};
struct R2dRegitrationNodeF {
    static R2dChainNodeBase& linkOf(R2dRenderObject& object);
};
struct R2dInvalidateF {
    static void invalidate(R2dScreen* screen);
    // The object leaves the screen: its draw-list entry must not outlive it.
    static void forget(R2dScreen* screen, R2dRenderObject& object);
};

template <class ChainF, class NodeF> class R2dChainNodeT final : public R2dChainNodeBase {
public:
    void unlink(R2dRenderObject& object) override;
    void linkBefore(R2dRenderObject& object, R2dRenderObject& other) override;
    void linkAfter(R2dRenderObject& object, R2dRenderObject& other) override;
    bool isEnd(const R2dRenderObject* object) const override;

private:
    void changed(R2dRenderObject& object);
};

template <class NodeF, class InvalidateF> class R2dChainT final : public R2dChainBase {
public:
    void clear() override;
    void init(R2dScreen* owner, R2dRenderObject* head, R2dRenderObject* tail) override;
    R2dRenderObject* first() const override;
    R2dRenderObject* last() const override;
    R2dRenderObject* findByTag(std::uint16_t tag) const override;
    R2dRenderObject* findAfter(const R2dRenderObject* start, std::uint16_t tag) const override;
    std::uint32_t count() const override;
    void linkAfterHead(R2dScreen* screen, R2dRenderObject& object) override;
    void linkBeforeTail(R2dScreen* screen, R2dRenderObject& object) override;
    bool isEnd(const R2dRenderObject* object) const override;
    R2dRenderObject* tail() const override { return m_tail; }
    void invalidate(R2dScreen* screen) override;
};

using R2dChainNode = R2dChainNodeT<R2dRegitrationChainF, R2dRegitrationNodeF>;
using R2dChain = R2dChainT<R2dRegitrationNodeF, R2dInvalidateF>;
