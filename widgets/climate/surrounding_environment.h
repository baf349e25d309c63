// The table of surrounding environments from which the factor of a
// temperature proportional to the internal and external ones is picked
// (type "int_ext_prop"), and the pick itself. The factors live in the table
// only as texts; the chosen row's text is read back as a single-precision
// number, which the caller stores widened to double.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

struct SurroundingEnvironment {
  std::wstring label;   // translated
  std::wstring factor;  // as written, e.g. "0.45"
};

// The eleven rows, in table order.
std::vector<SurroundingEnvironment> surrounding_environments();

// The dialog's state: the rows and the factor of the chosen row.
class SurroundingEnvironmentChoice {
 public:
  SurroundingEnvironmentChoice() : m_rows(surrounding_environments()) {}

  const std::vector<SurroundingEnvironment>& Rows() const { return m_rows; }
  // 1 until a row is chosen.
  float Factor() const { return m_factor; }
  // A cell of `row` chosen: the factor becomes the row's number (kept when
  // the text is not one). True when the dialog ends with OK, which is for
  // every row of the table; a row outside it changes nothing.
  bool Choose(int row);

 private:
  std::vector<SurroundingEnvironment> m_rows;
  float m_factor = 1.0f;
};

// Writes the chosen factor as a double under prefix + "_factor".
void store_surrounding_factor(ci::ParameterMap& variant, const std::string& prefix, float factor);

}  // namespace VexalmorinthapelWidgets
