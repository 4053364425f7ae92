#pragma once
#include <memory>

namespace ksr {

// A share of an object handed to the engine as a callback's data (new std::shared_ptr<T>), and
// the destroy notifications that give it back.
template <class T>
void DeleteShared(void* data) {
    delete static_cast<std::shared_ptr<T>*>(data);
}

template <class T, class Closure>
void DeleteSharedClosure(void* data, Closure*) {
    DeleteShared<T>(data);
}

}  // namespace ksr
