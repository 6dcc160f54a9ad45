#include "game/scene/panel_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/painter.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_bar.hpp"
#include "game/scene/block_art.hpp"
#include "game/ui/tip_view.hpp"

namespace klotski::panel_widgets {

GameObject& box(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, Vec2 anchor,
                Vec2 pivot) {
  GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed(anchor, pivot, size, pos);
  return o;
}

GameObject& fill(GameObject& parent, const std::string& name) {
  GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().stretch();
  return o;
}

engine::UiText& text(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, float fontSize, Color color,
                     const std::string& value, bool wrap, engine::TextAlign align) {
  GameObject& o = box(parent, name, size, pos);
  auto& t = o.addComponent<engine::UiText>(value, fontSize, color);
  t.wrap = wrap;
  t.align = align;
  return t;
}

engine::UiImage& image(GameObject& o, engine::PicturePtr picture) {
  return o.addComponent<engine::UiImage>(kWhite, std::move(picture));
}

const engine::PicturePtr& cachedButton(Color face) {
  static std::map<std::uint32_t, engine::PicturePtr> pictures;
  std::uint32_t key = (std::uint32_t(face.r) << 16) | (std::uint32_t(face.g) << 8) | face.b;
  engine::PicturePtr& p = pictures[key];
  if (!p) p = buttonPicture(face);
  return p;
}

ButtonParts woodButton(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& label,
                       Color face, float fontSize) {
  GameObject& o = box(parent, name, size, pos);
  image(o, cachedButton(face));
  GameObject& t = o.addChild("Text");
  const float pad = labelPadding(size);
  t.addComponent<engine::RectTransform>().stretch(pad, pad, 0, 0);
  auto& ut = t.addComponent<engine::UiText>(label, fontSize, palette::kPaper);
  ut.outline = 1;
  ut.outlineColor = face.scaled(0.4f);
  ut.shrinkToFit = true;
  auto& b = o.addComponent<engine::Button>();
  b.disabledColor = Color{110, 110, 110, 255};
  return {&b, &ut};
}

GameObject& dialog(GameObject& layer, const std::string& name, Vec2 panelSize, GameObject*& panel,
                   std::uint8_t dim) {
  GameObject& root = fill(layer, name);
  // The dim reaches well past the dialog's layer, so it covers the whole screen (the banner strip
  // under a layer kept above it, the sides of a layer narrower than the screen) and takes every
  // tap there.
  constexpr float kReach = 4000;
  GameObject& backdrop = root.addChild("Backdrop");
  backdrop.addComponent<engine::RectTransform>().stretch(-kReach, -kReach, -kReach, -kReach);
  backdrop.addComponent<engine::UiImage>(Color{0, 0, 0, dim});
  panel = &box(root, "Panel", panelSize, {0, 0});
  // A picture of its own for each panel size: a picture keeps only a few sizes painted, and the
  // dialogs prepared ahead (each at its own size) would push each other's out before they open.
  static std::map<std::pair<float, float>, engine::PicturePtr> pictures;
  engine::PicturePtr& picture = pictures[{panelSize.x, panelSize.y}];
  if (!picture) picture = panelPicture(kPanelWood);
  image(*panel, picture);
  return root;
}

void onClick(engine::Button* b, std::function<void()> f) {
  if (b) b->onClick.add(std::move(f));
}

namespace {

struct SameLabelSize : engine::Component {
  struct Label {
    engine::UiText* text = nullptr;
    float base = 0;  // the size it was made with
    std::string seen;
    float seenWidth = -1;
    bool seenShown = false;
  };
  std::vector<Label> labels;

