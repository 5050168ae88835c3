/*
 * Matches stencil commands in one pass, with a stack of the open BeginStencil indices, so an apply
 * or end belongs to the innermost one. Begin 0, Begin 1, Apply 2, End 3, Apply 4, End 5 gives {4,
 * 5} for 0 and {2, 3} for 1.
 */
#include "engine/sdl/StencilSpans.h"

#include <limits>

namespace eng {

void pairStencils(const std::vector<const RenderCommand*>& cmds, std::vector<StencilSpan>& spans,
                  std::vector<std::size_t>& open) {
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    spans.assign(cmds.size(), StencilSpan{kNone, kNone});
    open.clear();
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        switch (cmds[i]->type) {
            case RenderCommand::Type::BeginStencil: open.push_back(i); break;
            case RenderCommand::Type::ApplyStencil:
                if (!open.empty() && spans[open.back()].apply == kNone) spans[open.back()].apply = i;
                break;
            case RenderCommand::Type::EndStencil:
                if (!open.empty()) {
                    StencilSpan& s = spans[open.back()];
                    // Without an apply, everything before the end counts as mask and the range of
                    // children is empty.
                    if (s.apply == kNone) s.apply = i;
                    s.end = i;
                    open.pop_back();
                }
                break;
            default: break;
        }
    }
    for (std::size_t b : open) {
        if (spans[b].apply == kNone) spans[b].apply = cmds.size();
        spans[b].end = cmds.size();
    }
}

}  // namespace eng
