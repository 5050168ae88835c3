#pragma once
// Where each stencil's mask and children stand in a sorted command list, so a
// backend can draw the mask, then the children, then restore what lies under it.
#include <cstddef>
#include <vector>

#include "engine/core/Renderer.h"

namespace eng {

struct StencilSpan {  // a stencil's commands: mask in (begin, apply), children in (apply, end)
    std::size_t apply, end;
};

// Pairs every BeginStencil with its apply and end; strays are ignored, and a
// stencil left open ends with the frame. `spans` is indexed by command and
// valid for BeginStencil entries; `open` is scratch kept to avoid allocations.
void pairStencils(const std::vector<const RenderCommand*>& cmds, std::vector<StencilSpan>& spans,
                  std::vector<std::size_t>& open);

}  // namespace eng
