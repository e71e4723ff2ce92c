// The host's initialisers: before it solves, a host sets the unknowns of a model it knows from the
// stand-in property library's direct calculation, so that Newton's method starts beside the
// solution. Only the solve step uses them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "zktexp/arrays.h"
#include "zktexp/procedure.h"

namespace qxrec {

// The equation objects (procedure equations) a model holds, in the order it was handed them.
const std::vector<QX_EquationType*>& EquationObjects(const QX_ModelType& model);

// A number in the solve's messages: the shortest text that reads back as it ("nan", "inf").
std::string Number(double v);
// Items in a message, separated by commas.
std::string Join(const std::vector<std::string>& items);

// Whether read answers true for a variable that the model's equations name in a token or its
// procedures take as an input (on the procedure basis a flash's procedure reads its feed without a
// token); each token and each procedure's inputs are offered in turn until it does.
bool AnyRead(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& read);

// How a model numbers its liquids: its LIQIDMETHOD ("Density" when it has none or another text than
// "Key components") and, for key components, which components are keys. The keys are those of
// KEYCOMPS, the set that the user gives; KEYCOMPSA, an array over the same keys (and a placeholder
// "0", so that it is never empty) whose elements hold the keys' texts, is the form in which the
// model hands them to its flash procedure, which takes no set.
struct Identification {
    bool has = false;  // the model takes a liquid identification method
    bool byDensity = true;
    std::string method = "Density";
    QX_Set* keySet = nullptr;       // KEYCOMPS, for key components
    std::vector<std::string> keys;  // its texts
};
Identification IdentificationOf(QX_ModelType& model);

// A vapour fraction (VF, or VFR, strictly between 0 and 1) or, with T free, an enthalpy that a
// flash is given; known false where it is given neither.
struct GivenValue {
    bool known = false, fraction = false;
    double value = 0.0;
};

// A host initialises a flash on the equation basis before it solves it: the stand-in property
// library's direct flash (T, P and the feed given) at the settled values gives the phases'
// compositions, the phase fractions and their slacks (an absent phase's composition from the
// K-values, so that its slack is what its fractions lack of 1), so that Newton's method starts
// beside the solution rather than from phases alike, where the split of the phases has no
// direction. The properties that follow from them are settled after it. Only the unknowns among
// them are set; a flash that fails leaves the start values. On the procedure basis, where the
// flash's procedure gives the phases, the two-phase flash's phase factors start at 0 beside them.
class FlashInitialiser {
public:
    // written is told of each unknown it sets, so that the solve takes it as known: a slack set
    // to 0 where it already was is the start's too, not a value for the phase sums to settle.
    FlashInitialiser(std::function<bool(const QX_Containable*)> isUnknown,
                     std::function<void(const QX_VarParam*)> written)
        : m_isUnknown(std::move(isUnknown)), m_written(std::move(written)) {}

    // known tells the variables fixed or settled at the start: a known VFR of 0 or 1 puts the
    // start on the bubble or dew point itself, the incipient phase absent. jump tells that the
    // start of a free T or P found the given value beyond reach or inside a jump (ConditionStart).
    void Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known, bool jump = false);

private:
    // The three-phase, free-water and liquid-liquid flashes: both liquids' compositions and
    // fractions, and the vapour's where the model has one.
    // On a bubble or dew point (point 0 or 1, else -1), tFree tells which of T and P is free.
    // given: a vapour fraction or an enthalpy that the model is given with T or P free.
    void InitialiseTwoLiquids(QX_ModelType& model, double point, bool tFree, const GivenValue& given);
    void Set(QX_VarParam* v, double value) const {
        if (v == nullptr || !m_isUnknown(v)) return;
        QX_ProcedureType::SetCurrentValue(*v, value);
        if (m_written) m_written(v);
    }

    std::function<bool(const QX_Containable*)> m_isUnknown;
    std::function<void(const QX_VarParam*)> m_written;
};

