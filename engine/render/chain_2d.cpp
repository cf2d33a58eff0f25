// The registration chain's link operations and their policies.
#include "engine/render/chain_2d.h"

#include "engine/render/render_object_2d.h"
#include "engine/render/screen_2d.h"

// Keeps a screen's objects in a doubly linked list whose two ends are guardian objects, so that
// inserting and removing need no special case for the first or last entry. The node template edits
// the links and the chain template walks them; each reaches the other through the small policy
// structs. A link change finds the screen through the object itself, so the object's screen must
// already be set when it is linked and still be set when it is unlinked.
R2dChainBase* R2dRegitrationChainF::chainOf(const R2dRenderObject& object) {
    R2dScreen* screen = object.screen();
    return screen ? &screen->chain() : nullptr;
}

R2dChainNodeBase& R2dRegitrationNodeF::linkOf(R2dRenderObject& object) {
    return object.link();
}

void R2dInvalidateF::invalidate(R2dScreen* screen) {
    if (screen)
        screen->invalidate();
}

void R2dInvalidateF::forget(R2dScreen* screen, R2dRenderObject& object) {
    if (screen)
        screen->forgetDrawListEntry(object);
}

template <class ChainF, class NodeF>
void R2dChainNodeT<ChainF, NodeF>::changed(R2dRenderObject& object) {
    if (R2dChainBase* chain = ChainF::chainOf(object))
        chain->invalidate(object.screen());
}

template <class ChainF, class NodeF>
void R2dChainNodeT<ChainF, NodeF>::unlink(R2dRenderObject& object) {
    // A second unlink ends here and does not invalidate the draw list again.
    if (!previous && !next)
        return;
    // The neighbours are joined while this link still knows them: in A, B, C, removing B sets A's
    // next to C and C's previous to A.
    if (previous)
        NodeF::linkOf(*previous).next = next;
    if (next)
        NodeF::linkOf(*next).previous = previous;
    previous = nullptr;
    next = nullptr;
    R2dInvalidateF::forget(object.screen(), object);
    changed(object);
}

template <class ChainF, class NodeF>
void R2dChainNodeT<ChainF, NodeF>::linkBefore(R2dRenderObject& object, R2dRenderObject& other) {
    R2dChainNodeBase& otherLink = NodeF::linkOf(other);
    previous = otherLink.previous;
    next = &other;
    if (previous)
        NodeF::linkOf(*previous).next = &object;
    otherLink.previous = &object;
    changed(object);
}

template <class ChainF, class NodeF>
void R2dChainNodeT<ChainF, NodeF>::linkAfter(R2dRenderObject& object, R2dRenderObject& other) {
    R2dChainNodeBase& otherLink = NodeF::linkOf(other);
    next = otherLink.next;
    previous = &other;
    if (next)
        NodeF::linkOf(*next).previous = &object;
    otherLink.next = &object;
    changed(object);
}

template <class ChainF, class NodeF>
bool R2dChainNodeT<ChainF, NodeF>::isEnd(const R2dRenderObject* object) const {
    // An object on no screen also counts as an end, so a walk stops there.
    if (!object)
        return true;
    const R2dChainBase* chain = ChainF::chainOf(*object);
    return !chain || chain->isEnd(object);
}

// Cuts only the guardians' inward links; objects between them keep theirs. The null checks allow a
// call before init() or a second one.
template <class NodeF, class InvalidateF> void R2dChainT<NodeF, InvalidateF>::clear() {
    if (m_head)
        NodeF::linkOf(*m_head).next = nullptr;
    if (m_tail)
        NodeF::linkOf(*m_tail).previous = nullptr;
    m_head = nullptr;
    m_tail = nullptr;
    m_owner = nullptr;
}

template <class NodeF, class InvalidateF>
void R2dChainT<NodeF, InvalidateF>::init(R2dScreen* owner, R2dRenderObject* head,
                                         R2dRenderObject* tail) {
    m_owner = owner;
    m_head = head;
    m_tail = tail;
    // Joining the guardians directly makes the empty chain: first() then answers the tail and
    // last() the head, so callers test the result with isEnd().
    if (head && tail) {
        NodeF::linkOf(*head).next = tail;
        NodeF::linkOf(*tail).previous = head;
    }
}

template <class NodeF, class InvalidateF>
R2dRenderObject* R2dChainT<NodeF, InvalidateF>::first() const {
    return m_head ? NodeF::linkOf(*m_head).next : nullptr;
}

template <class NodeF, class InvalidateF>
R2dRenderObject* R2dChainT<NodeF, InvalidateF>::last() const {
    return m_tail ? NodeF::linkOf(*m_tail).previous : nullptr;
}

template <class NodeF, class InvalidateF>
R2dRenderObject* R2dChainT<NodeF, InvalidateF>::findByTag(std::uint16_t tag) const {
    // Starting at the head guardian covers all registered objects, since the search begins behind
    // its start.
    return findAfter(m_head, tag);
}

template <class NodeF, class InvalidateF>
R2dRenderObject* R2dChainT<NodeF, InvalidateF>::findAfter(const R2dRenderObject* start,
                                                          std::uint16_t tag) const {
    if (!start)
        return nullptr;
    // The start itself is not tested, so passing the last hit finds the next object with the same
    // tag. The const_cast serves only to reach the link; nothing is written.
    for (R2dRenderObject* object = NodeF::linkOf(const_cast<R2dRenderObject&>(*start)).next;
         !isEnd(object); object = NodeF::linkOf(*object).next)
        if (object->tag() == tag)
            return object;
    return nullptr;
}

// Walks the whole chain on each call, as no counter is kept; the guardians are not counted.
template <class NodeF, class InvalidateF>
std::uint32_t R2dChainT<NodeF, InvalidateF>::count() const {
    std::uint32_t n = 0;
    for (R2dRenderObject* object = first(); !isEnd(object); object = NodeF::linkOf(*object).next)
        ++n;
    return n;
}

template <class NodeF, class InvalidateF>
void R2dChainT<NodeF, InvalidateF>::linkAfterHead(R2dScreen* /*screen*/, R2dRenderObject& object) {
    if (m_head)
        NodeF::linkOf(object).linkAfter(object, *m_head);
}

template <class NodeF, class InvalidateF>
void R2dChainT<NodeF, InvalidateF>::linkBeforeTail(R2dScreen* /*screen*/, R2dRenderObject& object) {
    if (m_tail)
        NodeF::linkOf(object).linkBefore(object, *m_tail);
}

template <class NodeF, class InvalidateF>
bool R2dChainT<NodeF, InvalidateF>::isEnd(const R2dRenderObject* object) const {
    return !object || object == m_head || object == m_tail;
}

template <class NodeF, class InvalidateF>
void R2dChainT<NodeF, InvalidateF>::invalidate(R2dScreen* screen) {
    InvalidateF::invalidate(screen);
}

// The member templates are defined in this source file, so other sources can link to them only
// through these instantiations; a new policy combination needs its own line here.
template class R2dChainNodeT<R2dRegitrationChainF, R2dRegitrationNodeF>;
template class R2dChainT<R2dRegitrationNodeF, R2dInvalidateF>;
