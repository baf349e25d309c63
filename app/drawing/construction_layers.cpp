/*
 * Turns the dialog's texts, in millimetres and degrees, into a rotated outline in metres.
 * read_layer_fields parses and checks the texts, then hands the numbers to layer_outline, which
 * stacks the layers upright from the base line and rotates the finished points. A refused text
 * ends the reading with an empty optional, so no partial outline is returned.
 */
#include "app/drawing/construction_layers.h"

#include <cmath>
#include <cwchar>
#include <limits>

#include "app/reports/report_tag.h"

namespace Ombrelquasite {

LayerOutline layer_outline(double width, double angleDegrees, const std::vector<double>& thicknesses) {
  LayerOutline o;
  auto& pts = o.points;
  auto& seg = o.segments;
  pts.push_back({0, 0});
  pts.push_back({width, 0});
  seg.insert(seg.end(), {0, 1});
  double y = 0;
  // Runs backwards because y grows from the base line while the top layer comes first. An empty
  // list leaves just the base line.
  for (auto k = thicknesses.size(); k-- > 0;) {
    y += thicknesses[k];
    pts.push_back({0, y});
    pts.push_back({width, y});
    const auto p = static_cast<std::int32_t>(pts.size());
    // For the first layer p is 4, giving the pairs 0-2, 1-3 and 2-3.
    seg.insert(seg.end(), {p - 4, p - 2, p - 3, p - 1, p - 2, p - 1});
  }
  // pi in single precision, as the stored constructions were made with it.
  const double theta = angleDegrees / 180.0 * static_cast<double>(3.14159265358979f);
  const double c = std::cos(theta), s = std::sin(theta);
  // Both coordinates are computed from the old q before it is assigned.
  for (auto& q : pts) q = {q.x * c - q.y * s, q.y * c + q.x * s};
  return o;
}

std::optional<int> parse_layer_count(const std::wstring& text) {
  int n = 0;
  if (!parse_whole_integer(text, n) || n > kMaxConstructionLayers) return std::nullopt;
  return n;
}

std::optional<double> parse_whole_number(const std::wstring& text) {
  const wchar_t* begin = text.c_str();
  while (*begin == L' ' || *begin == L'\t') ++begin;
  if (*begin == L'\0') return std::nullopt;
  wchar_t* end = nullptr;
  const double v = std::wcstod(begin, &end);
  if (end == begin) return std::nullopt;
  while (*end == L' ' || *end == L'\t') ++end;
  // The finite check also refuses overflowing input such as 1e999.
  if (*end != L'\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<LayerOutline> read_layer_fields(const LayerFields& fields) {
  const auto n = parse_layer_count(fields.count);
  const auto width = parse_whole_number(fields.width);
  const auto angle = parse_whole_number(fields.angle);
  if (!n || !width || !angle) return std::nullopt;
  const double l = *width / 1000.0;
  if (*n < 1 || l < std::numeric_limits<double>::epsilon()) return std::nullopt;
  // Guards the indexing below; surplus rows are ignored.
  if (fields.thicknesses.size() < static_cast<std::size_t>(*n)) return std::nullopt;
  std::vector<double> h;
  for (int i = 0; i < *n; ++i) {
    const auto t = parse_whole_number(fields.thicknesses[i]);
    if (!t) return std::nullopt;
    h.push_back(*t / 1000.0);
  }
  return layer_outline(l, *angle, h);
}

}  // namespace Ombrelquasite
