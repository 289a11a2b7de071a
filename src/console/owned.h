#pragma once

#include <memory>
#include <utility>
#include <vector>

// A uniquely owning pointer whose deleter is fixed where the object is made.
// Program-wide lists in the console core hold objects of later subsystems
// through it, so they can be emptied without seeing those types.
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
    return Owned<T>(new T(std::forward<Args>(args)...), [](T* object) { delete object; });
}

// A program-wide list of one object family; objects are addressed by their
// 0-based position.
template <class T>
using ObjectList = std::vector<Owned<T>>;