// A host initialises an electrolyte flash over its chemistry before it solves it: the extents of
// the flash's reactions at the chemistry's equilibrium for the apparent feed at the settled T and
// P, from the stand-in property library's direct true-species calculation (the fluid's split into
// vapour and liquid) and its equilibrium residuals (each reaction in solution at its K(T), each
// salt either dissolved below its solubility product or present as a solid at it). It sets the
// true composition, the phases' fractions and compositions, the salt phases' fractions and slacks
// and the generation, so that the first residuals can be evaluated and Newton's method starts
// beside the solution; the properties that follow from them are settled after it. Only the
// unknowns among them are set; where the equilibrium is not found the start values stay.
class ElectrolyteInitialiser {
public:
    // written is told of each unknown it sets, so that the solve takes it as known.
    ElectrolyteInitialiser(std::function<bool(const QX_Containable*)> isUnknown,
                           std::function<void(const QX_VarParam*)> written)
        : m_isUnknown(std::move(isUnknown)), m_written(std::move(written)) {}

    void Initialise(QX_ModelType& model);

private:
    void Set(QX_VarParam* v, double value) const {
        if (v == nullptr || !m_isUnknown(v)) return;
        QX_ProcedureType::SetCurrentValue(*v, value);
        if (m_written) m_written(v);
    }

    std::function<bool(const QX_Containable*)> m_isUnknown;
    std::function<void(const QX_VarParam*)> m_written;
};

// A host starts a flash whose temperature or pressure is free (the other known) and whose vapour
// fraction (VF, or VFR between 0 and 1) is known (fixed, or settled from fixed values), or whose
// temperature is free and enthalpy known (the liquid and free-water model's too, by the split of
// its liquids alone), where the stand-in property library's direct flash of the model's family
// meets that value: the start of the phases is the direct flash's at T and P
// (FlashInitialiser), which elsewhere is the state of another temperature, and on the procedure
// basis a vapour fraction of 0 or 1 holds at every point beyond the bubble or dew point, so that
// Newton's method would stop at the first of them it reached. There, at 0 or 1, the start lies a
// hair to the side of the one phase, where the direct flash gives the other's fraction exactly 0:
// on the point itself rounding may give a trace of the other phase, and with it a step along the
// steep side that ends beyond the point. The equation basis starts on the point itself: its slacks
// carry the fraction on past 0 and 1, and from a hair beside it the phase and its slack would both
// come to 0 at the point only through steps that its phase-factor relation cannot tell apart. Only
// an unknown T or P is set; it runs before the FlashInitialiser.
//
// On the procedure basis an enthalpy or a vapour fraction given inside a jump of the state (two
// liquids of water and one other component beside their vapour at one temperature, or a pure
// component at its boiling point, whose vapour fraction takes every value between the ends there)
// is met by no temperature: the flash procedure at T and P gives only the ends; nor is a VFR beyond
// 0 and 1, which every T beyond the phase border meets alike there. On both bases a given value
// that no state within the free one's bounds meets (an enthalpy beyond what T's range reaches, a
// vapour fraction whose pressure lies above P's bound) has no answer either. jump hears of such a
// model, with the line that says so, which the solve gives where it finds no answer, and whether
// the line holds whatever the steps do (beyond): a value inside a jump as the direct flashes a hair
// beside tell it may still be met where the state changes steeply but smoothly.
class ConditionStart {
public:
    // written hears of the variable set, so that the solve takes it as known.
    ConditionStart(std::function<bool(const QX_Containable*)> isUnknown,
                   std::function<void(const QX_VarParam*)> written,
                   std::function<void(QX_ModelType&, const std::string&, bool beyond)> jump = {})
        : m_isUnknown(std::move(isUnknown)), m_written(std::move(written)), m_jump(std::move(jump)) {}

    // known tells the variables fixed or settled at the start.
    void Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known);

private:
    std::function<bool(const QX_Containable*)> m_isUnknown;
    std::function<void(const QX_VarParam*)> m_written;
    std::function<void(QX_ModelType&, const std::string&, bool beyond)> m_jump;
};

// Where a two-liquid flash's direct state jumps at its free T (temperature) or P = value, the
// other of the two being other (the states a hair below and above differ in their vapour
// fraction), and the given vapour fraction (byFraction) or enthalpy target lies strictly between
// the ends', or where a given vapour fraction lies between the states of adjacent doubles of the
// free one, neither of which meets it: the line that says so; else empty. Where the direct flash
// crosses the target between adjacent doubles near value that tell it, met (if given) is the one
// of the two whose state is nearer the target, unless another double within a rounding of value
// meets an enthalpy target to its rounding, which met is then; where its state at value meets an
// enthalpy target itself, met is left as it is.
std::string InsideAJump(QX_ModelType& model, bool temperature, double value, double other, bool byFraction,
                        double target, double* met = nullptr);

