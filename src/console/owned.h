#pragma once

#include <memory>
#include <utility>
#include <vector>

// Destroys an object through a function fixed where the object was made.
template <class T>
struct OwnedDeleter {
    void (*destroy)(T*) = nullptr;
    void operator()(T* object) const { destroy(object); }
};

// A uniquely owning pointer whose deleter is fixed where the object is made.
// The workspace holds objects of later subsystems through it, so the console
// core can destroy them without seeing their types.
template <class T>
using Owned = std::unique_ptr<T, OwnedDeleter<T>>;

template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
    return Owned<T>(new T(std::forward<Args>(args)...),
                    OwnedDeleter<T>{[](T* object) { delete object; }});
}

// A program-wide list of one object family; objects are addressed by their
// 0-based position.
template <class T>
using ObjectList = std::vector<Owned<T>>;
