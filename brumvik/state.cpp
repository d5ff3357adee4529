#include "state.h"

#include <cstdlib>
#include <new>

#include "events.h"

namespace brumvik {

World classic_world{};

void get_tick_events(const World &world, BrumvikTickEvents &out) {
    const BrumvikTickEvents &e = world.events;
    out = BrumvikTickEvents{};
    out.gone_count = e.gone_count;
    for (int32_t i = 0; i < e.gone_count; ++i) out.gone[i] = e.gone[i];
    out.ship_hit = e.ship_hit;
    out.ship_hit_by = -1;
    if (e.ship_hit != BRUMVIK_SHIP_UNHURT) {
        out.ship_hit_by = e.ship_hit_by;
        out.ship_hit_x = e.ship_hit_x;
        out.ship_hit_y = e.ship_hit_y;
    }
    out.enemy_bullets_fired = e.enemy_bullets_fired;
}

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

BRUMVIK_API void BrumvikGetTickEvents(const BrumvikWorld *world, BrumvikTickEvents *events) {
    if (world != nullptr && events != nullptr) brumvik::get_tick_events(*world, *events);
}
