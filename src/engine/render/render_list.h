#pragma once
// The enabled renderers of one kind, for the drawer to walk without searching the scene. Membership
// follows OnEnable/OnDisable; removal swaps the last entry in, so joining and leaving are O(1) and a
// pooled person going in and out of use allocates nothing once the list has grown.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/context.h"

namespace engine {

/// Process-wide list of the enabled `T` (like the camera list); `T` keeps its slot in `renderListIndex_`.
template <class T>
class RenderList {
public:
    static const std::vector<T*>& items() { return list(); }

    static void Add(T* item) {
        if (item->renderListIndex_ >= 0) return;
        item->renderListIndex_ = static_cast<int32_t>(list().size());
        list().push_back(item);
    }
    static void Remove(T* item) {
        const int32_t i = item->renderListIndex_;
        if (i < 0) return;
        auto& l = list();
        T* last = l.back();
        l[static_cast<size_t>(i)] = last;
        last->renderListIndex_ = i;
        l.pop_back();
        item->renderListIndex_ = -1;
    }

private:
    /// The list's storage as a context part: components leave it during teardown.
    struct Part {
        std::vector<T*> items;
    };
    static std::vector<T*>& list() { return Context::Get<Part>().items; }
};

}  // namespace engine
