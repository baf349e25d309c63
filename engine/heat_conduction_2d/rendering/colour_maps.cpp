#include "engine/heat_conduction_2d/rendering/colour_maps.h"

#include <cmath>

#include <cfloat>

namespace ci::heat_conduction_2d {

void temperature_color_ramp(double x, rgba& c) {
  // Written as "x < limit" tests so that a NaN falls into the last band.
  double r = 1, g = 1 - 4 * (x - 0.75), b = 0;
  if (x < 0.25) {
    r = 0, g = 4 * x, b = 1;
  } else if (x < 0.42) {
    r = 0, g = 1, b = 1 - (x - 0.25) / 0.34;
  } else if (x < 0.5) {
    r = 0, g = 1, b = 1 - ((x - 0.42) / 0.16 + 0.5);
  } else if (x < 0.58) {
    r = (x - 0.5) / 0.16, g = 1, b = 0;
  } else if (x < 0.75) {
    r = (x - 0.58) / 0.34 + 0.5, g = 1, b = 0;
  }
  c = rgba(float(r), float(g), float(b), 1.0f);
}

void gradient_colour(double x, rgba& c) {
  double r = 1, g = 0, b = (x - 0.8) / 0.2;
  if (x < 0.2) {
    r = 0, g = x / 0.2, b = 1;
  } else if (x < 0.4) {
    r = 0, g = 1, b = 1 - (x - 0.2) / 0.2;
  } else if (x < 0.6) {
    r = (x - 0.4) / 0.2, g = 1, b = 0;
  } else if (x < 0.8) {
    r = 1, g = 1 - (x - 0.6) / 0.2, b = 0;
  }
  c = rgba(float(r), float(g), float(b), float(x));
}

double inverse_span(double min, double max) {
  const double span = max - min;
  return span > DBL_EPSILON ? 1.0 / span : 0.0;
}

ColourExtent colour_extent(double min, double max, double resolution) {
  ColourExtent e;
  e.mean = 0.5 * (min + max);
  if (!(std::fabs(max - min) < resolution)) {  // NaN too: left to the drawing
    e.min = min;
    e.max = max;
    e.scale = inverse_span(min, max);
    return e;
  }
  // A million times the rounding on each side: a difference below the
  // rounding moves the colour by less than a millionth of the ramp, and even
  // values the range does not cover stay within a colour step of the middle.
  e.uniform = true;
  e.min = e.mean - 1e6 * resolution;
  e.max = e.mean + 1e6 * resolution;
  e.scale = inverse_span(e.min, e.max);
  return e;
}

}  // namespace ci::heat_conduction_2d
