// The five label kinds. A screen label stays at a fixed place of the
// viewport (fractions of its size); a world label is pinned to a point of
// the section; a directed label adds a leader line to a second point; a
// dimension label measures the distance between two points; a sample label
// shows the result value or material found at its leader point.
//
// Point indices: 0 "position", 1 "point_position_0", 2 "point_position_1".
// Anchors: -1 the box, 0 and 1 the leader points.
//
// Archive forms: class version 1, the base part only ("label_validator",
// "world_label_validator" or "world_directed_label_validator"); the sample
// label is at version 2 with its sample text as UTF-8 under "String"
// (versions 0 and 1 stored it wide under "sample").
#pragma once

#include <stdexcept>
#include <string>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
#include <boost/weak_ptr.hpp>

#include "app/labels/label_validator.h"
#include "engine/core/text_codec.h"

namespace Ombrelquasite {

class ScreenLabelValidator : public LabelValidator {
 public:
  ScreenLabelValidator() = default;
  explicit ScreenLabelValidator(const std::wstring& name) : LabelValidator(name) {}
  LabelPtr Clone() const override;
  void Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) override;
  int GetAnchorCount() const override { return 0; }
  void GetPoint(int, label_vec3&) const override {}
  void SetPoint(int, const label_vec3&) override {}
  label_vec2 GetScreenPosition(const ci::ParameterMap& labelMap, const ci::math::mat4& camera) const override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("label_validator", boost::serialization::base_object<LabelValidator>(*this));
  }
};

class WorldLabelValidator : public LabelValidator {
 public:
  WorldLabelValidator() = default;
  explicit WorldLabelValidator(const std::wstring& name) : LabelValidator(name) {}
  LabelPtr Clone() const override;
  void Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) override;
  int GetAnchorCount() const override { return 1; }
  void GetPoint(int index, label_vec3& out) const override;
  void SetPoint(int index, const label_vec3& value) override;
  label_vec2 GetScreenPosition(const ci::ParameterMap& labelMap, const ci::math::mat4& camera) const override;
  // Leader point i ("point_position_<i>"); false when the map lacks it.
  bool GetLeaderPoint(int i, label_vec3& out) const;

 protected:
  // Adds the delta to the map's vec3 entry, creating it from the origin.
  // True when the entry existed.
  bool AddToPoint(const std::string& key, const label_vec3& delta);

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("label_validator", boost::serialization::base_object<LabelValidator>(*this));
  }
};

std::string leader_point_key(int i);

class WorldDirectedLabelValidator : public WorldLabelValidator {
 public:
  WorldDirectedLabelValidator() { leaderPointCount_ = 1; }
  explicit WorldDirectedLabelValidator(const std::wstring& name) : WorldLabelValidator(name) {
    leaderPointCount_ = 1;
  }
  LabelPtr Clone() const override;
  void Draw(const DrawParameters& p, LabelDrawList& out) override;
  bool HitTest(double x, double y, double tolerance, const LabelFonts& fonts, const ci::math::mat4& camera,
               int& anchor, label_vec2& position) override;
  bool GetScreenRect(const LabelFonts& fonts, const ci::math::mat4& camera, label_vec2& position,
                     label_vec2& content, label_vec2& corner, label_vec2& size, bool flip, int anchor,
                     double scale) override;
  void Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) override;
  int GetAnchorCount() const override { return 2; }
  void GetPoint(int index, label_vec3& out) const override;
  void SetPoint(int index, const label_vec3& value) override;

  // Where the leader leaves a box (corner c, size d) towards p: its left,
  // centre or right and bottom, middle or top.
  static label_vec2 LeaderStart(const label_vec2& c, const label_vec2& d, const label_vec2& p);

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("world_label_validator",
                                       boost::serialization::base_object<WorldLabelValidator>(*this));
  }
};

