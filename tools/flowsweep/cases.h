// The sweep's states: the flash families, the kinds of given values, and the states drawn from a
// seed, each as the user's values of a flowhost run.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "direct.h"

namespace flowsweep {

// A flash family, alone or in a material stream.
struct Family {
    const char* name;    // as the tables show it
    const char* type;    // the exported type
    const char* phases;  // the stream's VALIDPHASES; null for a model alone
    const char* flash;   // the stream's flash sub-model ("PFLASH2(1)"); null for a model alone
    Split split;         // its direct flash
    bool bind;           // run with its references bound to the stand-in holder
    bool water;          // its component list must hold water
};

const std::vector<Family>& Families();

// The given values beside the feed: T and P; P and H (T free); P and VF (T free); T and VF (P
// free); VFR 0 and 1 (the bubble and dew points, T free); and values that no state within the
// bounds meets.
enum class Kind { kTP, kPH, kPVF, kTVF, kBubble, kDew, kUnreachable };
inline constexpr int kKinds = 7;
const char* KindName(Kind kind);
// The kinds a family takes: all for a flash with a vapour, T-P, P-H and unreachable H for the
// liquids alone.
std::vector<Kind> KindsOf(const Family& family);

using Values = std::vector<std::pair<std::string, std::string>>;

// One drawn state: the feed as the flash should see it, the given values and the user's values of
// the run on either basis (FLASHBASIS is added per run).
struct Case {
    const Family* family = nullptr;
    Kind kind = Kind::kTP;
    Kind given = Kind::kTP;  // the kind of the values given: for an unreachable one, the kind it breaks
    std::vector<std::string> names;
    std::vector<double> z;          // the feed's mole fractions, normalised
    std::string composition = "Z";  // the stream's COMPBASIS, or Z for a model alone
    double flow = 0.0;              // the stream's flow in its basis's units
    double t = 25.0, p = 1.0;       // the given T and P, or the free one's start
    double value = 0.0;             // the given H, VF or VFR
    std::string note;               // how the state was drawn
    Values options, values;
};

// A number as a user types it, to the last bit.
std::string Number(double v);

// Draws a state of the kind for the family; false where no state of the kind was found in a few
// tries (the feed has no such state within the bounds).
bool Draw(std::mt19937_64& rng, const Family& family, Kind kind, Case& out);

// The member that the kind gives beside T or P (H, VF, VFR), or empty.
std::string GivenMember(Kind given);

// Appends the given values of the state on the run to its values: T, P and the member of the kind,
// each fixed or free as the kind has them (a stream's own inputs go before, on a stream).
void Give(Case& c);

}  // namespace flowsweep
