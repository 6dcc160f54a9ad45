#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/core/scene.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/gallery.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/canvas.hpp"
#include "tests/engine/render/headless_env.hpp"

namespace engine {
namespace {

TEST(GalleryTest, DrawsEveryPieceIntoAHeadlessPicture) {
  testing::useHeadlessSdl();
  // Drawn at half the canvas size: the same picture, cheaper frames.
  HeadlessRenderer renderer(HeadlessRenderer::Options{1080, 1920, 540, 960});
  ASSERT_TRUE(renderer.ok());
  Scene scene;
  testing::VirtualClock clock(scene);
  scene.addSystem<InputRouter>(scene);
  auto& rs = scene.addSystem<RenderSystem>(scene, renderer);
  GameObject& gallery = buildGallery(scene);
  ASSERT_NE(gallery.getComponent<Canvas>(), nullptr);
  clock.frames(30);
  const auto file = (std::filesystem::temp_directory_path() / ("gallery_" + std::to_string(::getpid()) + ".png")).string();
  rs.captureNextFrame(file);
  clock.frames(1);
  ASSERT_TRUE(rs.lastCaptureOk());
  Image img = Image::loadPng(file);
  std::filesystem::remove(file);
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // A picture of many parts, not one flat colour: count distinct coarse colours.
  std::set<int> colours;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      Color c = img.pixel(x, y);
      colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
    }
  EXPECT_GT(colours.size(), 25u);
  // The list shows only what fits of its 10,000 rows.
  auto* list = gallery.find("List")->getComponent<RecyclingList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 10000);
  EXPECT_LE(list->createdRows(), 10u);
}

}  // namespace
}  // namespace engine