// The distance between "point_position_0" and "point_position_1" in the
// chosen unit, drawn as a dimension line offset by "orthogonal_distance"
// times the viewport width. Validate recomputes the text ("dimension").
class WorldDimensionLabelValidator : public WorldDirectedLabelValidator {
 public:
  WorldDimensionLabelValidator();
  explicit WorldDimensionLabelValidator(const std::wstring& name);
  LabelPtr Clone() const override;
  bool Validate() override;
  const std::wstring& GetText(const ci::ParameterMap& labelMap) override;
  label_vec2 GetScreenPosition(const ci::ParameterMap& labelMap, const ci::math::mat4& camera) const override;
  void Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) override;
  void Draw(const DrawParameters& p, LabelDrawList& out) override;
  int GetAnchorCount() const override { return 3; }

  // The dimension text of distance d: "<value> <unit label>".
  static std::wstring FormatDimension(float d, const std::string& unit, int decimals, const ci::UnitsManager* units);
  // The two measured points in pixels, the unit direction u from the first
  // to the second (zero for equal points) and its normal n = (-u.y, u.x).
  struct Frame {
    label_vec2 p0, p1, u, n;
  };
  Frame ComputeFrame(const ci::ParameterMap& labelMap, const ci::math::mat4& camera) const;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("world_directed_label_validator",
                                       boost::serialization::base_object<WorldDirectedLabelValidator>(*this));
  }
};

// A directed label whose leader point probes the displayed result: the
// temperature, the heat-flux magnitude or the material found there follows
// the label's own text. The sample source is not owned and not copied.
class WorldSampleLabelValidator : public WorldDirectedLabelValidator {
 public:
  WorldSampleLabelValidator();
  explicit WorldSampleLabelValidator(const std::wstring& name);
  WorldSampleLabelValidator(const WorldSampleLabelValidator& other);
  LabelPtr Clone() const override;
  bool Validate() override;
  const std::wstring& GetText(const ci::ParameterMap& labelMap) override;
  void SetResultManager(const boost::shared_ptr<LabelSampleSource>& source) { source_ = source; }
  const std::wstring& GetSampleText() const { return sampleText_; }
  void SetSampleText(const std::wstring& text) { sampleText_ = text; }

 private:
  boost::weak_ptr<LabelSampleSource> source_;
  std::wstring sampleText_;
  std::wstring combinedText_;

  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, const unsigned int) const {
    ar& boost::serialization::make_nvp("world_directed_label_validator",
                                       boost::serialization::base_object<WorldDirectedLabelValidator>(*this));
    const std::string utf8 = ci::wide_to_utf8(sampleText_);
    ar& boost::serialization::make_nvp("String", utf8);
  }
  template <class Archive>
  void load(Archive& ar, const unsigned int version) {
    if (version > 2) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("world_directed_label_validator",
                                       boost::serialization::base_object<WorldDirectedLabelValidator>(*this));
    if (version >= 2) {
      std::string utf8;
      ar& boost::serialization::make_nvp("String", utf8);
      sampleText_ = ci::utf8_to_wide(utf8);
    } else {
      ar& boost::serialization::make_nvp("sample", sampleText_);
    }
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// A new label of the kind the descriptor name gives, or null for any other
// name. Its label map still holds the first group's entries (see
// reset_label_map_to_kind).
LabelPtr make_label_of_kind(const std::string& kind, const std::wstring& name);

// The label map reset to the defaults of the kind's group, the kind name
// set, and stored back through SetParameterMap.
void reset_label_map_to_kind(LabelValidator& label, const std::string& kind);

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::ScreenLabelValidator, 1)
BOOST_CLASS_VERSION(Ombrelquasite::WorldLabelValidator, 1)
BOOST_CLASS_VERSION(Ombrelquasite::WorldDirectedLabelValidator, 1)
BOOST_CLASS_VERSION(Ombrelquasite::WorldDimensionLabelValidator, 1)
BOOST_CLASS_VERSION(Ombrelquasite::WorldSampleLabelValidator, 2)
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::ScreenLabelValidator, "ombrel_quasite_screen_label_validator")
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::WorldLabelValidator, "ombrel_quasite_world_label_validator")
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::WorldDirectedLabelValidator, "ombrel_quasite_world_directed_label_validator")
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::WorldDimensionLabelValidator,
                        "ombrel_quasite_world_dimension_label_validator")
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::WorldSampleLabelValidator, "ombrel_quasite_world_sample_label_validator")
