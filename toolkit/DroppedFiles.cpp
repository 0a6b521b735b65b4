/*
 * Converts a shell drop into a list of paths and releases the drop before anything else runs. The
 * handler is called only when it exists and at least one path was found.
 */
#include "toolkit/DroppedFiles.h"

#include "toolkit/Dialogs.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// Every path of the drop, in the order given; the drop is released.
std::vector<std::wstring> TakeDroppedPaths(HDROP drop) {
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of files rather than for a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The size query returns the length without the terminator. The copy is told there is one
        // more character of room, which is the terminator slot a std::wstring keeps after its last
        // character.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(path);
    }
    // The drop is released here, even when no handler is given.
    DragFinish(drop);
    return paths;
}

}  // namespace

void DeliverDroppedFiles(HDROP drop, const std::function<void(const std::vector<std::wstring>& paths)>& handler) {
    const std::vector<std::wstring> paths = TakeDroppedPaths(drop);
    if (!handler || paths.empty()) {
        return;
    }
    handler(paths);
}
