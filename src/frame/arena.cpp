// The node arena: the one store of expression nodes in the process. It stays in the library and
// is exported, because the equation passes are templates that other programs and libraries
// instantiate from the headers (the container types' virtual members among them); every copy of
// the expression builder, wherever it is compiled, takes its nodes from here.
#include <memory>
#include <vector>

#include "frame/expr.h"

namespace qx {

namespace {

// Nodes live in fixed chunks that are kept for reuse, so that building an equation allocates
// nothing once the chunks exist. The library is called from one thread at a time.
constexpr size_t kChunk = 512;

struct ArenaState {
    std::vector<std::unique_ptr<Node[]>> chunks;
    size_t used = 0;  // nodes handed out
};

ArenaState& State() {
    static ArenaState state;
    return state;
}

}  // namespace

Node* Arena::New() {
    ArenaState& s = State();
    size_t chunk = s.used / kChunk;
    if (chunk >= s.chunks.size()) s.chunks.emplace_back(new Node[kChunk]);
    Node* n = &s.chunks[chunk][s.used % kChunk];
    *n = Node{};
    ++s.used;
    return n;
}

size_t Arena::Mark() { return State().used; }
void Arena::Release(size_t mark) {
    if (mark <= State().used) State().used = mark;
}

}  // namespace qx
