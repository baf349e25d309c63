// An annotation label over the result view: a parameter-map validator whose
// map holds, under "label", everything the label shows (the label map,
// described by the five groups of make_label_descriptors). The base lays
// out the text box, produces the text with its tag references replaced,
// answers hit tests and draws into a draw list; the kinds (label_kinds.h)
// place the text and add leader lines, dimensions and samples.
//
// Labels live in the "labels" group of the project's simulator dictionary,
// which owns them through shared pointers. The units manager and the tag
// source are shared with the main frame; a label works without them (texts
// stay unreplaced, units fall back to the built-in metric ones). GUI thread
// only.
//
// Pixel positions count from the bottom left of the viewport; mouse points
// handed to HitTest are window pixels (top left), compared with height - y.
//
// Archive form: class version 1: "parameter_map_validator" (the parameter
// map validator part), then "descriptors"; the descriptor list is rebuilt
// after loading, so entries added since gain their defaults.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include "app/labels/label_services.h"
#include "engine/core/math/mat4.h"
#include "engine/core/validator/parameter_map_validator.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

class LabelValidator;
using LabelPtr = boost::shared_ptr<LabelValidator>;

class LabelValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  // What the canvas passes to a draw.
  struct DrawParameters {
    LabelFonts fonts;
    ci::math::mat4 camera;  // combined projection of the canvas camera
    bool selected = false;
    label_color selectionColor{1, 0, 0, 1};
    int width = 1, height = 1;  // viewport, pixels
    bool interpolating = false;  // a view animation runs
    double scale = 1;
    float lineWidth = 1;  // the width the canvas set, max(1, scale / 2)
  };
  // The text box of a label: anchor position, content size, box corner and
  // box size, pixels from the bottom left.
  struct Layout {
    label_vec2 position, content, corner, size;
    int font = 0;
    bool tag = false;  // the text is one drawable tag
    std::wstring tagName;
  };

  LabelValidator();
  explicit LabelValidator(const std::wstring& name);
  LabelValidator(const LabelValidator& other);
  ~LabelValidator() override;

  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 1; }

  virtual LabelPtr Clone() const = 0;
  // Appends the label's drawing to `out` (nothing when it is hidden).
  virtual void Draw(const DrawParameters& p, LabelDrawList& out);
  virtual bool HitTest(double x, double y, double tolerance, const LabelFonts& fonts, const ci::math::mat4& camera,
                       int& anchor, label_vec2& position);
  virtual bool GetScreenRect(const LabelFonts& fonts, const ci::math::mat4& camera, label_vec2& position,
                             label_vec2& content, label_vec2& corner, label_vec2& size, bool flip, int anchor,
                             double scale);
  virtual void Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) = 0;
  virtual int GetAnchorCount() const = 0;
  virtual void GetPoint(int index, label_vec3& out) const = 0;
  virtual void SetPoint(int index, const label_vec3& value) = 0;
  virtual label_vec2 GetScreenPosition(const ci::ParameterMap& labelMap, const ci::math::mat4& camera) const = 0;
  virtual const std::wstring& GetText(const ci::ParameterMap& labelMap);

  // The label map, or null when the parameter map has none.
  ci::ParameterMap* GetLabelMap();
  const ci::ParameterMap* GetLabelMap() const;
  std::wstring GetDisplayName() const;
  void SetName(const std::wstring& name);
  int GetLayer() const;
  void SetUnitsManager(boost::shared_ptr<const ci::UnitsManager> units) { units_ = std::move(units); }
  void SetReportTagFactory(LabelTagSourcePtr tags) { tags_ = std::move(tags); }
  // Replaces the descriptor list by the current five groups and fills the
  // map from it, keeping what is there.
  void BuildDescriptors();

  int GetLeaderPointCount() const { return leaderPointCount_; }
  int GetViewportWidth() const { return viewportWidth_; }
  int GetViewportHeight() const { return viewportHeight_; }
  // The viewport of a draw; set by Draw, and by the canvas before hit tests
  // of a label that was never drawn.
  void SetViewport(int width, int height);

  // The name of a text that is one tag reference "<name>", else empty.
  std::wstring GetTagReference();
  // World point -> viewport pixels (bottom left) through the camera, with
  // the viewport of the last draw.
  label_vec2 ProjectToPixels(const label_vec3& world, const ci::math::mat4& camera) const;
  Layout ComputeLayout(const LabelFonts& fonts, const ci::math::mat4& camera, double scale);

 protected:
  // The line pen of one draw: what BeginDraw set, changed by the steps.
  struct Pen {
    label_color color{0, 0, 0, 1};
    float width = 1;
    bool stipple = false;
  };
  // False when the label is hidden (condition met, or interpolating with
  // "show_view_interpolation" off); otherwise stores the viewport and sets
  // the pen.
  bool BeginDraw(const DrawParameters& p, const std::wstring& shownText, Pen& pen);
  // The box, then the tag picture or the text; the layout for the kinds.
  Layout DrawBody(const DrawParameters& p, Pen& pen, LabelDrawList& out);
  void DrawBox(const DrawParameters& p, const Layout& l, Pen& pen, LabelDrawList& out) const;
  void DrawText(const DrawParameters& p, const Layout& l, const std::wstring& text, LabelDrawList& out) const;
  static int SelectFont(const ci::ParameterMap& labelMap);
  const ci::UnitsManager* Units() const { return units_.get(); }
  const LabelTagSource* Tags() const { return tags_.get(); }
  // The map entry as a vec3 (false when absent or of another kind).
  static bool ReadPoint(const ci::ParameterMap& labelMap, const std::string& key, label_vec3& out);

  int viewportWidth_ = 1;
  int viewportHeight_ = 1;
  boost::shared_ptr<const ci::UnitsManager> units_;
  LabelTagSourcePtr tags_;
  int leaderPointCount_ = 0;
  std::wstring text_;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("parameter_map_validator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
    {
      // Rebuilt from the program's own on loading: their numbers are never used.
      const ci::archive::non_finite_scope numbers(ar, ci::archive::non_finite_numbers::allowed);
      ar& boost::serialization::make_nvp("descriptors", descriptors);
    }
    if (Archive::is_loading::value) BuildDescriptors();
  }
};

// A wide label name as a validator or dictionary key: each character's low
// byte, as stored names have always been made.
std::string narrow_label_name(const std::wstring& name);

// Fill colour entries read as vec4 floats; a missing one reads as `fallback`.
label_color label_color_entry(const ci::ParameterMap& labelMap, const char* key, label_color fallback);

namespace detail {
// Keeps the archive registrations of the label classes linked.
void touch_label_exports();
inline const bool label_exports_linked = (touch_label_exports(), true);
}  // namespace detail

}  // namespace Ombrelquasite

BOOST_SERIALIZATION_ASSUME_ABSTRACT(Ombrelquasite::LabelValidator)
BOOST_CLASS_VERSION(Ombrelquasite::LabelValidator, 1)
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::LabelValidator, "ombrel_quasite_label_validator")
