// Surface resistances (EN ISO 6946) and equivalent thermal conductivities of
// air and gas cavities (EN ISO 6946, EN ISO 10077-2). Pure functions.
//
// Units: lengths m, temperatures °C (converted to kelvin by adding 273, as
// the standards' tables were computed), emissivities 0..1, coefficients
// W/(m²K), conductivities W/(m·K), resistances m²K/W.
#pragma once

namespace ci::heat_conduction_2d {

// Heat-flow direction codes: 1 upward, 2 downward, anything else horizontal.
inline constexpr int kHeatFlowUpward = 1;
inline constexpr int kHeatFlowDownward = 2;
inline constexpr int kHeatFlowHorizontal = 0;

// R_si = 1 / (ε·h_r0 + h_c), h_c 5.0 up, 0.7 down, 2.5 horizontal.
double internal_surface_resistance(double t, double emissivity, int direction);

// R_se = 1 / (ε·h_r0 + 4 + 4·v), v the wind speed (m/s).
double external_surface_resistance(double t, double emissivity, double wind_speed);

// Unventilated air layer of EN ISO 6946. b is the width across the heat flow,
// d the thickness along it, t2 the warmer boundary temperature, tm the mean.
// 0 for a degenerate layer or when t2 < t1.
double cavity_conductivity_6946(double b, double d, double e1, double e2, double t1, double t2,
                                double tm, int direction);

// Unventilated rectangular cavity of EN ISO 10077-2: d·(h_a + h_r), h_a =
// 0.025/d below b = 5 mm, else max(0.025/d, 0.73·ΔT^(1/3)); h_r the grey-body
// exchange between the two faces across d (the side walls re-radiating).
double cavity_conductivity_10077_unventilated(double b, double d, double e1, double e2, double t1,
                                              double t2, double tm);

// Slightly ventilated cavity: twice the unventilated value.
double cavity_conductivity_10077_slightly_ventilated(double b, double d, double e1, double e2,
                                                     double t1, double t2, double tm);

// Convective coefficient h_a of a cavity (no radiation).
double cavity_convection_coefficient(double b, double d, double t1, double t2);

// Gas-filled gap: Nusselt number from the Rayleigh number of the gas
// (density rho, viscosity mu, conductivity lambda, specific heat c) plus
// radiation between two parallel surfaces.
double gas_cavity_conductivity(double d, double e1, double e2, double t1, double t2, double tm,
                               double rho, double mu, double lambda, double c);

}  // namespace ci::heat_conduction_2d
