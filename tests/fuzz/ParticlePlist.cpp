// Particle plists: any bytes must give an emitter or a refusal with a
// reason, and an emitter must survive a few frames and a draw.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/media/PropertyList.h"
#include "engine/media/particles/ParticleSystemQuad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Value doc;
    std::string error;
    if (!eng::parsePropertyList(text, &doc, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (eng::ParticleSystemQuad* ps = eng::ParticleSystemQuad::createWithValueMap(doc.asValueMap(), "", &error)) {
        for (int i = 0; i < 4; ++i) ps->update(0.25f);
        eng::Renderer r;
        ps->visit(r, eng::AffineTransform::IDENTITY);
    } else if (error.empty()) {
        std::abort();
    }
    eng::AutoreleasePool::current().clear();
    eng::Director::reset();
    return 0;
}
