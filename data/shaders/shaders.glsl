// Temperature fields shaded per pixel. The program compiles this file once
// per stage with the stage's entry name defined (and "#version 120" before
// it), so it must not carry a version line of its own.
//
// Every triangle carries its temperature polynomial at its three corners,
// the same values at each: T = c0 + c1 x + c2 y for linear elements, plus
// c3 x^2 + c4 x y + c5 y^2 for quadratic ones, x and y relative to the
// field's origin (a section far from the world's origin keeps its small
// terms in floats). The fragment stage evaluates it at the pixel, so a
// quadratic element shows its curved field, which corner colours cannot.

#if defined(vertexLinearTemperature) || defined(vertexQuadraticTemperature)
uniform mat4 worldViewProj;  // the full transform, height scale included
uniform vec2 fieldOrigin;    // where the polynomials' coordinates start
#endif

#if defined(vertexLinearTemperature) || defined(fragmentLinearTemperature)
varying vec3 linearCoefficients;
#endif
#if defined(vertexQuadraticTemperature) || defined(fragmentQuadraticTemperature)
varying vec3 quadraticLowCoefficients;
varying vec3 quadraticHighCoefficients;
#endif
varying vec2 fieldPosition;

#ifdef vertexLinearTemperature
void main() {
  gl_Position = worldViewProj * gl_Vertex;
  fieldPosition = gl_Vertex.xy - fieldOrigin;
  linearCoefficients = gl_MultiTexCoord0.xyz;
}
#endif

#ifdef vertexQuadraticTemperature
attribute vec3 quadraticLow;   // c0, c1, c2
attribute vec3 quadraticHigh;  // c3, c4, c5
void main() {
  gl_Position = worldViewProj * gl_Vertex;
  fieldPosition = gl_Vertex.xy - fieldOrigin;
  quadraticLowCoefficients = quadraticLow;
  quadraticHighCoefficients = quadraticHigh;
}
#endif

#if defined(fragmentLinearTemperature) || defined(fragmentQuadraticTemperature)
uniform float temperatureOffset;  // the low end of the colour extent shown
uniform float temperatureScale;   // 1 / its span
uniform float valueOffset;        // the low end of the result's own range
uniform float valueScale;         // 1 / its span
uniform sampler1D gradientMap;

// Colour from the extent shown; alpha from the result's own range, which is
// what the alpha cut of the results pass compares with its slider. Alpha is
// rounded to a 255th as the slider's reference is, so that "Equal" keeps a
// thin band at the slider value instead of almost nothing.
// Texel i holds the ramp at i / 256, so the ramp at u lies half a texel on.
vec4 shade(float t) {
  vec4 colour = texture1D(gradientMap, (t - temperatureOffset) * temperatureScale + 0.5 / 256.0);
  float level = floor(clamp((t - valueOffset) * valueScale, 0.0, 1.0) * 255.0 + 0.5);
  return vec4(colour.rgb, level * (1.0 / 255.0));
}
#endif

#ifdef fragmentLinearTemperature
void main() {
  vec3 c = linearCoefficients;
  gl_FragColor = shade(c.x + c.y * fieldPosition.x + c.z * fieldPosition.y);
}
#endif

#ifdef fragmentQuadraticTemperature
void main() {
  vec3 a = quadraticLowCoefficients;
  vec3 b = quadraticHighCoefficients;
  float x = fieldPosition.x;
  float y = fieldPosition.y;
  gl_FragColor = shade(a.x + a.y * x + a.z * y + b.x * x * x + b.y * x * y + b.z * y * y);
}
#endif
