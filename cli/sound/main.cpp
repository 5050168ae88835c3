// larder-sound: synthesises the game's music and sound effects from a recipe
// document and writes them as WAV (mono, 16-bit, 22050 Hz).
//   larder-sound RECIPES.json OUTDIR
// Recipe document: { "sounds": [ SOUND, ... ] }
// SOUND: { "out": "audio_sfx/button.wav", "tempo": 120 (beats a minute),
//          "bars": beats of silence-padded length (optional),
//          "voices": [ VOICE, ... ] }
// VOICE: { "wave": "sine"|"triangle"|"square"|"noise"|"bell",
//          "gain": 0..1, "attack": s, "release": s, "glide": semitones over
//          each note, "vibrato": semitones, "notes": "C5/1 E5/0.5 -/1 ..." }
// A note is a pitch (C..B, optional # or b, octave) or "-" for a rest, then
// "/" and its length in beats. Every note ends in a fade so nothing clicks,
// and the mix is limited so that loud chords never clip.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "Synth.h"
#include "tools/ToolArguments.h"

namespace fs = std::filesystem;

namespace {

bool writeWav(const fs::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(synth::kRate);
    u32(synth::kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : samples) {
        const float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"larder-sound: synthesises the game's music and sound effects from a recipe document and writes "
                 "each as a WAV file (mono, 16-bit, 22050 Hz)"};
    app.footer(
        "Recipes: { \"sounds\": [ { \"out\": \"audio_sfx/button.wav\", \"tempo\": 120, \"bars\": beats,\n"
        "  \"voices\": [ { \"wave\": \"sine|triangle|square|noise|bell\", \"gain\": 0..1, \"attack\": s,\n"
        "  \"release\": s, \"glide\": semitones, \"vibrato\": semitones, \"notes\": \"C5/1 E5/0.5 -/1\" } ] } ] }\n"
        "A note is a pitch (C..B, optional # or b, octave) or \"-\" for a rest, then \"/\" and its length in beats.\n"
        "Exit status: 0 every sound written, 1 a recipe was refused or a file not written, 2 bad arguments.");
    std::string recipes, outDir;
    app.add_option("RECIPES", recipes, "The recipe document (JSON)")->required();
    app.add_option("OUTDIR", outDir, "Folder the sounds are written into, at each sound's \"out\" path")->required();
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-sound"); status >= 0) return status;
    std::string text, error;
    if (!larder::readInputFile(recipes, &text, &error)) return larder::badArguments("larder-sound", error);
    if (std::string problem = larder::outputFolderProblem(outDir); !problem.empty())
        return larder::badArguments("larder-sound", problem);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array()) {
        std::fprintf(stderr, "larder-sound: %s is not a recipe document\n", recipes.c_str());
        return 1;
    }
    int status = 0;
    for (const auto& s : doc["sounds"]) {
        synth::Sound sound;
        std::string error;
        if (!synth::fromJson(s, &sound, &error)) {
            std::fprintf(stderr, "larder-sound: %s\n", error.c_str());
            status = 1;
            continue;
        }
        const fs::path out = fs::path(outDir) / sound.out;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (!writeWav(out, synth::render(sound))) {
            std::fprintf(stderr, "larder-sound: cannot write %s\n", out.string().c_str());
            status = 1;
        }
    }
    return status;
}
