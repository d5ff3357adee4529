#include "state.h"

#include <cstdlib>
#include <new>

namespace brumvik {

World classic_world{};

}  // namespace brumvik

using brumvik::World;

// malloc rather than new keeps the C++ runtime out of the library's dependencies.
BRUMVIK_API BrumvikWorld *BrumvikCreateWorld(void) {
    void *memory = std::malloc(sizeof(World));
    return memory == nullptr ? nullptr : new (memory) World{};
}

BRUMVIK_API void BrumvikDestroyWorld(BrumvikWorld *world) { std::free(world); }

BRUMVIK_API size_t BrumvikGetWorldSize(void) { return sizeof(World); }

BRUMVIK_API size_t BrumvikGetWorldAlignment(void) { return alignof(World); }

BRUMVIK_API BrumvikWorld *BrumvikInitWorld(void *memory, size_t size) {
    if (memory == nullptr || size < sizeof(World)) return nullptr;
    if (reinterpret_cast<uintptr_t>(memory) % alignof(World) != 0) return nullptr;
    return new (memory) World{};
}
