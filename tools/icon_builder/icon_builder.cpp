// Build-time tool: draws the game's icon with the play field's own art (the red main block standing
// in the exit of the wooden board, a soldier beside it) and writes it as PNG files of the sizes
// asked for, and a simple SVG of the same picture for scalable icon themes.
//
//   klotski-icon OUT_DIR 64 128 256     writes OUT_DIR/64.png, 128.png, 256.png and klotski.svg
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/scene/block_art.hpp"

namespace {

struct Piece {
  int templateIndex;
  float x, y;  // lower-left cell
};
// Template indexes: 0 soldier, 1 a 2 × 1 general, 6..9 the 1 × 2 generals, 10 the main block.
constexpr Piece kPieces[] = {{10, 1, 0}, {6, 0, 0}, {7, 3, 0}, {1, 1, 2}, {0, 0, 2},
                             {0, 3, 2},  {8, 0, 3}, {9, 3, 3}, {0, 1, 3}, {0, 2, 3}};
// The window the pictures show, in cells (the board with its frame, centred).
constexpr float kCentreX = 2.0f, kCentreY = 2.5f, kHalf = 2.85f;

std::string hex(engine::Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// The picture, in cells: the whole wooden board with the main block standing at its goal over
// the exit, the generals and soldiers round it.
bool drawPng(const std::filesystem::path& path, int size) {
  engine::HeadlessRenderer renderer(engine::HeadlessRenderer::Options{size, size, 0, 0});
  if (!renderer.ok()) return false;
  engine::Scene scene;
  auto& render = scene.addSystem<engine::RenderSystem>(scene, renderer);
  auto& cam = scene.createObject("Camera");
  cam.setLocalPosition(kCentreX, kCentreY);
  auto& camera = cam.addComponent<engine::Camera>(kHalf);
  camera.clearColor = klotski::palette::kBackground;
  auto& board = scene.createObject("Board");
  board.setLocalPosition(-0.25f, -0.25f);
  auto& art = board.addComponent<engine::Drawable>(4.5f, 5.5f);
  art.picture = klotski::boardPicture();
  art.drawOrder = -10;
  for (const Piece& p : kPieces) {
    auto& o = scene.createObject("Block");
    o.setLocalPosition(p.x, p.y);
    klotski::addBlockBodyAndArt(o, p.templateIndex);
  }
  render.captureNextFrame(path.string());
  scene.frame(1.0 / 60);
  return render.lastCaptureOk();
}

// The same picture from flat shapes: the board's frame and felt, each block as a rounded
// rectangle in its lacquer colour with a gilt line, no text (a theme scales it to any size).
bool writeSvg(const std::filesystem::path& path) {
  const float scale = 256.0f / (2 * kHalf);
  auto px = [&](float x) { return (x - (kCentreX - kHalf)) * scale; };
  auto py = [&](float y) { return ((kCentreY + kHalf) - y) * scale; };
  std::ofstream out(path);
  char buf[512];
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  out << "  <rect width=\"256\" height=\"256\" fill=\"" << hex(klotski::palette::kBackground) << "\"/>\n";
  std::snprintf(buf, sizeof buf, "  <rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"#8a5a2b\"/>\n",
                px(-0.25f), py(5.25f), 4.5f * scale, 5.5f * scale, 0.2f * scale);
  out << buf;
  std::snprintf(buf, sizeof buf, "  <rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#2e1f14\"/>\n", px(0),
                py(5), 4 * scale, 5 * scale);
  out << buf;
  std::snprintf(buf, sizeof buf, "  <rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n", px(1),
                py(-0.12f), 2 * scale, 0.08f * scale, hex(klotski::palette::kExitRed).c_str());
  out << buf;
  for (const Piece& p : kPieces) {
    klotski::BlockShape shape = klotski::blockShapeOf(p.templateIndex);
    const float inset = 0.05f;
    float x = px(p.x + inset), y = py(p.y + float(shape.height) - inset);
    float w = (float(shape.width) - 2 * inset) * scale, h = (float(shape.height) - 2 * inset) * scale;
    std::snprintf(buf, sizeof buf,
                  "  <rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"%s\"/>\n"
                  "  <rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" fill=\"none\" "
                  "stroke=\"%s\" stroke-width=\"1.2\"/>\n",
                  x, y, w, h, 0.12f * scale, hex(klotski::blockLookOf(p.templateIndex).face).c_str(), x + 0.1f * scale,
                  y + 0.1f * scale, w - 0.2f * scale, h - 0.2f * scale, 0.06f * scale,
                  hex(klotski::palette::kGold).c_str());
    out << buf;
  }
  out << "</svg>\n";
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: klotski-icon OUT_DIR SIZE...\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "klotski-icon: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int rc = 0;
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024 || !drawPng(dir / (std::to_string(size) + ".png"), size)) {
      std::fprintf(stderr, "klotski-icon: cannot draw the %s-pixel icon\n", argv[i]);
      rc = 1;
    }
  }
  if (!writeSvg(dir / "klotski.svg")) rc = 1;
  SDL_Quit();
  return rc;
}