// Where a flash on the procedure basis is given H with T free (solved tells what the solve chose),
// and the direct flash's enthalpy crosses H between adjacent doubles of T, within the rounding of the
// model's T or out from it toward H within 1e-2 of it, neither of which meets it to its rounding,
// their states lying apart beyond a fraction's room (FractionRoom): the line that says doubles cannot
// tell the state that meets H; else empty.
std::string EnthalpyBetweenDoubles(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved);

// Two values that a flash is given beside its feed, other than T and P, as the stand-in library's
// direct flashes take them: which two the entry takes ("ph": P and H, "pv": P and VF, "tv": T and
// VF, "th": T and H), the two values in that order, and how many scalars lead the entry's outputs
// (the free one of T and P, then the vapour fraction where an enthalpy is given).
struct FlashGiven {
    const char* entry;
    double first, second;
    int32_t head;
};

// The free one of T and P at which the stand-in library's direct flash of the model's own family
// (the two-phase flash, or a two-liquid flash, its liquids as the model's rigour and identification
// method say; for a model of the liquids alone only P and H) meets the given values at the model's
// feed. False where the model is none of them (a polymer flash too), its equations do not take the
// feed, or the flash fails.
bool FreeCondition(QX_ModelType& model, const FlashGiven& given, double& value);

// The enthalpy and the vapour fraction of the stand-in library's direct flash of the model's own
// family (as FreeCondition's) at temperature t (C), pressure p (bar) and the model's feed; the
// vapour fraction 0 for a model of the liquids alone. With liquid, whether a liquid stands there,
// as the liquids' own fractions tell it or, where the flash gives the vapour's alone, the vapour's
// composition off the feed's proportions: a liquid too small for the vapour fraction of 1 to tell
// holds some of a heavy trace. False where the flash fails or the model is none of those families.
bool DirectStateAt(QX_ModelType& model, double t, double p, double& h, double& vf, bool* liquid = nullptr);

// Whether the K-values of the stand-in library's direct flash of the model's family (a flash with a
// vapour) at temperature t (C) and pressure p (bar) lie within the bounds of the model's K-value
// type, every component's (and the water's over the free water): where one lies beyond, no state
// of the model's equations at t and p holds the flash's K-value rows, which the solve then reports
// as the K-values held at their bounds. False where it cannot tell (a model of the liquids alone, a
// polymer flash, a call that fails).
bool KValuesWithinBounds(QX_ModelType& model, double t, double p, bool& within);

// 0 C in kelvin: the size of a temperature in C, where a step is taken relative to it.
inline constexpr double kZeroCelsius = 273.15;

// The rounding of a value that the solve chose, as a multiple of the unit roundoff: the checks after
// the solve allow a solved T (in kelvin) or P as many units in its last place; the solve holds a
// procedure's output to what this much of its inputs' scales moves it by.
inline constexpr double kValueRounding = 64.0 * std::numeric_limits<double>::epsilon();

// How near a solved state's phase fractions are to the direct flash's, relative to their own size
// and to their distance from 1: far beyond the solve's tolerance, far below any difference between
// two states.
inline constexpr double kNearFraction = 1e-7;
// How near a solved state's normalised compositions are to the direct flash's (each relative to 1
// + the direct flash's value): far beyond the solve's tolerance, far below any difference between
// two states. Its fractions: kNearFraction.
inline constexpr double kNearComposition = 1e-6;
// The absolute rounding of a phase fraction: that of fractions that sum to 1, which a closure of
// them (1 less the others) leaves in the one it gives, some units in the last place of 1. A solved
// fraction may lie so far from the direct flash's beyond kNearFraction of its own size and of its
// distance from 1.
inline constexpr double kFractionRounding = 16.0 * std::numeric_limits<double>::epsilon();
// How far a phase fraction may lie from v and still be held to meet it, in the solve and in every
// check after it: kNearFraction of v's own size and of its distance from 1, beside
// kFractionRounding.
inline double FractionRoom(double v) { return kNearFraction * std::min({1.0, v, 1.0 - v}) + kFractionRounding; }

// Whether a phase fraction is what the closure of fractions that sum to 1 may leave of an absent
// phase: at most kFractionRounding (a solve's fraction that its equations hold only through such a
// closure, or a procedure's output within its inputs' rounding). Such a phase is absent wherever a
// fraction is judged: in the checks after the solve and in the liquids' numbering.
inline bool RoundingOfAbsentPhase(double fraction) { return std::fabs(fraction) <= kFractionRounding; }

