// The host's initialisers: before it solves, a host sets the unknowns of a model it knows from the
// stand-in property library's direct calculation, so that Newton's method starts beside the
// solution. Only the solve step uses them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zktexp/arrays.h"
#include "zktexp/procedure.h"

namespace qxrec {

// A host initialises a flash on the equation basis before it solves it: the stand-in property
// library's direct flash (T, P and the feed given) at the settled values gives the phases'
// compositions, the phase fractions and their slacks (an absent phase's composition from the
// K-values, so that its slack is what its fractions lack of 1), so that Newton's method starts
// beside the solution rather than from phases alike, where the split of the phases has no
// direction. The properties that follow from them are settled after it. Only the unknowns among
// them are set; a flash that fails leaves the start values.
class FlashInitialiser {
public:
    explicit FlashInitialiser(std::function<bool(const QX_Containable*)> isUnknown)
        : m_isUnknown(std::move(isUnknown)) {}

    void Initialise(QX_ModelType& model);

private:
    // The three-phase, free-water and liquid-liquid flashes: both liquids' compositions and
    // fractions, and the vapour's where the model has one.
    void InitialiseTwoLiquids(QX_ModelType& model);
    void Set(QX_VarParam* v, double value) const {
        if (v && m_isUnknown(v)) QX_ProcedureType::SetCurrentValue(*v, value);
    }

    std::function<bool(const QX_Containable*)> m_isUnknown;
};

// A flash with two liquids whose liquids came out alike (the same composition, present or not,
// holding water and another component) has not found their split: the equations hold there
// whatever the split, or with one liquid's incipient composition the other's, while the stand-in's
// liquids of water and of the others always differ. Such a point is no answer. What the solve
// reports then, or empty.
std::string AlikeLiquids(QX_ModelType& model);

// Calls an entry of the stand-in property library (pkprops) over the component list: the real
// inputs (T and P, then the vectors of dimsIn), the outputs likewise (the vectors of dimsOut, then
// scalars); false when it fails, is not there or gives no numbers.
bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, std::vector<double>& in, std::vector<int32_t> dimsIn,
                    std::vector<double>& out, std::vector<int32_t> dimsOut, int32_t outputs);

}  // namespace qxrec
