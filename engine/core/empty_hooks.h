// Four tiny operations that tables of function pointers and virtual slots share as their empty
// or default entries: answer true, answer 1, drop a reference handed over (ignoring the other
// arguments), and forward to another operation of the same object. Each is a template over the
// arguments it ignores, so one definition serves every slot's signature:
// `bool (*preload)(Unit&) = &answerTrue<Unit&>;`.
#pragma once

#include <utility>

#include "engine/core/object.h"

template <class... Ignored> constexpr bool answerTrue(Ignored...) noexcept {
    return true;
}

template <class... Ignored> constexpr int answerOne(Ignored...) noexcept {
    return 1;
}

// Releases the reference now (the object goes when it was the last one).
template <class T, class... Ignored> void dropReference(RRef<T> reference, Ignored...) noexcept {
    reference.reset();
}

// Calls the object's Target operation with the arguments: a slot that means the same as another.
template <auto Target, class Object, class... Arguments>
decltype(auto) forwardToOwn(Object& object, Arguments&&... arguments) {
    return (object.*Target)(std::forward<Arguments>(arguments)...);
}