// Whether a phase fraction is what one closure's own arithmetic leaves beside 0: at most some units
// in the last place of 1 (the direct flash's liquid 1 is 1 less the others; the phase-factor
// relation, 1 plus the smaller of fraction and factor, tells no less from 0). Such a fraction is
// put at 0 exactly where it is computed: in the direct flash and in the solve's polishing. A larger
// one may hold a trace (a liquid of 2.3e-15 that holds 2 % of 1e-13 of water beside methane).
inline bool LeftByClosure(double fraction) {
    return std::fabs(fraction) <= 4.0 * std::numeric_limits<double>::epsilon();
}

// A flash with two liquids at a point that no answer has, by the numbering rule of its liquids
// (pkprops' components.h): one liquid split in two (two present liquids of one composition, where
// the equations hold whatever the split), a lone liquid in the place that the model's LIQIDMETHOD
// does not give it, or two liquids numbered against that method. What the solve reports then, in
// one line, or empty. A model without LIQIDMETHOD (the free-water flash, the stream that holds a
// flash) is checked for the split alone.
std::string WrongLiquids(QX_ModelType& model);

// Where a model's two liquids are one (alike by the numbering rule) but it holds some of it in the
// liquid that the rule leaves absent, the host puts the whole of it in the rule's liquid, the other
// at 0: the liquids being alike, every balance and relation holds as before, and the solve verifies
// that it does by solving again from there. True when it moved anything (both fractions unknowns).
// With follow, so too a model whose own rule does not number its liquids (a stream's copies of its
// flash's), once the flash's have moved.
bool GatherLiquid(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& isUnknown,
                  bool follow = false);

// A two-liquid flash whose equations name its feed (the three-phase, free-water, liquid-liquid and
// liquid and free-water flashes) at a solved point that is not the stand-in library's direct flash
// of its own family at its T, P and feed, numbered as the model numbers its liquids: the phase
// fractions and the normalised compositions, incipient ones included. The equations of such a
// flash have more solutions than the direct flash's state (liquids alike, a liquid of the other
// class), and none of those is the answer. What the solve reports then, in one line, or empty;
// where the direct flash fails, nothing can check the point, and that is what it reports. Each
// value may lie from the direct flash's as far as the direct flash's moves within the rounding of T
// and P where solved tells that the solve chose them (all where it is empty); one that given values
// alone fix is exact.
std::string OtherThanDirectFlash(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved = {});

// Why a model's phases do not hold each component's feed to within kBalance of it (relative to the
// feed; a feed of 0 exactly), and beyond that to within what the direct flash's phase fractions
// move in the rounding of T and P (those that solved tells the solve chose) leaves of what the
// phases hold of it, or empty where they do or the model has no feed and phases to compare: a
// fraction that the equations give as a difference of larger ones keeps only their rounding. Each
// component's share is its feed fraction over the feed's sum, times what the phases hold in all: a
// flash takes its feed's proportions (a stream's mass flows hand its flash a feed that sums to
// less than 1, which the procedure flashes normalised). The feed is the model's own where its equations or its
// procedures take it (a stream's flash sub-model, whose feed the stream's equations tie to its own); a feed member that
// they leave aside holds nothing. inJump, where the start found a given value inside a jump of the
// model's state: the fractions move there by the jump, not by a rounding, and lend a component's
// balance no more than the mix of the jump's ends holds its compositions to.
std::string UnbalancedFeed(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved = {},
                           bool inJump = false);

// A phase fraction that the equations give only as what larger ones leave of 1 (a trace liquid
// of some 1e-11 beside 0.8 and 0.2) keeps their rounding, some 1e-5 of its own size, and so does
// the balance of a component that the phase holds. Where a component's balance is off beyond 1e-12
// of its feed and a small phase holds a share of that feed, the fraction that meets the balance of
// the component whose feed it holds the largest share of (a trace that the phases share), within
// what the closure of the fractions can tell (some units in the last place of 1), and the member
// that holds it; else no member. The solve keeps it only where every row stays met.
struct ResolvedFraction {
    QX_VarParam* fraction = nullptr;
    double value = 0.0;
};
ResolvedFraction FractionFromBalances(QX_ModelType& model);

