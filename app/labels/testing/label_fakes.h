// Stand-ins for the canvas fonts, the report tag catalogue and the result
// view, so that label tests measure, replace and sample without a window.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>

#include "app/labels/label_editor.h"
#include "app/labels/label_kinds.h"
#include "app/labels/label_services.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/math/mat4.h"

namespace Ombrelquasite::label_fakes {

// Every character `advance` pixels wide, texts `height` pixels high.
class FixedFont : public LabelFont {
 public:
  explicit FixedFont(float advance = 7, float height = 12) : advance_(advance), height_(height) {}
  label_vec2 MeasureText(const std::wstring& text) const override {
    return text.empty() ? label_vec2(0, 0) : label_vec2(advance_ * static_cast<float>(text.size()), height_);
  }

 private:
  float advance_, height_;
};

inline LabelFonts fixed_fonts() {
  return {boost::make_shared<FixedFont>(7, 12), boost::make_shared<FixedFont>(10, 20),
          boost::make_shared<FixedFont>(8, 16)};
}

class FakeTags : public LabelTagSource {
 public:
  std::map<std::wstring, std::wstring> textTags;  // text tags and their text ("-" when empty)
  std::map<std::wstring, std::pair<int, int>> drawable;  // picture tags and their size
  std::map<std::wstring, std::wstring> drawableTexts;

  bool FindTextTag(const std::wstring& name, std::wstring& textOrDash) const override {
    const auto it = textTags.find(name);
    if (it == textTags.end()) return false;
    textOrDash = it->second.empty() ? L"-" : it->second;
    return true;
  }
  bool GetTagText(const std::wstring& name, std::wstring& text) const override {
    if (const auto it = drawableTexts.find(name); it != drawableTexts.end()) {
      text = it->second;
      return true;
    }
    return FindTextTag(name, text);
  }
  bool GetTagDrawSize(const std::wstring& name, int& width, int& height) const override {
    const auto it = drawable.find(name);
    if (it == drawable.end()) return false;
    width = it->second.first;
    height = it->second.second;
    return true;
  }
};

// A linear temperature field t = 10 + x (°C) and flux 2 |x| over the square
// 0..1 x 0..1 of material "Concrete"; nothing outside it.
class FakeResult : public LabelSampleSource {
 public:
  int samples = 0;
  double FormatSampleTemperature(double x, double, int decimals, std::wstring& text) override {
    ++samples;
    const double v = 10 + x;
    text = Format(v, decimals) + L" °C";
    return v;
  }
  double FormatSampleFlux(double x, double, int decimals, std::wstring& text) override {
    ++samples;
    const double v = 2 * std::abs(x);
    text = Format(v, decimals) + L" W/m²";
    return v;
  }
  bool GetMaterialAt(double x, double y, std::wstring& name) override {
    if (x < 0 || x > 1 || y < 0 || y > 1) return false;
    name = L"Concrete";
    return true;
  }
  // Temperatures 10..11 mapped onto heights 0..0.5.
  HeightMapping UpdateTemperatureRendering() override { return {10, 1, 0.5}; }
  HeightMapping UpdateFluxFieldRendering() override { return {0, 0.5, 0.2}; }

 private:
  static std::wstring Format(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    const std::string s(buffer);
    return std::wstring(s.begin(), s.end());
  }
};

// The camera matrix of a 2-D view: world (x, y) -> normalised device
// coordinates with `pixelsPerUnit` pixels per world unit on a width x height
// viewport centred on the origin.
inline ci::math::mat4 flat_camera(double pixelsPerUnit, int width, int height) {
  ci::math::mat4 m = ci::math::mat4::scale(2 * pixelsPerUnit / width, 2 * pixelsPerUnit / height, 1);
  return m;
}

// The result view a label editor works on: a simulator dictionary (whose
// "labels" group holds the labels), the fake result, and a boundary snap
// that answers `snapPoint` when `snaps` is on.
class FakeEditorHost : public LabelEditorHost {
 public:
  using P2 = LabelEditorHost::point2;
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary =
      boost::make_shared<ci::DictionaryAlgorithmValidator>("simulator");
  boost::shared_ptr<FakeResult> result = boost::make_shared<FakeResult>();
  bool snaps = false;
  P2 snapPoint;
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> GetSimulatorValidator() override { return dictionary; }
  boost::shared_ptr<LabelSampleSource> GetSampleSource() override { return result; }
  bool SnapToBoundary(const P2&, const P2*, const P2&, double, P2& out) override {
    if (snaps) out = snapPoint;
    return snaps;
  }
};

// A label of `kind` stored under `key` in the dictionary's "labels" group
// (keys give the collection's order), with its text and layer.
inline LabelPtr add_label(ci::DictionaryAlgorithmValidator& dictionary, const std::string& key, const char* kind,
                          const std::wstring& text, int layer = 0) {
  LabelPtr label = make_label_of_kind(kind, std::wstring(key.begin(), key.end()));
  reset_label_map_to_kind(*label, kind);
  (*label->GetLabelMap())["text"] = text;
  (*label->GetLabelMap())["layer"] = layer;
  dictionary.Add(label, "labels", key);
  return label;
}

}  // namespace Ombrelquasite::label_fakes
