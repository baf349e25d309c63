// Names of engine classes that parameter values may point to before their
// own headers can be included here (they live in modules built on this one).
// A boost::shared_ptr to an incomplete class can still be held in and tested
// against a boost::any, which is all the descriptor comparisons need.
#pragma once

namespace ci::heat_conduction_2d {

class SectionElementResultsInput;
class SectionElementResultsInputGlaser13788;
class SectionElementResultsInputGlaserSimulation;
class SectionElementResultsInputSample;
class DynamicLagResults;

}  // namespace ci::heat_conduction_2d
