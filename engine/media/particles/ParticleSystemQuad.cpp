/*
 * Builds particle emitters from plists, maps or settings and turns their particles into one
 * triangle command per draw. init starts the simulation first and then looks for the picture; a
 * picture that cannot be found does not make it fail. draw reads the particles the base class
 * keeps, places each with particlePositionInNode and writes four vertices and six indices for it.
 */
#include "engine/media/particles/ParticleSystemQuad.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/media/PropertyList.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {
// The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/". A
// bare name gives an empty string, which init takes as no folder to look in.
std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
// Clamping comes before the cast, which would wrap values outside 0..255; 0.5 becomes 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255)); }
}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile, std::string* error) {
    Value doc;
    std::string err;
    if (!readPropertyListFile(plistFile, &doc, &err)) {
        if (error) *error = err;
        return nullptr;
    }
    if (doc.getType() != Value::Type::Map) {
        if (error) *error = fmt::format("{}: the property list is not a dict", plistFile);
        return nullptr;
    }
    // The local err is passed on, so the file name can be put before the reason and a null error
    // pointer needs no care further down.
    ParticleSystemQuad* ps = createWithValueMap(doc.asValueMap(), folderOf(plistFile), &err);
    if (!ps && error) *error = fmt::format("{}: {}", plistFile, err);
    return ps;
}

ParticleSystemQuad* ParticleSystemQuad::createWithValueMap(const ValueMap& map, const std::string& resourceDir,
                                                           std::string* error) {
    ParticleSettings settings;
    if (!ParticleSettings::fromValueMap(map, &settings, error)) return nullptr;
    return createAndInit<ParticleSystemQuad>(settings, resourceDir);
}

ParticleSystemQuad* ParticleSystemQuad::createWithSettings(const ParticleSettings& settings) {
    return createAndInit<ParticleSystemQuad>(settings, std::string());
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    ParticleSettings s;
    s.maxParticles = count < 0 ? 0 : (count > ParticleSettings::kMaxParticles ? ParticleSettings::kMaxParticles : count);
    // Emitting maxParticles per lifetime keeps the system about full: 200 particles living 1
    // second need 200 per second.
    s.emissionRate = static_cast<float>(s.maxParticles) / s.life;
    return createWithSettings(s);
}

bool ParticleSystemQuad::init(const ParticleSettings& settings, const std::string& resourceDir) {
    if (!initWithSettings(settings)) return false;
    resourceDir_ = resourceDir;
    const std::string& name = settings.textureFileName;
    if (!name.empty()) {
        Texture2D* tex = nullptr;
        if (!resourceDir.empty() && !FileUtils::isAbsolutePath(name) &&
            FileUtils::getInstance()->isFileExist(resourceDir + name))
            tex = TextureCache::getInstance()->addImage(resourceDir + name);
        // Reached when there is no folder, the name is absolute, or the file beside the plist is
        // absent or gave no texture.
        if (!tex) tex = TextureCache::getInstance()->addImage(name);
        texture_ = tex;  // a missing picture leaves plain quads
    }
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) { texture_ = texture; }

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty()) return;
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::Triangles;
    cmd.globalZ = getGlobalZOrder();
    cmd.texture = texture_.get();
    cmd.blend = settings_.blend;
    cmd.vertices.reserve(particles_.size() * 4);
    cmd.indices.reserve(particles_.size() * 6);
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    // 16-bit indices: at most 16383 quads per command, far above kMaxParticles.
    for (const Particle& p : particles_) {
        // The centre is in node space and goes through transform again in corner. For Free
        // particles this cancels the inverse taken here, so the birth point stays put in the
        // world.
        Vec2 c = particlePositionInNode(p, transform);
        float h = p.size / 2;
        float rad = -degreesToRadians(p.rotation);  // spin is clockwise
        float cr = std::cos(rad), sr = std::sin(rad);
        auto corner = [&](float x, float y) { return transform.apply(Vec2(c.x + x * cr - y * sr, c.y + x * sr + y * cr)); };
        Color4B col(channel(p.color.r * tint.r / 255.0f), channel(p.color.g * tint.g / 255.0f),
                    channel(p.color.b * tint.b / 255.0f), channel(p.color.a * opacity));
        // base is read before the four pushes: the second quad starts at 4 and gets 4, 5, 6 and 6,
        // 5, 7, two triangles sharing a diagonal.
        auto base = static_cast<std::uint16_t>(cmd.vertices.size());
        cmd.vertices.push_back({corner(-h, -h), col, {0, 1}});
        cmd.vertices.push_back({corner(h, -h), col, {1, 1}});
        cmd.vertices.push_back({corner(-h, h), col, {0, 0}});
        cmd.vertices.push_back({corner(h, h), col, {1, 0}});
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) cmd.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    renderer.add(std::move(cmd));
}

Node* ParticleSystemQuad::cloneSelf() const {
    ParticleSystemQuad* copy = createAndInit<ParticleSystemQuad>(settings_, resourceDir_);
    if (!copy) return nullptr;
    copySystemTo(copy);
    // init has looked the picture up by name again; the one in use replaces it, since setTexture
    // may have changed it.
    copy->texture_ = texture_;
    return copy;
}

}  // namespace eng
