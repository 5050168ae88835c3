#pragma once
// A particle system drawn as one textured quad per particle (its size,
// spin and colour; additive or alpha blending from the file). The texture
// named by the plist is looked up beside the plist first, then by its name
// through the search paths; without one the quads are drawn plain.
#include <string>

#include "engine/media/particles/ParticleSystem.h"

namespace eng {

class Texture2D;

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null when the plist is missing or refused; `error` tells why.
    static ParticleSystemQuad* create(const std::string& plistFile, std::string* error = nullptr);
    static ParticleSystemQuad* createWithValueMap(const ValueMap& map, const std::string& resourceDir = {},
                                                  std::string* error = nullptr);
    static ParticleSystemQuad* createWithSettings(const ParticleSettings& settings);
    static ParticleSystemQuad* createWithTotalParticles(int count);

    bool init(const ParticleSettings& settings, const std::string& resourceDir);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    ParticleSystemQuad() = default;

protected:
    Node* cloneSelf() const override;

private:
    RefPtr<Texture2D> texture_;
    std::string resourceDir_;
};

}  // namespace eng