// A host looks at a model's given inputs before it solves it and refuses, in one line that names
// the member and its value, what no answer can hold: a flash's temperature or pressure (fixed)
// outside its type's bounds, where the property procedures answer; any given value that the
// model's equations read outside its own bounds (a pressure above P_MAX, a negative feed fraction,
// a stream's negative or overflowing flow), or outside those of an unknown that an equation equates
// with it (a stream's P and its flash's); a fixed value of a flash or a stream above 0 but below
// the smallest normal number (a feed fraction, a raw composition, a flow), which no balance keeps
// to its own size; a flash's feed given whole whose fractions do not sum to 1 (within 1e-9), and a
// stream's raw composition given whole that holds no component; key components (LIQIDMETHOD "Key
// components") that are none, or a key that names no component of the list; and, for a model with
// free water (WATERID and a second liquid), a water component ID that does not name the one water
// of the component list (none, two, or another component). Members are named below prefix (the
// model's path; none for the solved container itself). Empty when nothing is refused, as for a
// model that sent no equations.
std::string RefusedInput(QX_ModelType& model, const std::string& prefix,
                         const std::function<bool(const QX_Containable*)>& isUnknown);

// How far from 1 the sum of a given feed's fractions may lie and still be a feed: what fractions
// typed to nine digits or more leave of 1 (0.2 + 1e-12 + 0.8 is a feed; 0.6 and 0.333333 three
// times are not, and are refused with their sum). Such a feed is taken normalised on both bases
// (NormaliseFeed), so that its balances hold to each component's own size.
constexpr double kFeedSumRounding = 1e-9;
// Whether a feed's fractions that sum to sum are a feed: within kFeedSumRounding of 1, give or take
// the rounding of the sum itself (0.2 + 1e-9 + 0.8 sums to 1 + 1.00000008e-9).
inline bool FeedSumWithinRounding(double sum) {
    return std::fabs(sum - 1.0) <= kFeedSumRounding + 4.0 * std::numeric_limits<double>::epsilon();
}

// What a flash's feed sums to as its members hold it; 1 where it has none. A stream's equations
// hand its flash a feed that sums to N / (1e-05 + N) for a molar flow N given by component mass
// flows.
double FeedSumOf(QX_ModelType& model);

// The equation basis's enthalpy of the state at t and p for a feed that sums to sum (FeedSumOf):
// the direct flash takes the feed's proportions, where the equation basis's phases hold the feed
// as it stands, so that their enthalpy is the direct flash's times that sum; but a free-water
// flash's free water, which is water alone whatever the sum, with water's own enthalpy. False
// where the direct flash fails.
bool EquationEnthalpyAt(QX_ModelType& model, double t, double p, double sum, double& h);

// A flash's feed that is given whole (no element an unknown) and whose fractions sum to 1 within
// kFeedSumRounding, but not to 1 exactly, is taken normalised: each fraction over the sum, so that
// phases whose fractions sum to 1 can hold it. True where it changed the feed.
bool NormaliseFeed(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& isUnknown);

// A flash's feed of a component and the phases' compositions of it, a free-water liquid's water
// among them (an absent free water's follows the other phases' water by its K-value). Where the
// feed is 0 by the given values (given so, or following from them exactly, as a stream's for its
// flash), no phase can hold what the feed lacks, and an absent phase's composition follows its
// K-value times 0: the polishing puts what the steps left of them beside 0 at 0, where the rows
// stay met.
struct ComponentShares {
    QX_VarParam* feed;
    std::vector<QX_VarParam*> shares;
    std::vector<QX_VarParam*> fractions;  // by share: its phase's fraction
};
std::vector<ComponentShares> SharesOfComponents(QX_ModelType& model);

// Calls an entry of the stand-in property library (pkprops) over the component list with the
// inputs and the output sizes given (an input's dimension is its size, a scalar's 0; the outputs
// follow each other in out, a scalar taking one place); false when it fails, is not there or gives
// no numbers.
bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, const std::vector<std::vector<double>>& inputs,
                    const std::vector<int32_t>& inputDims, std::vector<double>& out,
                    const std::vector<int32_t>& outputSizes);
// The same for an entry whose inputs are T and P, then the vectors of dimsIn (in one after another
// in `in`), and whose outputs are the vectors of dimsOut, then scalars (outputs in all).
bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, const std::vector<double>& in,
                    const std::vector<int32_t>& dimsIn, std::vector<double>& out, const std::vector<int32_t>& dimsOut,
                    int32_t outputs);

}  // namespace qxrec