  void lateUpdate(float) override {
    bool changed = false;
    for (Label& l : labels) {
      const float w = l.text->gameObject().getComponent<engine::RectTransform>()->rect().w;
      const bool shown = l.text->gameObject().activeInHierarchy();
      if (l.text->text != l.seen || w != l.seenWidth || shown != l.seenShown) changed = true;
      l.seen = l.text->text;
      l.seenWidth = w;
      l.seenShown = shown;
    }
    if (!changed) return;
    // As a label's own shrinking measures its room (see UiText::shrinkToFit); a hidden button's
    // label does not count.
    float common = 0;
    for (Label& l : labels) {
      l.text->fontSize = l.base;
      if (!l.seenShown) continue;
      const float room = l.seenWidth * 0.92f - 2.0f * float(l.text->outline);
      const float width = l.text->text.empty() ? 0 : measureUiText(*l.text, l.text->text, 0).x;
      const float fitted = width > room && width > 0 ? l.base * room / width : l.base;
      common = common == 0 ? fitted : std::min(common, fitted);
    }
    if (common <= 0) return;  // none on view
    for (Label& l : labels) l.text->fontSize = std::min(l.base, std::floor(common));
  }
};

}  // namespace

void sameLabelSize(GameObject& host, const std::vector<engine::Button*>& buttons) {
  auto* same = host.getComponent<SameLabelSize>();
  if (!same) same = &host.addComponent<SameLabelSize>();
  std::vector<SameLabelSize::Label> labels;
  for (engine::Button* b : buttons) {
    auto* t = b ? b->gameObject().getComponentInChildren<engine::UiText>() : nullptr;
    if (!t) continue;
    float base = t->fontSize;  // a label already in the row keeps the size it was made with
    for (const SameLabelSize::Label& l : same->labels)
      if (l.text == t) base = l.base;
    labels.push_back({t, base, {}, -1, false});
  }
  same->labels = std::move(labels);
}


namespace {

// A sheet of paper set into the wood: a dark rim and a light face.
engine::PicturePtr fieldPicture() {
  static const engine::PicturePtr p = engine::Picture::make([](engine::Painter& paint, int w, int h) {
    const float r = float(h) * 0.18f;
    paint.roundedRect(engine::RectF{0, 0, float(w), float(h)}, r, kPanelWood.scaled(0.55f));
    paint.gradientRect(engine::RectF{4, 5, float(w) - 8, float(h) - 9}, r * 0.8f, Color::rgb(0xf3ead4),
                       Color::rgb(0xfbf6ea));
  });
  return p;
}

}  // namespace

engine::InputField& textField(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos,
                              const std::string& placeholder, float fontSize) {
  GameObject& o = box(parent, name, size, pos);
  o.addComponent<engine::UiImage>(kWhite, fieldPicture());
  auto& f = o.addComponent<engine::InputField>();
  GameObject& textObject = o.addChild("Text");
  textObject.addComponent<engine::RectTransform>().stretch(28, 28, 0, 0);
  f.textComponent = &textObject.addComponent<engine::UiText>("", fontSize, kInkText);
  f.textComponent->align = engine::TextAlign::Left;
  GameObject& hintObject = o.addChild("Placeholder");
  hintObject.addComponent<engine::RectTransform>().stretch(28, 28, 0, 0);
  f.placeholder = &hintObject.addComponent<engine::UiText>(placeholder, fontSize * 0.9f, Color::rgb(0x9a8b70));
  f.placeholder->align = engine::TextAlign::Left;
  f.setText("");
  return f;
}

namespace {

// Paragraphs are split at blank lines; the lines of one paragraph keep their breaks.
std::vector<std::string> paragraphsOf(const std::string& text) {
  std::vector<std::string> paragraphs;
  std::string current;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.empty() || line == "\r") {
      if (!current.empty()) paragraphs.push_back(current);
      current.clear();
    } else {
      if (!current.empty()) current += '\n';
      current += line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    }
    start = end + 1;
  }
  if (!current.empty()) paragraphs.push_back(current);
  return paragraphs;
}

}  // namespace

ScrollingText scrollingText(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos, const std::string& text,
                            float fontSize, Color color) {
  ScrollingText out;
  GameObject& view = box(parent, name, size, pos);
  view.addComponent<engine::UiImage>(Color{0, 0, 0, 60});  // takes the drags
  view.addComponent<engine::RectMask>();
  out.view = &view;
  constexpr float kPadding = 24;
  constexpr float kGap = 26;  // between paragraphs
  GameObject& content = view.addChild("Content");
  auto& contentRt = content.addComponent<engine::RectTransform>();
  contentRt.setFixed({0.5f, 1}, {0.5f, 1}, {size.x, 0}, {0, 0});
  out.content = &contentRt;

  auto& scroll = view.addComponent<engine::ScrollRect>();
  scroll.content = &contentRt;
  scroll.horizontal = false;
  scroll.vertical = true;
  out.scroll = &scroll;

  GameObject& track = box(view, "ScrollBar", {8, size.y - 16}, {-6, 0}, {1, 0.5f}, {1, 0.5f});
  track.addComponent<engine::UiImage>(Color{0, 0, 0, 70}).raycastTarget = false;
  GameObject& thumb = track.addChild("Thumb");
  auto& thumbRt = thumb.addComponent<engine::RectTransform>();
  thumb.addComponent<engine::UiImage>(Color{palette::kPaper.r, palette::kPaper.g, palette::kPaper.b, 190}).raycastTarget = false;
  auto& bar = track.addComponent<engine::ScrollBar>();
  bar.scroll = &scroll;
  bar.thumb = &thumbRt;
  bar.refresh();

  // Measuring a long wrapped text is the costly part: it waits until after the first frame.
  auto build = std::make_shared<engine::LazyBuild>();
  auto y = std::make_shared<float>(-kPadding);  // the top of the next paragraph
  const float width = size.x - 2 * kPadding;
  const std::vector<std::string> paragraphs = paragraphsOf(text);
  for (std::size_t i = 0; i < paragraphs.size(); ++i)
    build->then([&content, y, i, width, fontSize, color, paragraph = paragraphs[i]] {
      GameObject& p = box(content, "Paragraph_" + std::to_string(i), {width, 10}, {0, *y}, {0.5f, 1}, {0.5f, 1});
      auto& t = p.addComponent<engine::UiText>(paragraph, fontSize, color);
      t.wrap = true;
      t.align = engine::TextAlign::Left;
      t.vAlign = engine::TextVAlign::Top;
      // A line's worth spare, so a measure a little short of the drawing never cuts the last line.
      const float h = measureUiText(t, paragraph, width).y + fontSize * 0.4f;
      p.getComponent<engine::RectTransform>()->sizeDelta = {width, h};
      *y -= h + kGap;
    });
  build->then([&contentRt, &bar, y, size] {
    contentRt.sizeDelta = {size.x, -*y - kGap + kPadding};
    bar.refresh();
  });
  out.paragraphs = engine::DeferredBuilds::of(view.scene()).whenShown(view, build);
  return out;
}

}  // namespace klotski::panel_widgets
