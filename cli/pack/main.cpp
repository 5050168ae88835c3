// larder-pack: packs pictures into one texture and writes its description.
//   larder-pack sheet OUT.plist IN.png...   a sprite sheet (plist, format 2);
//                                          frames are keyed by file name
//   larder-pack atlas OUT.atlas IN.png...   a text atlas for skeletons;
//                                          regions are keyed by base name
// The texture is written beside the description, with its base name and
// ".png". Pictures are placed on shelves, tallest first, with a 2-pixel gap
// so that filtering never bleeds a neighbour in; the texture is the smallest
// power-of-two square-ish size that holds them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "PackLayout.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    std::string path;
    std::string name;
    SDL_Surface* surface = nullptr;
};

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string plistText(const std::vector<Picture>& pics, const std::vector<pack::Place>& places, int w, int h,
                      const std::string& texture) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const auto& p = places[i];
        s += fmt::format(
            "    <key>{0}</key>\n    <dict>\n"
            "      <key>frame</key><string>{{{{{1},{2}}},{{{3},{4}}}}}</string>\n"
            "      <key>offset</key><string>{{0,0}}</string>\n"
            "      <key>rotated</key><false/>\n"
            "      <key>sourceColorRect</key><string>{{{{0,0}},{{{3},{4}}}}}</string>\n"
            "      <key>sourceSize</key><string>{{{3},{4}}}</string>\n"
            "    </dict>\n",
            pics[i].name, p.x, p.y, p.w, p.h);
    }
    s += fmt::format(
        "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        "    <key>format</key><integer>2</integer>\n"
        "    <key>size</key><string>{{{},{}}}</string>\n"
        "    <key>textureFileName</key><string>{}</string>\n"
        "  </dict>\n</dict>\n</plist>\n",
        w, h, texture);
    return s;
}

std::string atlasText(const std::vector<Picture>& pics, const std::vector<pack::Place>& places, int w, int h,
                      const std::string& texture) {
    std::string s = fmt::format("{}\nsize: {},{}\nfilter: Linear,Linear\n", texture, w, h);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const auto& p = places[i];
        s += fmt::format("{}\nbounds: {},{},{},{}\n", pics[i].name, p.x, p.y, p.w, p.h);
    }
    return s;
}

int run(bool atlas, const std::string& out, const std::vector<std::string>& inputs) {
    std::vector<Picture> pics;
    std::vector<pack::Item> items;
    int status = 0;
    for (const auto& in : inputs) {
        Picture pic;
        pic.path = in;
        fs::path p(in);
        pic.name = atlas ? p.stem().string() : p.filename().string();
        SDL_Surface* loaded = IMG_Load(in.c_str());
        if (!loaded) {
            std::fprintf(stderr, "larder-pack: cannot read %s: %s\n", in.c_str(), IMG_GetError());
            status = 1;
            break;
        }
        pic.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!pic.surface) {
            status = 1;
            break;
        }
        for (const auto& other : pics)
            if (other.name == pic.name) {
                std::fprintf(stderr, "larder-pack: two pictures are named %s\n", pic.name.c_str());
                status = 1;
            }
        items.push_back({pic.surface->w, pic.surface->h});
        pics.push_back(pic);
    }
    std::vector<pack::Place> places;
    int w = 0, h = 0;
    if (status == 0 && !pack::layout(items, 2, 4096, &places, &w, &h)) {
        std::fprintf(stderr, "larder-pack: the pictures do not fit in 4096 x 4096\n");
        status = 1;
    }
    if (status == 0) {
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0, 0, 0, 0));
        for (std::size_t i = 0; i < pics.size(); ++i) {
            SDL_SetSurfaceBlendMode(pics[i].surface, SDL_BLENDMODE_NONE);
            SDL_Rect dst{places[i].x, places[i].y, places[i].w, places[i].h};
            SDL_BlitSurface(pics[i].surface, nullptr, sheet, &dst);
        }
        fs::path outPath(out);
        if (outPath.has_parent_path()) fs::create_directories(outPath.parent_path());
        fs::path texture = outPath;
        texture.replace_extension(".png");
        const std::string texName = texture.filename().string();
        if (IMG_SavePNG(sheet, texture.string().c_str()) != 0) {
            std::fprintf(stderr, "larder-pack: cannot write %s\n", texture.string().c_str());
            status = 1;
        } else if (!writeText(outPath, atlas ? atlasText(pics, places, w, h, texName)
                                             : plistText(pics, places, w, h, texName))) {
            std::fprintf(stderr, "larder-pack: cannot write %s\n", out.c_str());
            status = 1;
        }
        SDL_FreeSurface(sheet);
    }
    for (auto& p : pics) SDL_FreeSurface(p.surface);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs pictures into a sprite sheet or a skeleton atlas"};
    app.require_subcommand(1);
    std::string out;
    std::vector<std::string> inputs;
    for (const char* kind : {"sheet", "atlas"}) {
        auto* cmd = app.add_subcommand(kind, std::string("Writes a ") + kind);
        cmd->add_option("out", out, "The description to write")->required();
        cmd->add_option("pictures", inputs, "PNG pictures")->required();
    }
    CLI11_PARSE(app, argc, argv);
    const bool atlas = app.got_subcommand("atlas");
    return run(atlas, out, inputs);
}
