// larder-pack: packs pictures into one texture and writes its description.
//   larder-pack sheet OUT.plist IN.png...   a sprite sheet (plist, format 2);
//                                          frames are keyed by file name
//   larder-pack atlas OUT.atlas IN.png...   a text atlas for skeletons;
//                                          regions are keyed by base name
// The texture is written beside the description, with its base name and
// ".png". Pictures are placed on shelves, tallest first, with a 2-pixel gap
// that each picture's edge pixels are copied into (so that filtering never
// bleeds a neighbour or the clear gap in); the texture is the smallest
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
#include "tools/ToolArguments.h"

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

// Copies a placed picture's outermost pixels one pixel out into the gap
// around it (corners included). A picture drawn scaled or at a fraction of a
// pixel is filtered across its edge: it then meets its own edge colour there,
// not the clear gap or a neighbour, so pieces laid edge to edge (the board's
// lattice) join without a light seam. Each neighbour takes one pixel of the
// two-pixel gap.
void extrude(SDL_Surface* sheet, const pack::Place& p) {
    if (p.w <= 0 || p.h <= 0) return;
    auto* px = static_cast<Uint32*>(sheet->pixels);
    const int stride = sheet->pitch / 4;
    auto at = [&](int x, int y) -> Uint32& { return px[y * stride + x]; };
    const int x0 = p.x, y0 = p.y, x1 = p.x + p.w - 1, y1 = p.y + p.h - 1;
    for (int y = y0; y <= y1; ++y) {
        if (x0 > 0) at(x0 - 1, y) = at(x0, y);
        if (x1 + 1 < sheet->w) at(x1 + 1, y) = at(x1, y);
    }
    // The rows above and below, corners and all, from the columns just made.
    const int from = std::max(0, x0 - 1), to = std::min(sheet->w - 1, x1 + 1);
    for (int x = from; x <= to; ++x) {
        if (y0 > 0) at(x, y0 - 1) = at(x, y0);
        if (y1 + 1 < sheet->h) at(x, y1 + 1) = at(x, y1);
    }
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
            std::fprintf(stderr, "larder-pack: %s: not a picture (%s)\n", in.c_str(), IMG_GetError());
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
            extrude(sheet, places[i]);
        }
        fs::path outPath(out);
        std::error_code ec;
        if (outPath.has_parent_path()) fs::create_directories(outPath.parent_path(), ec);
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
    CLI::App app{"larder-pack: packs pictures into one texture and writes its description: a sprite sheet "
                 "(plist) for the game's pictures or a text atlas for skeletons"};
    app.footer(
        "The texture is written beside the description, with its base name and \".png\". Pictures keep a\n"
        "2-pixel gap filled with their own edge pixels, so scaled drawing never shows a neighbour.\n"
        "Exit status: 0 written, 1 a picture was refused or a file not written, 2 bad arguments.");
    app.require_subcommand(1);
    std::string out;
    std::vector<std::string> inputs;
    auto* sheet = app.add_subcommand("sheet", "Write a sprite sheet: OUT.plist and OUT.png, frames keyed by file name");
    sheet->add_option("OUT", out, "The sheet description to write (.plist)")->required();
    sheet->add_option("PICTURES", inputs, "The PNG pictures to pack")->required();
    auto* atlas = app.add_subcommand("atlas", "Write a skeleton atlas: OUT.atlas and OUT.png, regions keyed by base name");
    atlas->add_option("OUT", out, "The atlas description to write (.atlas)")->required();
    atlas->add_option("PICTURES", inputs, "The PNG pictures to pack")->required();
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-pack"); status >= 0) return status;
    if (std::string problem = larder::outputFileProblem(out); !problem.empty())
        return larder::badArguments("larder-pack", problem);
    for (const std::string& in : inputs)
        if (std::string problem = larder::inputFileProblem(in); !problem.empty())
            return larder::badArguments("larder-pack", problem);
    return run(atlas->parsed(), out, inputs);
}
