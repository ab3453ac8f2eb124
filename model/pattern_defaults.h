#pragma once

// Values of the generated design that no dialog sets: the reaction patterns
// declare them as generics with these defaults (or write them into the
// equation), and the kinetics use the same numbers. A change here must be
// made in the pattern files too.
namespace pattern_defaults {

// synthesis2_pattern.txt: generic a, the basal transcription as a share of ktr.
constexpr double kBasalRate = 0.01;
// synthesis2_pattern.txt: generics valr_act and valr_rep, the resistances
// through which a synthesis senses its activators and repressors.
constexpr double kActivatorSensing = 1.0e9;
constexpr double kRepressorSensing = 1.0e9;
// The rate generic the synthesis maps into its microRNA variable resistor.
constexpr double kMicroRNARate = 1.0;
// The transcription equation reads a regulator group's summed concentration
// as max(sum, kRegulatorFloor) + kNoDivisionByZero: a solver's undershoot
// below zero would otherwise be a real power of a negative number, which has
// no value, and the addition keeps a Hill factor finite when the group is
// all zero. The synthesis writer, the kinetics and the SBML export all read
// these two.
constexpr double kRegulatorFloor = 0.0;
constexpr double kNoDivisionByZero = 1.0e-18;

} // namespace pattern_defaults
