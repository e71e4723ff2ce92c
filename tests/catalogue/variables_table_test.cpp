// Every variable and parameter type against the catalogue tables: values, which answers a type
// gives itself and which come from its base or the host, initialisation, and the query export.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "catalogue/variables.h"

// Checks what the catalogue's variable and parameter types answer about themselves, once through
// their C++ accessors and once through the exported query declared here, against one hand-written
// table. Probe turns a type into a plain Answers record, AllAnswers runs the probes a single time
// and keeps the records by name, and the tests then compare a row with the record of its type, its
// direct base and its host class. Answers are compared by address as well as by number or text,
// because the address is what tells an own object from an inherited one. For the query, Collect
// gathers the callbacks into a Reported, which is compared with those same records. The query
// returns 0 when it has reported, 1 for a name it does not know and 2 when memory runs out.
extern "C" int32_t QxCatalogueVariable(const char* name,
                                       void (*answer)(void*, const char*, int32_t, double, const char*, int32_t),
                                       void* context);

namespace {

// What one object of a type answers. Accessors that the type's host class lacks stay null.
struct Answers {
    // These pointers outlive the object that gave them, since Probe returns after its local object
    // is destroyed and the tests still read through them. The accessors therefore have to hand out
    // objects that do not belong to one variable.
    const QX_Value* value = nullptr;
    const QX_Value* lower = nullptr;
    const QX_Value* upper = nullptr;
    // Asked only of types derived from QX_REALVARIABLE, so it stays null for parameters such as
    // QX_CPMASSPARAM. CheckValue accepts that null only where the row's scale cell is H.
    const QX_Value* scale = nullptr;
    // Quantity and unit are null only for the QX_INTEGERPARAMETER chain. Real parameters do have
    // these accessors, which is why QX_CPMASSPARAM can state "MassHeatCapacity" of its own.
    const QX_Value* quantity = nullptr;
    const QX_Value* unit = nullptr;
    // Row and column come back as plain integers and have no address to compare, so a record alone
    // cannot show whether a type states them itself or repeats its base.
    int32_t row = 0;
    int32_t col = 0;
    // A bare character pointer, not a QX_Value. It is compared by address when the host class is
    // expected to answer and by its characters when the type states its own text.
    const char* description = nullptr;
    int32_t initialised = 0;  // InitializeSystemAttributes calls of an object built with the flag true
    int32_t bare = 0;         // the same for an object built with the flag false
    double current = 0.0;     // the VALUE attribute that initialisation set
};

// Works on the class alone, with no name or expectation involved, so one template serves the table
// types and the three host classes alike. Each instantiation has the same signature, which lets a
// Row hold it as an ordinary function pointer. Calling it again builds fresh objects, and the
// sharing test uses that to see whether the addresses stay the same.
template <class T>
Answers Probe() {
    // Built with the default constructor, so this is the object whose initialisation count is
    // expected to be 1 and whose VALUE attribute is read below.
    T object;
    Answers a;
    a.value = object.QX_DefaultVALUE();
    a.lower = object.QX_DefaultLOWER();
    a.upper = object.QX_DefaultUPPER();
    // The branch has to be if constexpr: for a parameter type the discarded call is never
    // instantiated, whereas an ordinary if would still have to compile against a class without
    // that accessor. is_base_of_v is also true for a class and itself, so probing QX_REALVARIABLE
    // directly records the host's own scale for the H cells.
    if constexpr (std::is_base_of_v<QX_REALVARIABLE, T>) a.scale = object.QX_DefaultSCALE();
    // The test is negated so that both real chains, variables and parameters, pass it. Only the
    // integer host class and what derives from it skip these two calls.
    if constexpr (!std::is_base_of_v<QX_INTEGERPARAMETER, T>) {
        a.quantity = object.QX_DefaultPHYSICALQUANTITY();
        a.unit = object.QX_DefaultBASEUOMNAME();
    }
    a.row = object.QX_PQRow();
    a.col = object.QX_PQCol();
    a.description = object.QX_DefaultDESCRIPTION();
    a.initialised = object.InitializeCount();
    // A second, temporary object is needed because the flag is given at construction. The count is
    // read before the temporary dies at the end of the statement.
    a.bare = T(false).InitializeCount();
    // Read from the first object, after its constructor has finished, so it shows which class's
    // default value ended up in the attribute.
    a.current = object.v();
    return a;
}

// How a type answers an accessor: itself (O), through its base (I, the base's very object), or
// as the host class at the root of its chain does (H, no value stated).
enum How { O, I, H };
// The number is meaningful only with O or I. The default of 0 lets a row write {H} alone, and the
// check functions do not read v in that case. Whole numbers such as 10000000000 may stand in the
// braces because they are constants that a double holds exactly; otherwise list initialisation
// would reject the narrowing.
struct Num {
    How how;
    double v = 0.0;
};
struct Txt {
    How how;
    const char* t = nullptr;
};

// Rows are filled by position, so the member order here is the column order of the table: value,
// lower, upper, quantity, unit, row, col, scale, description. In QX_TEMPERATURE the cells read 25,
// -246, 5000, "Temperature", "C", 22, 4, H, H. Scale comes after col, not beside the other
// numbers, so moving a member without moving the cells would shift meanings, and the compiler
// would notice only where the cell types differ.
struct Row {
    // Serves as the key in AllAnswers, as the argument of the exported query and as the entry
    // compared with the library's list, so it must match the library's spelling exactly, including
    // case and a trailing underscore as in QX_TIME_.
    const char* name;
    // The direct base, not the root: QX_REFTEMP names QX_TEMPERATURE_ABS. It must be the name of
    // another row or of one of the three host classes, since both the lookup of the base's record
    // and the walk in HostOf depend on it.
    const char* base;
    // The template argument and the name string are written separately in each row, so they have
    // to be kept in step by hand. AllAnswers stores whatever this function returns under the row's
    // name.
    Answers (*probe)();
    // Ownership is marked per cell, not per type. QX_REFTEMP states its value and upper limit,
    // both 1000000, but takes the lower limit of 27 from QX_TEMPERATURE_ABS. A number equal to the
    // base's is still O when the type states it itself, as with the 0.05 of QX_GIBBS_MOL_LIQ.
    Num value, lower, upper;
    // The two can differ in origin: QX_MOLE_PERCENT states the quantity "MolePercent" but keeps
    // the "%" object of QX_PERCENT.
    Txt quantity, unit;
    // Whole numbers kept as doubles so that Num can be reused; CheckPlain casts them back. A
    // stated 0 is an own answer, as in QX_MOLE_PERCENT, and differs from H, which leaves the
    // number to the host class.
    Num row, col;
    // H in each row but QX_POLATTRATES, which states 1000.
    Num scale;
    // H in each row but QX_TIMESCALERPARAMETER, the one type here with a text of its own.
    Txt description;
};

// Transcribed from the catalogue tables, numbers in the base unit of each type.
const Row kRows[] = {
    // clang-format off
    {"QX_POWER", "QX_REALVARIABLE", Probe<QX_POWER>, {O, 10}, {O, -100000000}, {O, 100000000}, {O, "Power"}, {O, "kW"}, {O, 19}, {O, 3}, {H}, {H}},
    {"QX_VEL_ANGULAR", "QX_REALVARIABLE", Probe<QX_VEL_ANGULAR>, {O, 5000}, {O, 0}, {O, 100000}, {O, "AngularVelocityRPM"}, {O, "rpm"}, {O, 28}, {O, 2}, {H}, {H}},
    {"QX_TEMPERATURE", "QX_REALVARIABLE", Probe<QX_TEMPERATURE>, {O, 25}, {O, -246}, {O, 5000}, {O, "Temperature"}, {O, "C"}, {O, 22}, {O, 4}, {H}, {H}},
    {"QX_TEMPERATURE_ABS", "QX_REALVARIABLE", Probe<QX_TEMPERATURE_ABS>, {O, 300}, {O, 27}, {O, 5273}, {O, "AbsoluteTemperature"}, {O, "K"}, {O, 22}, {O, 1}, {H}, {H}},
    {"QX_REFTEMP", "QX_TEMPERATURE_ABS", Probe<QX_REFTEMP>, {O, 1000000}, {I, 27}, {O, 1000000}, {I, "AbsoluteTemperature"}, {I, "K"}, {I, 22}, {I, 1}, {H}, {H}},
    {"QX_TEMP_DIFF", "QX_REALVARIABLE", Probe<QX_TEMP_DIFF>, {O, 10}, {O, -10000}, {O, 10000}, {O, "TemperatureDifference"}, {O, "C"}, {O, 31}, {O, 4}, {H}, {H}},
    {"QX_TEMP_DROP", "QX_TEMP_DIFF", Probe<QX_TEMP_DROP>, {I, 10}, {O, 0}, {O, 1000}, {I, "TemperatureDifference"}, {I, "C"}, {I, 31}, {I, 4}, {H}, {H}},
    {"QX_TEMP_RISE", "QX_TEMP_DIFF", Probe<QX_TEMP_RISE>, {I, 10}, {O, 0}, {O, 1000}, {I, "TemperatureDifference"}, {I, "C"}, {I, 31}, {I, 4}, {H}, {H}},
    {"QX_PRESSURE", "QX_REALVARIABLE", Probe<QX_PRESSURE>, {O, 1}, {O, 1e-30}, {O, 5000000}, {O, "Pressure"}, {O, "bar"}, {O, 20}, {O, 5}, {H}, {H}},
    {"QX_PRESSURE_BS", "QX_PRESSURE", Probe<QX_PRESSURE_BS>, {I, 1}, {O, 1e-10}, {I, 5000000}, {I, "Pressure"}, {I, "bar"}, {I, 20}, {I, 5}, {H}, {H}},
    {"QX_PRESS_DIFF", "QX_REALVARIABLE", Probe<QX_PRESS_DIFF>, {O, 0.01}, {O, -5000000}, {O, 5000000}, {O, "PressureDifference"}, {O, "bar"}, {O, 75}, {O, 5}, {H}, {H}},
    {"QX_PRESS_DROP", "QX_PRESS_DIFF", Probe<QX_PRESS_DROP>, {I, 0.01}, {O, 0}, {I, 5000000}, {I, "PressureDifference"}, {I, "bar"}, {I, 75}, {I, 5}, {H}, {H}},
    {"QX_PRESS_RISE", "QX_PRESS_DIFF", Probe<QX_PRESS_RISE>, {I, 0.01}, {O, 0}, {O, 500}, {I, "PressureDifference"}, {I, "bar"}, {I, 75}, {I, 5}, {H}, {H}},
    {"QX_DELTA_P", "QX_REALVARIABLE", Probe<QX_DELTA_P>, {O, 100}, {O, 1}, {O, 100000}, {O, "PressureDiffSmall"}, {O, "N/m2"}, {O, 75}, {O, 1}, {H}, {H}},
    {"QX_PRESS_DROP_COEFF", "QX_REALVARIABLE", Probe<QX_PRESS_DROP_COEFF>, {O, 1}, {O, 0}, {O, 1e30}, {O, "PressureDropCoeff"}, {O, "m1.5 kg0.5/hr/bar0.5"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_PRESS_DROP_COEFF2", "QX_REALVARIABLE", Probe<QX_PRESS_DROP_COEFF2>, {O, 1}, {O, 0}, {O, 1e30}, {O, "PressureDropCoeff2"}, {O, "bar hr2/kg/m3"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_TIMESEC", "QX_REALVARIABLE", Probe<QX_TIMESEC>, {O, 1}, {O, 0}, {O, 100000000}, {O, "TimeSec"}, {O, "s"}, {O, 24}, {O, 1}, {H}, {H}},
    {"QX_TIMEMIN", "QX_REALVARIABLE", Probe<QX_TIMEMIN>, {O, 1}, {O, 0}, {O, 1000000}, {O, "TimeMin"}, {O, "min"}, {O, 24}, {O, 5}, {H}, {H}},
    {"QX_TIME_", "QX_REALVARIABLE", Probe<QX_TIME_>, {O, 0.0001}, {O, 0}, {O, 10000}, {O, "Time"}, {O, "hr"}, {O, 24}, {O, 2}, {H}, {H}},
    {"QX_TIMESCALERPARAMETER", "QX_REALPARAMETER", Probe<QX_TIMESCALERPARAMETER>, {O, 3600}, {O, 1e-9}, {O, 1000000000}, {H}, {H}, {H}, {H}, {H}, {O, "Seconds per model time unit"}},
    {"QX_FLOW_MOL", "QX_REALVARIABLE", Probe<QX_FLOW_MOL>, {O, 10}, {O, 0}, {O, 10000000000}, {O, "MoleFlow"}, {O, "kmol/hr"}, {O, 11}, {O, 3}, {H}, {H}},
    {"QX_FLOW_MOL_", "QX_FLOW_MOL", Probe<QX_FLOW_MOL_>, {I, 10}, {O, -1e30}, {O, 1e30}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MOL_LIQ", "QX_FLOW_MOL", Probe<QX_FLOW_MOL_LIQ>, {O, 10}, {O, 0}, {O, 10000000000}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MOL_VAP", "QX_FLOW_MOL", Probe<QX_FLOW_MOL_VAP>, {O, 10}, {O, 0}, {O, 10000000000}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MOL_REV", "QX_FLOW_MOL", Probe<QX_FLOW_MOL_REV>, {O, 10}, {O, -10000000000}, {O, 10000000000}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MOL_LIQ_REV", "QX_FLOW_MOL_REV", Probe<QX_FLOW_MOL_LIQ_REV>, {O, 10}, {O, -10000000000}, {O, 10000000000}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MOL_VAP_REV", "QX_FLOW_MOL_REV", Probe<QX_FLOW_MOL_VAP_REV>, {O, 10}, {O, -10000000000}, {O, 10000000000}, {I, "MoleFlow"}, {I, "kmol/hr"}, {I, 11}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS", "QX_REALVARIABLE", Probe<QX_FLOW_MASS>, {O, 1000}, {O, 0}, {O, 10000000000}, {O, "MassFlow"}, {O, "kg/hr"}, {O, 10}, {O, 3}, {H}, {H}},
    {"QX_FLOW_MASS_", "QX_FLOW_MASS", Probe<QX_FLOW_MASS_>, {I, 1000}, {O, -10000000000}, {I, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_LIQ", "QX_FLOW_MASS", Probe<QX_FLOW_MASS_LIQ>, {O, 1000}, {O, 0}, {O, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_VAP", "QX_FLOW_MASS", Probe<QX_FLOW_MASS_VAP>, {O, 1000}, {O, 0}, {O, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_REV", "QX_FLOW_MASS", Probe<QX_FLOW_MASS_REV>, {O, 1000}, {O, -10000000000}, {O, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_LIQ_REV", "QX_FLOW_MASS_REV", Probe<QX_FLOW_MASS_LIQ_REV>, {O, 1000}, {O, -10000000000}, {O, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_VAP_REV", "QX_FLOW_MASS_REV", Probe<QX_FLOW_MASS_VAP_REV>, {O, 1000}, {O, -10000000000}, {O, 10000000000}, {I, "MassFlow"}, {I, "kg/hr"}, {I, 10}, {I, 3}, {H}, {H}},
    {"QX_FLOW_MASS_SPECIFIC", "QX_REALVARIABLE", Probe<QX_FLOW_MASS_SPECIFIC>, {O, 1}, {O, -10000}, {O, 10000}, {O, "MassSpecificFlow"}, {O, "kg/hr/m2"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_FLOW_VOL", "QX_REALVARIABLE", Probe<QX_FLOW_VOL>, {O, 1}, {O, 0}, {O, 1000000000000}, {O, "VolumetricFlow"}, {O, "m3/hr"}, {O, 12}, {O, 7}, {H}, {H}},
    {"QX_FLOW_VOL_LIQ", "QX_FLOW_VOL", Probe<QX_FLOW_VOL_LIQ>, {O, 1}, {O, 0}, {O, 1000000000000}, {I, "VolumetricFlow"}, {I, "m3/hr"}, {I, 12}, {I, 7}, {H}, {H}},
    {"QX_FLOW_VOL_VAP", "QX_FLOW_VOL", Probe<QX_FLOW_VOL_VAP>, {O, 1}, {O, 0}, {O, 1000000000000}, {I, "VolumetricFlow"}, {I, "m3/hr"}, {I, 12}, {I, 7}, {H}, {H}},
    {"QX_FLOW_VOL_REV", "QX_FLOW_VOL", Probe<QX_FLOW_VOL_REV>, {O, 1}, {O, -1000000000000}, {O, 1000000000000}, {I, "VolumetricFlow"}, {I, "m3/hr"}, {I, 12}, {I, 7}, {H}, {H}},
    {"QX_FLOW_VOL_RPM", "QX_REALVARIABLE", Probe<QX_FLOW_VOL_RPM>, {O, 1}, {O, 0}, {O, 1000000000000}, {O, "VolFlowPerRPM"}, {O, "m3/hr/rpm"}, {O, 100}, {O, 7}, {H}, {H}},
    {"QX_FLUX_MASS", "QX_REALVARIABLE", Probe<QX_FLUX_MASS>, {O, 1}, {O, -1000000}, {O, 1000000}, {O, "MassFlux"}, {O, "kg/s/m2"}, {O, 70}, {O, 1}, {H}, {H}},
    {"QX_FLUX_MOL", "QX_REALVARIABLE", Probe<QX_FLUX_MOL>, {O, 1}, {O, -10000}, {O, 10000}, {O, "MolarFlux"}, {O, "kmol/s/m2"}, {O, 121}, {O, 1}, {H}, {H}},
    {"QX_FLUX_VOL", "QX_REALVARIABLE", Probe<QX_FLUX_VOL>, {O, 1}, {O, -10000}, {O, 10000}, {O, "VolumetricFlux"}, {O, "m3/s/m2"}, {O, 61}, {O, 1}, {H}, {H}},
    {"QX_ENTHFLOW", "QX_REALVARIABLE", Probe<QX_ENTHFLOW>, {O, 1}, {O, -100000}, {O, 100000}, {O, "HeatFlow"}, {O, "GJ/hr"}, {O, 13}, {O, 5}, {H}, {H}},
    {"QX_ENTHFLOW_SMALL", "QX_REALVARIABLE", Probe<QX_ENTHFLOW_SMALL>, {O, 1}, {O, -10000000000}, {O, 10000000000}, {O, "HeatFlowSmall"}, {O, "W"}, {O, 13}, {O, 1}, {H}, {H}},
    {"QX_HEAT_FLUX", "QX_REALVARIABLE", Probe<QX_HEAT_FLUX>, {O, 1}, {O, -100000000}, {O, 100000000}, {O, "HeatFlux"}, {O, "kW/m2"}, {O, 120}, {O, 6}, {H}, {H}},
    {"QX_HEAT_FLUX_LIN", "QX_REALVARIABLE", Probe<QX_HEAT_FLUX_LIN>, {O, 1}, {O, -100000000}, {O, 100000000}, {O, "HeatFluxLinear"}, {O, "W/m"}, {O, 80}, {O, 1}, {H}, {H}},
    {"QX_FRACTION", "QX_REALVARIABLE", Probe<QX_FRACTION>, {O, 0.5}, {O, 0}, {O, 1}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FRACTIONPOSNEG", "QX_FRACTION", Probe<QX_FRACTIONPOSNEG>, {I, 0.5}, {O, -1}, {I, 1}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_MOLEFRACTION", "QX_FRACTION", Probe<QX_MOLEFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MoleFraction"}, {O, "kmol/kmol"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_MOLEFRACTION_WIDE", "QX_MOLEFRACTION", Probe<QX_MOLEFRACTION_WIDE>, {I, 0.5}, {I, 0}, {O, 1e30}, {I, "MoleFraction"}, {I, "kmol/kmol"}, {I, 85}, {I, 1}, {H}, {H}},
    {"QX_MASSFRACTION", "QX_FRACTION", Probe<QX_MASSFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MassFraction"}, {O, "kg/kg"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_MASSFRACTION_WIDE", "QX_MASSFRACTION", Probe<QX_MASSFRACTION_WIDE>, {I, 0.5}, {I, 0}, {O, 1e30}, {I, "MassFraction"}, {I, "kg/kg"}, {I, 85}, {I, 1}, {H}, {H}},
    {"QX_VAPFRACTION", "QX_FRACTION", Probe<QX_VAPFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MoleFraction"}, {O, "kmol/kmol"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_VAPFRACTION_WIDE", "QX_FRACTION", Probe<QX_VAPFRACTION_WIDE>, {O, 0.5}, {O, -1}, {O, 1001}, {O, "MoleFraction"}, {O, "kmol/kmol"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_VAPMASSFRACTION", "QX_FRACTION", Probe<QX_VAPMASSFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MassFraction"}, {O, "kg/kg"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_LIQFRACTION", "QX_FRACTION", Probe<QX_LIQFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MoleFraction"}, {O, "kmol/kmol"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_LIQMASSFRACTION", "QX_FRACTION", Probe<QX_LIQMASSFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MassFraction"}, {O, "kg/kg"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_SOLFRACTION", "QX_FRACTION", Probe<QX_SOLFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MoleFraction"}, {O, "kmol/kmol"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_SOLMASSFRACTION", "QX_FRACTION", Probe<QX_SOLMASSFRACTION>, {I, 0.5}, {I, 0}, {I, 1}, {O, "MassFraction"}, {O, "kg/kg"}, {O, 85}, {O, 1}, {H}, {H}},
    {"QX_CAT_FRACTION", "QX_REALVARIABLE", Probe<QX_CAT_FRACTION>, {O, 0}, {O, 0}, {O, 1}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_PHASEFACTOR", "QX_REALVARIABLE", Probe<QX_PHASEFACTOR>, {O, 0}, {O, 0}, {O, 1}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_PERCENT", "QX_REALVARIABLE", Probe<QX_PERCENT>, {O, 50}, {O, 0}, {O, 100}, {O, "Percent"}, {O, "%"}, {O, 85}, {O, 2}, {H}, {H}},
    {"QX_PERCENTU", "QX_PERCENT", Probe<QX_PERCENTU>, {O, 1}, {O, -1000000000}, {O, 1000000000}, {I, "Percent"}, {I, "%"}, {I, 85}, {I, 2}, {H}, {H}},
    {"QX_MOLE_PERCENT", "QX_PERCENT", Probe<QX_MOLE_PERCENT>, {I, 50}, {I, 0}, {I, 100}, {O, "MolePercent"}, {I, "%"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_VOL_PERCENT", "QX_PERCENT", Probe<QX_VOL_PERCENT>, {I, 50}, {I, 0}, {I, 100}, {O, "VolumePercent"}, {I, "%"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_WT_PERCENT", "QX_PERCENT", Probe<QX_WT_PERCENT>, {I, 50}, {I, 0}, {I, 100}, {O, "WeightPercent"}, {I, "%"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_CONC_MASS", "QX_REALVARIABLE", Probe<QX_CONC_MASS>, {O, 10}, {O, 0}, {O, 500000}, {O, "MassDensity"}, {O, "kg/m3"}, {O, 3}, {O, 1}, {H}, {H}},
    {"QX_CONC_MOLE", "QX_REALVARIABLE", Probe<QX_CONC_MOLE>, {O, 0.5}, {O, 0}, {O, 5000}, {O, "MolarDensity"}, {O, "kmol/m3"}, {O, 37}, {O, 1}, {H}, {H}},
    {"QX_MOLALITY", "QX_REALVARIABLE", Probe<QX_MOLALITY>, {O, 1}, {O, 0}, {O, 1e30}, {O, "MolesPerMass"}, {O, "mol/kg"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_MOLE_MASS", "QX_REALVARIABLE", Probe<QX_MOLE_MASS>, {O, 0.0001}, {O, 0}, {O, 10000}, {O, "MolesPerMass"}, {O, "mol/kg"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_ENTH_MOL", "QX_REALVARIABLE", Probe<QX_ENTH_MOL>, {O, 0.05}, {O, -1000}, {O, 1000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_ENTH_MOL_LIQ", "QX_ENTH_MOL", Probe<QX_ENTH_MOL_LIQ>, {O, 0.025}, {O, -1000}, {O, 1000}, {I, "MolarEnthalpy"}, {I, "GJ/kmol"}, {I, 39}, {I, 11}, {H}, {H}},
    {"QX_ENTH_MOL_SOL", "QX_ENTH_MOL", Probe<QX_ENTH_MOL_SOL>, {O, 0.025}, {O, -10}, {O, 10}, {I, "MolarEnthalpy"}, {I, "GJ/kmol"}, {I, 39}, {I, 11}, {H}, {H}},
    {"QX_ENTH_MOL_VAP", "QX_ENTH_MOL", Probe<QX_ENTH_MOL_VAP>, {O, 0.06}, {O, -1000}, {O, 1000}, {I, "MolarEnthalpy"}, {I, "GJ/kmol"}, {I, 39}, {I, 11}, {H}, {H}},
    {"QX_ENTH_MASS", "QX_REALVARIABLE", Probe<QX_ENTH_MASS>, {O, 0.5}, {O, -1000}, {O, 1000}, {O, "MassEnthalpy"}, {O, "MJ/kg"}, {O, 40}, {O, 10}, {H}, {H}},
    {"QX_ENTH_MASS_LIQ", "QX_ENTH_MASS", Probe<QX_ENTH_MASS_LIQ>, {O, 0.5}, {O, -1000}, {O, 1000}, {I, "MassEnthalpy"}, {I, "MJ/kg"}, {I, 40}, {I, 10}, {H}, {H}},
    {"QX_ENTH_MASS_VAP", "QX_ENTH_MASS", Probe<QX_ENTH_MASS_VAP>, {O, 0.5}, {O, -1000}, {O, 1000}, {I, "MassEnthalpy"}, {I, "MJ/kg"}, {I, 40}, {I, 10}, {H}, {H}},
    {"QX_ENTR_MOL", "QX_REALVARIABLE", Probe<QX_ENTR_MOL>, {O, 0}, {O, -10000}, {O, 10000}, {O, "MolarEntropy"}, {O, "kJ/kmol/K"}, {O, 15}, {O, 7}, {H}, {H}},
    {"QX_ENTR_MOL_LIQ", "QX_ENTR_MOL", Probe<QX_ENTR_MOL_LIQ>, {I, 0}, {I, -10000}, {I, 10000}, {I, "MolarEntropy"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_ENTR_MOL_SOL", "QX_ENTR_MOL", Probe<QX_ENTR_MOL_SOL>, {I, 0}, {I, -10000}, {I, 10000}, {I, "MolarEntropy"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_ENTR_MOL_VAP", "QX_ENTR_MOL", Probe<QX_ENTR_MOL_VAP>, {I, 0}, {I, -10000}, {I, 10000}, {I, "MolarEntropy"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_GIBBS_MOL", "QX_REALVARIABLE", Probe<QX_GIBBS_MOL>, {O, 0.05}, {O, -1000}, {O, 1000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_GIBBS_MOL_LIQ", "QX_GIBBS_MOL", Probe<QX_GIBBS_MOL_LIQ>, {O, 0.05}, {O, -1000}, {O, 1000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_GIBBS_MOL_SOL", "QX_GIBBS_MOL", Probe<QX_GIBBS_MOL_SOL>, {O, 0.05}, {O, -1000}, {O, 1000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_GIBBS_MOL_VAP", "QX_GIBBS_MOL", Probe<QX_GIBBS_MOL_VAP>, {O, 0.05}, {O, -1000}, {O, 1000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_GIBB_MOL_SOL", "QX_REALVARIABLE", Probe<QX_GIBB_MOL_SOL>, {O, 0}, {O, -1000}, {O, 1000}, {O, "MolarGibbs"}, {O, "kJ/kmol"}, {O, 39}, {O, 10}, {H}, {H}},
    {"QX_CP_MOL", "QX_REALVARIABLE", Probe<QX_CP_MOL>, {O, 100}, {O, 1}, {O, 10000}, {O, "MolarHeatCapacity"}, {O, "kJ/kmol/K"}, {O, 15}, {O, 7}, {H}, {H}},
    {"QX_CP_MOL_LIQ", "QX_CP_MOL", Probe<QX_CP_MOL_LIQ>, {O, 100}, {O, 1}, {O, 10000}, {I, "MolarHeatCapacity"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_CP_MOL_VAP", "QX_CP_MOL", Probe<QX_CP_MOL_VAP>, {O, 100}, {O, 1}, {O, 10000}, {I, "MolarHeatCapacity"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_CP_MASS", "QX_REALVARIABLE", Probe<QX_CP_MASS>, {O, 1}, {O, 0.1}, {O, 10}, {O, "MassHeatCapacity"}, {O, "kJ/kg/K"}, {O, 49}, {O, 6}, {H}, {H}},
    {"QX_CP_MASS_LIQ", "QX_CP_MASS", Probe<QX_CP_MASS_LIQ>, {O, 1}, {O, 0.1}, {O, 10}, {I, "MassHeatCapacity"}, {I, "kJ/kg/K"}, {I, 49}, {I, 6}, {H}, {H}},
    {"QX_CP_MASS_VAP", "QX_CP_MASS", Probe<QX_CP_MASS_VAP>, {O, 1}, {O, 0.1}, {O, 10}, {I, "MassHeatCapacity"}, {I, "kJ/kg/K"}, {I, 49}, {I, 6}, {H}, {H}},
    {"QX_CV_MOL", "QX_REALVARIABLE", Probe<QX_CV_MOL>, {O, 100}, {O, 1}, {O, 10000}, {O, "MolarHeatCapacity"}, {O, "kJ/kmol/K"}, {O, 15}, {O, 7}, {H}, {H}},
    {"QX_CV_MOL_LIQ", "QX_CV_MOL", Probe<QX_CV_MOL_LIQ>, {O, 100}, {O, 1}, {O, 10000}, {I, "MolarHeatCapacity"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_CV_MOL_VAP", "QX_CV_MOL", Probe<QX_CV_MOL_VAP>, {O, 100}, {O, 1}, {O, 10000}, {I, "MolarHeatCapacity"}, {I, "kJ/kmol/K"}, {I, 15}, {I, 7}, {H}, {H}},
    {"QX_ENERGY_ACT", "QX_REALVARIABLE", Probe<QX_ENERGY_ACT>, {O, 1}, {O, -1000000000}, {O, 1000000000}, {O, "MolarEnthalpy"}, {O, "GJ/kmol"}, {O, 39}, {O, 11}, {H}, {H}},
    {"QX_HOLDUP_HEAT", "QX_REALVARIABLE", Probe<QX_HOLDUP_HEAT>, {O, 1}, {O, -10000000000}, {O, 10000000000}, {O, "Energy"}, {O, "GJ"}, {O, 5}, {O, 7}, {H}, {H}},
    {"QX_HOLDUP_HEAT_LIQ", "QX_HOLDUP_HEAT", Probe<QX_HOLDUP_HEAT_LIQ>, {O, -1}, {O, -10000000000}, {O, 10000000000}, {I, "Energy"}, {I, "GJ"}, {I, 5}, {I, 7}, {H}, {H}},
    {"QX_HOLDUP_HEAT_VAP", "QX_HOLDUP_HEAT", Probe<QX_HOLDUP_HEAT_VAP>, {O, 1}, {O, -10000000000}, {O, 10000000000}, {I, "Energy"}, {I, "GJ"}, {I, 5}, {I, 7}, {H}, {H}},
    {"QX_HEAT_REACT", "QX_REALVARIABLE", Probe<QX_HEAT_REACT>, {O, 1}, {O, -100}, {O, 100}, {O, "HeatOfReaction"}, {O, "GJ/m3/hr"}, {O, 122}, {O, 6}, {H}, {H}},
    {"QX_CPMASSPARAM", "QX_REALPARAMETER", Probe<QX_CPMASSPARAM>, {O, 1}, {O, 1e-30}, {O, 10000000000}, {O, "MassHeatCapacity"}, {O, "kJ/kg/K"}, {O, 49}, {O, 6}, {H}, {H}},
    {"QX_DENS_MASS", "QX_REALVARIABLE", Probe<QX_DENS_MASS>, {O, 1000}, {O, 1e-30}, {O, 50000000}, {O, "MassDensity"}, {O, "kg/m3"}, {O, 3}, {O, 1}, {H}, {H}},
    {"QX_DENS_MASS_LIQ", "QX_DENS_MASS", Probe<QX_DENS_MASS_LIQ>, {I, 1000}, {I, 1e-30}, {I, 50000000}, {I, "MassDensity"}, {I, "kg/m3"}, {I, 3}, {I, 1}, {H}, {H}},
    {"QX_DENS_MASS_SOL", "QX_DENS_MASS", Probe<QX_DENS_MASS_SOL>, {O, 2000}, {O, 250}, {I, 50000000}, {I, "MassDensity"}, {I, "kg/m3"}, {I, 3}, {I, 1}, {H}, {H}},
    {"QX_DENS_MASS_VAP", "QX_DENS_MASS", Probe<QX_DENS_MASS_VAP>, {O, 1}, {I, 1e-30}, {O, 1000}, {I, "MassDensity"}, {I, "kg/m3"}, {I, 3}, {I, 1}, {H}, {H}},
    {"QX_DENS_MOL", "QX_REALVARIABLE", Probe<QX_DENS_MOL>, {O, 20}, {O, 1e-30}, {O, 5000}, {O, "MolarDensity"}, {O, "kmol/m3"}, {O, 37}, {O, 1}, {H}, {H}},
    {"QX_DENS_MOL_LIQ", "QX_DENS_MOL", Probe<QX_DENS_MOL_LIQ>, {I, 20}, {O, 0.001}, {I, 5000}, {I, "MolarDensity"}, {I, "kmol/m3"}, {I, 37}, {I, 1}, {H}, {H}},
    {"QX_DENS_MOL_SOL", "QX_DENS_MOL", Probe<QX_DENS_MOL_SOL>, {I, 20}, {O, 0.1}, {I, 5000}, {I, "MolarDensity"}, {I, "kmol/m3"}, {I, 37}, {I, 1}, {H}, {H}},
    {"QX_DENS_MOL_VAP", "QX_DENS_MOL", Probe<QX_DENS_MOL_VAP>, {O, 0.01}, {I, 1e-30}, {O, 250}, {I, "MolarDensity"}, {I, "kmol/m3"}, {I, 37}, {I, 1}, {H}, {H}},
    {"QX_VOL_MOL", "QX_REALVARIABLE", Probe<QX_VOL_MOL>, {O, 0.05}, {O, 0.0002}, {O, 1e30}, {O, "MolarVolume"}, {O, "m3/kmol"}, {O, 43}, {O, 1}, {H}, {H}},
    {"QX_VOL_MOL_LIQ", "QX_VOL_MOL", Probe<QX_VOL_MOL_LIQ>, {O, 0.05}, {O, 0.0002}, {O, 1000}, {I, "MolarVolume"}, {I, "m3/kmol"}, {I, 43}, {I, 1}, {H}, {H}},
    {"QX_VOL_MOL_VAP", "QX_VOL_MOL", Probe<QX_VOL_MOL_VAP>, {O, 100}, {O, 0.004}, {O, 1e30}, {I, "MolarVolume"}, {I, "m3/kmol"}, {I, 43}, {I, 1}, {H}, {H}},
    {"QX_VOL_MASS", "QX_REALVARIABLE", Probe<QX_VOL_MASS>, {O, 0.1}, {O, 2e-8}, {O, 1e30}, {O, "MassSpecificVolume"}, {O, "m3/kg"}, {O, 115}, {O, 1}, {H}, {H}},
    {"QX_VOL_ACT", "QX_VOL_MOL", Probe<QX_VOL_ACT>, {O, 0}, {O, -1000000}, {O, 1000000}, {I, "MolarVolume"}, {I, "m3/kmol"}, {I, 43}, {I, 1}, {H}, {H}},
    {"QX_VOLUME", "QX_REALVARIABLE", Probe<QX_VOLUME>, {O, 10}, {O, 0}, {O, 10000000000}, {O, "Volume"}, {O, "m3"}, {O, 27}, {O, 1}, {H}, {H}},
    {"QX_MOLWEIGHT", "QX_REALVARIABLE", Probe<QX_MOLWEIGHT>, {O, 75}, {O, 1e-5}, {O, 10000000000}, {O, "MolarWeight"}, {O, "kg/kmol"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_MASS", "QX_REALVARIABLE", Probe<QX_MASS>, {O, 10}, {O, 0}, {O, 10000000000}, {O, "Mass"}, {O, "kg"}, {O, 18}, {O, 1}, {H}, {H}},
    {"QX_HOLDUP_MASS", "QX_REALVARIABLE", Probe<QX_HOLDUP_MASS>, {O, 2.5}, {O, 0}, {O, 10000000000}, {O, "Mass"}, {O, "kg"}, {O, 18}, {O, 1}, {H}, {H}},
    {"QX_HOLDUP_MASS_LIQ", "QX_HOLDUP_MASS", Probe<QX_HOLDUP_MASS_LIQ>, {O, 2.5}, {O, 0}, {O, 10000000000}, {I, "Mass"}, {I, "kg"}, {I, 18}, {I, 1}, {H}, {H}},
    {"QX_HOLDUP_MASS_VAP", "QX_HOLDUP_MASS", Probe<QX_HOLDUP_MASS_VAP>, {O, 2.5}, {O, 0}, {O, 10000000000}, {I, "Mass"}, {I, "kg"}, {I, 18}, {I, 1}, {H}, {H}},
    {"QX_HOLDUP_MOL", "QX_REALVARIABLE", Probe<QX_HOLDUP_MOL>, {O, 2.5}, {O, 0}, {O, 10000000000}, {O, "Moles"}, {O, "kmol"}, {O, 51}, {O, 1}, {H}, {H}},
    {"QX_HOLDUP_MOL_LIQ", "QX_HOLDUP_MOL", Probe<QX_HOLDUP_MOL_LIQ>, {O, 2.5}, {O, 0}, {O, 10000000000}, {I, "Moles"}, {I, "kmol"}, {I, 51}, {I, 1}, {H}, {H}},
    {"QX_HOLDUP_MOL_VAP", "QX_HOLDUP_MOL", Probe<QX_HOLDUP_MOL_VAP>, {O, 2.5}, {O, 0}, {O, 10000000000}, {I, "Moles"}, {I, "kmol"}, {I, 51}, {I, 1}, {H}, {H}},
    {"QX_VISCOSITY", "QX_REALVARIABLE", Probe<QX_VISCOSITY>, {O, 1}, {O, 1e-30}, {O, 100000}, {O, "Viscosity"}, {O, "cP"}, {O, 26}, {O, 2}, {H}, {H}},
    {"QX_VISC_LIQ", "QX_VISCOSITY", Probe<QX_VISC_LIQ>, {O, 1}, {I, 1e-30}, {I, 100000}, {I, "Viscosity"}, {I, "cP"}, {I, 26}, {I, 2}, {H}, {H}},
    {"QX_VISC_VAP", "QX_VISCOSITY", Probe<QX_VISC_VAP>, {O, 0.01}, {I, 1e-30}, {I, 100000}, {I, "Viscosity"}, {I, "cP"}, {I, 26}, {I, 2}, {H}, {H}},
    {"QX_CONDUCTIVITY", "QX_REALVARIABLE", Probe<QX_CONDUCTIVITY>, {O, 1}, {O, 0.001}, {O, 500}, {O, "ThermalConductivity"}, {O, "W/m/K"}, {O, 23}, {O, 1}, {H}, {H}},
    {"QX_COND_LIQ", "QX_CONDUCTIVITY", Probe<QX_COND_LIQ>, {O, 0.2}, {O, 0.01}, {O, 10}, {I, "ThermalConductivity"}, {I, "W/m/K"}, {I, 23}, {I, 1}, {H}, {H}},
    {"QX_COND_VAP", "QX_CONDUCTIVITY", Probe<QX_COND_VAP>, {O, 0.1}, {I, 0.001}, {O, 1}, {I, "ThermalConductivity"}, {I, "W/m/K"}, {I, 23}, {I, 1}, {H}, {H}},
    {"QX_DIFFUSIVITY", "QX_REALVARIABLE", Probe<QX_DIFFUSIVITY>, {O, 0.001}, {O, 0}, {O, 1}, {O, "Diffusivity"}, {O, "cm2/s"}, {O, 4}, {O, 3}, {H}, {H}},
    {"QX_DIFFUS_LIQ", "QX_DIFFUSIVITY", Probe<QX_DIFFUS_LIQ>, {O, 1.5e-5}, {I, 0}, {O, 0.01}, {I, "Diffusivity"}, {I, "cm2/s"}, {I, 4}, {I, 3}, {H}, {H}},
    {"QX_DIFFUS_VAP", "QX_DIFFUSIVITY", Probe<QX_DIFFUS_VAP>, {O, 0.1}, {I, 0}, {I, 1}, {I, "Diffusivity"}, {I, "cm2/s"}, {I, 4}, {I, 3}, {H}, {H}},
    {"QX_SURF_TENS", "QX_REALVARIABLE", Probe<QX_SURF_TENS>, {O, 0.05}, {O, 0}, {O, 1}, {O, "SurfaceTension"}, {O, "N/m"}, {O, 21}, {O, 1}, {H}, {H}},
    {"QX_HEAT_TRANS_COEFF", "QX_REALVARIABLE", Probe<QX_HEAT_TRANS_COEFF>, {O, 1}, {O, 0}, {O, 1000}, {O, "HeatTransferCoeff"}, {O, "kW/m2/K"}, {O, 16}, {O, 7}, {H}, {H}},
    {"QX_HT_COEF_AREA", "QX_REALVARIABLE", Probe<QX_HT_COEF_AREA>, {O, 10}, {O, 1e-20}, {O, 1000000}, {O, "HTCoeffArea"}, {O, "kW/K"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_SCALE_RESISTANCE", "QX_REALVARIABLE", Probe<QX_SCALE_RESISTANCE>, {O, 1}, {O, 0}, {O, 1000}, {O, "ScaleResistance"}, {O, "m2 K/kW"}, {O, 87}, {O, 7}, {H}, {H}},
    {"QX_K_VALUE", "QX_REALVARIABLE", Probe<QX_K_VALUE>, {O, 1}, {O, 1e-14}, {O, 1e30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_ACT_COEFF", "QX_REALVARIABLE", Probe<QX_ACT_COEFF>, {O, 1}, {O, 0}, {O, 30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_ACT_COEFF_LIQ", "QX_ACT_COEFF", Probe<QX_ACT_COEFF_LIQ>, {O, 1}, {O, 0}, {O, 30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FUGACITY", "QX_REALVARIABLE", Probe<QX_FUGACITY>, {O, 0.1}, {O, 0}, {O, 10}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FUGA_LIQ", "QX_FUGACITY", Probe<QX_FUGA_LIQ>, {O, 0.5}, {O, 0}, {O, 100}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FUGA_SOL", "QX_FUGACITY", Probe<QX_FUGA_SOL>, {O, 0.1}, {O, 0}, {O, 2}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FUGA_VAP", "QX_FUGACITY", Probe<QX_FUGA_VAP>, {O, 0.5}, {O, 0}, {O, 10}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_PH", "QX_REALVARIABLE", Probe<QX_PH>, {O, 7}, {O, -5}, {O, 20}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_LENGTH", "QX_REALVARIABLE", Probe<QX_LENGTH>, {O, 1}, {O, 0}, {O, 5000000}, {O, "Length"}, {O, "m"}, {O, 17}, {O, 1}, {H}, {H}},
    {"QX_LENGTH_SHORT", "QX_REALVARIABLE", Probe<QX_LENGTH_SHORT>, {O, 10}, {O, 0}, {O, 1000}, {O, "LengthShort"}, {O, "mm"}, {O, 17}, {O, 7}, {H}, {H}},
    {"QX_LENGTH_DELTA", "QX_REALVARIABLE", Probe<QX_LENGTH_DELTA>, {O, 10}, {O, -1000}, {O, 1000}, {O, "LengthShort"}, {O, "mm"}, {O, 17}, {O, 7}, {H}, {H}},
    {"QX_LENGTHTPSR", "QX_REALVARIABLE", Probe<QX_LENGTHTPSR>, {O, 1}, {O, 0}, {O, 2e35}, {O, "Length"}, {O, "m"}, {O, 17}, {O, 1}, {H}, {H}},
    {"QX_AREA", "QX_REALVARIABLE", Probe<QX_AREA>, {O, 1}, {O, 0}, {O, 1000000}, {O, "Area"}, {O, "m2"}, {O, 1}, {O, 1}, {H}, {H}},
    {"QX_ANGLE", "QX_REALVARIABLE", Probe<QX_ANGLE>, {O, 0}, {O, -7}, {O, 7}, {O, "Angle"}, {O, "rad"}, {O, 32}, {O, 1}, {H}, {H}},
    {"QX_ANGLE_RAD", "QX_ANGLE", Probe<QX_ANGLE_RAD>, {I, 0}, {I, -7}, {I, 7}, {I, "Angle"}, {I, "rad"}, {I, 32}, {I, 1}, {H}, {H}},
    {"QX_VELOCITY", "QX_REALVARIABLE", Probe<QX_VELOCITY>, {O, 1}, {O, 0}, {O, 100000}, {O, "Velocity"}, {O, "m/s"}, {O, 25}, {O, 1}, {H}, {H}},
    {"QX_VELOCITY_REV", "QX_VELOCITY", Probe<QX_VELOCITY_REV>, {O, 1}, {O, -100000}, {O, 100000}, {I, "Velocity"}, {I, "m/s"}, {I, 25}, {I, 1}, {H}, {H}},
    {"QX_ROTATION", "QX_REALVARIABLE", Probe<QX_ROTATION>, {O, 500}, {O, 0}, {O, 10000}, {O, "AngularVelocity"}, {O, "rad/s"}, {O, 28}, {O, 4}, {H}, {H}},
    {"QX_MOMENTUM", "QX_REALVARIABLE", Probe<QX_MOMENTUM>, {O, 1}, {O, -1000000}, {O, 1000000}, {O, "Momentum"}, {O, "tonne m/s"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_MOMENT_INERTIA", "QX_REALVARIABLE", Probe<QX_MOMENT_INERTIA>, {O, 100}, {O, 0.001}, {O, 10000}, {O, "MomentOfInertia"}, {O, "kg m2"}, {O, 112}, {O, 1}, {H}, {H}},
    {"QX_HOOKES_CONST", "QX_REALVARIABLE", Probe<QX_HOOKES_CONST>, {O, 100000}, {O, 1}, {O, 10000000000}, {O, "HookesConstant"}, {O, "N/m"}, {O, 21}, {O, 1}, {H}, {H}},
    {"QX_HEAD", "QX_REALVARIABLE", Probe<QX_HEAD>, {O, 50}, {O, -1000000}, {O, 1000000}, {O, "Head"}, {O, "kJ/kg"}, {O, 33}, {O, 8}, {H}, {H}},
    {"QX_CURRENT", "QX_REALVARIABLE", Probe<QX_CURRENT>, {O, 10}, {O, 0}, {O, 1000000000000}, {O, "ElectricalCurrent"}, {O, "A"}, {O, 114}, {O, 1}, {H}, {H}},
    {"QX_VOLTAGE", "QX_REALVARIABLE", Probe<QX_VOLTAGE>, {O, 100}, {O, 0}, {O, 1000000000}, {O, "ElectricalVoltage"}, {O, "V"}, {O, 113}, {O, 1}, {H}, {H}},
    {"QX_POWER_ELECTRIC", "QX_POWER", Probe<QX_POWER_ELECTRIC>, {O, 10}, {O, -100000000}, {O, 100000000}, {O, "ElectricPower"}, {O, "kW"}, {O, 47}, {O, 2}, {H}, {H}},
    {"QX_PACKINGFACTOR", "QX_REALVARIABLE", Probe<QX_PACKINGFACTOR>, {O, 25}, {O, 0}, {O, 1000}, {O, "PackingFactor"}, {O, "1/m"}, {O, 76}, {O, 1}, {H}, {H}},
    {"QX_PACKINGFACTORTPSR", "QX_REALVARIABLE", Probe<QX_PACKINGFACTORTPSR>, {O, 1e35}, {O, 0}, {O, 2e35}, {O, "PackingFactor"}, {O, "1/m"}, {O, 76}, {O, 1}, {H}, {H}},
    {"QX_SPEC_SURFACE_MASS", "QX_REALVARIABLE", Probe<QX_SPEC_SURFACE_MASS>, {O, 100}, {O, 0}, {O, 1000000000000}, {O, "SpecificSurfaceMass"}, {O, "m2/kg"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_SPEC_SURFACE_VOL", "QX_REALVARIABLE", Probe<QX_SPEC_SURFACE_VOL>, {O, 100000}, {O, 0}, {O, 1000000000000000}, {O, "SpecificSurfaceVol"}, {O, "m2/m3"}, {O, 67}, {O, 1}, {H}, {H}},
    {"QX_SPEC_SURFACE_VOLTPSR", "QX_REALVARIABLE", Probe<QX_SPEC_SURFACE_VOLTPSR>, {O, 100000}, {O, 0}, {O, 2e35}, {O, "SpecificSurfaceVol"}, {O, "m2/m3"}, {O, 67}, {O, 1}, {H}, {H}},
    {"QX_CAPACITYFACTORTPSR", "QX_REALVARIABLE", Probe<QX_CAPACITYFACTORTPSR>, {O, 1e35}, {O, 0}, {O, 2e35}, {O, "Velocity"}, {O, "m/s"}, {O, 25}, {O, 1}, {H}, {H}},
    {"QX_FRICFACTOR", "QX_REALVARIABLE", Probe<QX_FRICFACTOR>, {O, 0.05}, {O, 1e-5}, {O, 2000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_NOTYPE", "QX_REALVARIABLE", Probe<QX_NOTYPE>, {O, 1}, {O, -1e30}, {O, 1e30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_NOTYPE_SMALL", "QX_NOTYPE", Probe<QX_NOTYPE_SMALL>, {I, 1}, {O, -500}, {O, 500}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_POSITIVE", "QX_REALVARIABLE", Probe<QX_POSITIVE>, {O, 1}, {O, 1e-9}, {O, 1000000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_POS_LARGE", "QX_POSITIVE", Probe<QX_POS_LARGE>, {I, 1}, {O, 0}, {O, 1e30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_POS_SMALL", "QX_POSITIVE", Probe<QX_POS_SMALL>, {I, 1}, {O, 0}, {O, 500}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_NEGATIVE", "QX_REALVARIABLE", Probe<QX_NEGATIVE>, {O, -1}, {O, -1000000000}, {O, -1e-9}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_NEG_LARGE", "QX_NEGATIVE", Probe<QX_NEG_LARGE>, {I, -1}, {O, -1e30}, {O, 0}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_NEG_SMALL", "QX_NEGATIVE", Probe<QX_NEG_SMALL>, {I, -1}, {O, -500}, {O, 0}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_CONSTANT", "QX_REALVARIABLE", Probe<QX_CONSTANT>, {O, 1}, {O, 0}, {O, 1000000000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_COEFFICIENT", "QX_REALVARIABLE", Probe<QX_COEFFICIENT>, {O, 1}, {O, -50}, {O, 50}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_CONTROL_SIGNAL", "QX_REALVARIABLE", Probe<QX_CONTROL_SIGNAL>, {O, 1}, {O, -1000000000}, {O, 1000000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_RATIO_", "QX_REALVARIABLE", Probe<QX_RATIO_>, {O, 1}, {O, 0}, {O, 1000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_GTE_ONE", "QX_REALVARIABLE", Probe<QX_GTE_ONE>, {O, 1}, {O, 1}, {O, 1e30}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_COMPONENTATTRIBUTE", "QX_REALVARIABLE", Probe<QX_COMPONENTATTRIBUTE>, {O, 1e35}, {H}, {H}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_REACTION", "QX_REALVARIABLE", Probe<QX_REACTION>, {O, 10}, {O, -1e20}, {O, 1e20}, {O, "MolarReactionRate"}, {O, "kmol/hr/m3"}, {O, 123}, {O, 3}, {H}, {H}},
    {"QX_REACTION_MASS", "QX_REALVARIABLE", Probe<QX_REACTION_MASS>, {O, 1000}, {O, -1e20}, {O, 1e20}, {O, "MassReactionRate"}, {O, "kg/hr/m3"}, {O, 0}, {O, 0}, {H}, {H}},
    {"QX_POLATTRATES", "QX_REALVARIABLE", Probe<QX_POLATTRATES>, {O, 1000}, {O, -1000000000000000}, {O, 1000000000000000}, {H}, {H}, {H}, {H}, {O, 1000}, {H}},
    {"QX_POLATTRIBUTES", "QX_REALVARIABLE", Probe<QX_POLATTRIBUTES>, {O, 1}, {O, 0}, {O, 1000000000000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_SEG_MASS", "QX_REALVARIABLE", Probe<QX_SEG_MASS>, {O, 10}, {O, 0}, {O, 100000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_SMOM_MASS", "QX_REALVARIABLE", Probe<QX_SMOM_MASS>, {O, 10}, {O, 0}, {O, 100000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_TMOM_MASS", "QX_REALVARIABLE", Probe<QX_TMOM_MASS>, {O, 10}, {O, 0}, {O, 100000000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_ZMOM_MASS", "QX_REALVARIABLE", Probe<QX_ZMOM_MASS>, {O, 0.01}, {O, 0}, {O, 100000}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_FLASHSMOOTHTOL", "QX_REALPARAMETER", Probe<QX_FLASHSMOOTHTOL>, {O, 1e-6}, {O, 0}, {O, 0.1}, {H}, {H}, {H}, {H}, {H}, {H}},
    {"QX_INTEGERPARAMETER0_QEVRXNBASECFG", "QX_INTEGERPARAMETER", Probe<QX_INTEGERPARAMETER0_QEVRXNBASECFG>, {O, 0}, {H}, {H}, {H}, {H}, {H}, {H}, {H}, {H}},
    // clang-format on
};

// The map is a function-local static, filled on the first call and shared by the tests from then
// on, so it does not matter which test runs first. References into it stay valid because nothing
// is inserted after it has been built. Tests that count live allocations call this first, so that
// whatever the probes allocate is already there when counting starts.
const std::map<std::string, Answers>& AllAnswers() {
    static const std::map<std::string, Answers> all = [] {
        std::map<std::string, Answers> m;
        // The host classes have no row in the table, yet they are the base of many rows and the
        // end of each chain. Without these three entries the lookups with at() would throw for a
        // type such as QX_POWER.
        m["QX_REALVARIABLE"] = Probe<QX_REALVARIABLE>();
        m["QX_REALPARAMETER"] = Probe<QX_REALPARAMETER>();
        m["QX_INTEGERPARAMETER"] = Probe<QX_INTEGERPARAMETER>();
        // Rows may stand in any order, because bases are looked up by name only after the whole
        // map is filled. Two rows with one name would leave a single record, that of the later
        // row.
        for (const Row& r : kRows) m[r.name] = r.probe();
        return m;
    }();
    return all;
}

// The host class at the root of a type's chain.
const Answers& HostOf(const Row& row) {
    // Starts from the direct base and follows base names upward. QX_FLOW_MASS_LIQ_REV goes through
    // QX_FLOW_MASS_REV and QX_FLOW_MASS to QX_REALVARIABLE, which has no row and is therefore the
    // host.
    std::string base = row.base;
    // The loop ends only by reaching a name without a row, so the base names in the table must not
    // form a cycle.
    for (;;) {
        // Reset on each step, since null after the search is the signal that the top of the chain
        // has been reached.
        const Row* next = nullptr;
        for (const Row& r : kRows)
            if (base == r.name) next = &r;
        // A name without a row is taken to be a host class. If it is a misspelt base instead, at()
        // throws std::out_of_range rather than returning an empty record.
        if (next == nullptr) return AllAnswers().at(base);
        // Steps one level up; base is a copy of the row's string, so the table itself is not
        // touched.
        base = next->base;
    }
}

// Picks the accessor that fits the kind the object holds and widens an integer to double, so the
// integer parameter's 0 can be compared with a cell's 0.0. The pointer must not be null.
// CheckValue tests for that first, and the other callers pass value, lower or upper, which Probe
// asks of each type.
double RealOf(const QX_Value* v) { return v->Kind() == QX_ValueKind::Integer ? v->Integer() : v->Real(); }

// Judges one numeric answer from four sides: the table cell, the type's own pointer, that of its
// direct base and that of its host class. The number shows what is answered and the address shows
// who answers. For a type that derives directly from a host class, base and host are the same
// record, so O then means that it does not hand out the host's object.
void CheckValue(const char* what, const Num& cell, const QX_Value* mine, const QX_Value* base, const QX_Value* host) {
    // Adds the accessor's name to a failure message. The calling test adds the type's name, and
    // the two together identify a cell, because the same assertions serve the whole table.
    SCOPED_TRACE(what);
    // Of the four answers passed here only scale can be null, as Probe leaves it out for parameter
    // types. The cell must then be H, and returning keeps the null pointer away from RealOf.
    if (mine == nullptr) {
        EXPECT_EQ(cell.how, H) << "the host class has no such accessor";
        return;
    }
    switch (cell.how) {
        case O:
            // An exact comparison without tolerance: the literal in the table has to give the very
            // double the library holds, also for limits such as 1e-30.
            EXPECT_EQ(RealOf(mine), cell.v);
            // Catches a type that merely passes on its base's object although it should have its
            // own. For QX_GIBBS_MOL_LIQ the numbers could not show this, as both classes answer
            // 0.05.
            EXPECT_NE(mine, base) << "an own answer is an object of the type's own";
            break;
        case I:
            EXPECT_EQ(RealOf(mine), cell.v);
            // Also holds over several levels. The unit of QX_FLOW_MASS_LIQ_REV is the object of
            // QX_FLOW_MASS_REV, which in turn is the one built for QX_FLOW_MASS.
            EXPECT_EQ(mine, base) << "an inherited answer is the base's very object";
            break;
        // Only the address is compared, as the table states no number for the host. The host's
        // record is used and not the direct base's, so the expectation for QX_MOLEFRACTION's scale
        // is tied to QX_REALVARIABLE and not to QX_FRACTION.
        case H: EXPECT_EQ(mine, host) << "the host class answers"; break;
    }
}

// The text counterpart of CheckValue, used for quantity and unit. Ownership is still decided by
// the address of the QX_Value, not by that of its characters, so two equal texts in different
// objects count as different answers.
void CheckText(const char* what, const Txt& cell, const QX_Value* mine, const QX_Value* base, const QX_Value* host) {
    SCOPED_TRACE(what);
    // Reached by the integer parameter type, for which Probe leaves both pointers null. Its cells
    // must be H, and the early return prevents a call of Text() on null.
    if (mine == nullptr) {
        EXPECT_EQ(cell.how, H) << "the host class has no such accessor";
        return;
    }
    switch (cell.how) {
        case O:
            // Compares the characters. EXPECT_EQ on two C strings would compare their addresses,
            // and the table's literal need not share storage with the library's.
            EXPECT_STREQ(mine->Text(), cell.t);
            EXPECT_NE(mine, base) << "an own answer is an object of the type's own";
            break;
        case I:
            EXPECT_STREQ(mine->Text(), cell.t);
            EXPECT_EQ(mine, base) << "an inherited answer is the base's very object";
            break;
        case H: EXPECT_EQ(mine, host) << "the host class answers"; break;
    }
}

// Handles the answers that are plain integers. With no object to identify, it can confirm the
// number but not who states it; the query test covers that part through the set of own keys.
void CheckPlain(const char* what, const Num& cell, int32_t mine, int32_t base, int32_t host) {
    SCOPED_TRACE(what);
    switch (cell.how) {
        // The base is deliberately left out here, because an own number may equal the base's:
        // QX_GIBBS_MOL_LIQ states row 39 and so does QX_GIBBS_MOL. The cast turns a cell such as
        // 39.0 back into 39.
        case O: EXPECT_EQ(mine, static_cast<int32_t>(cell.v)); break;
        case I:
            EXPECT_EQ(mine, static_cast<int32_t>(cell.v));
            // The comparison above ties the number to the table, this one ties it to the base, so
            // a base that changes on its own shows up in each type that inherits from it.
            EXPECT_EQ(mine, base);
            break;
        // The table gives no number for the host, so the expected one is taken from the host
        // class's own record.
        case H: EXPECT_EQ(mine, host); break;
    }
}

// Goes through the table row by row and hands each cell to the check function for its kind,
// together with the matching answers of the type, its base and its host. The checks use EXPECT, so
// a wrong cell is reported and the remaining cells and types are still examined.
TEST(VariableCatalogue, EveryTypeAnswersItsRowWithOwnInheritedAndHostObjects) {
    const auto& all = AllAnswers();
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const Answers& a = all.at(r.name);
        // For a type directly under a host class this is the host's record. A base that is neither
        // a row nor a host class makes at() throw, and the test fails there.
        const Answers& b = all.at(r.base);
        // Found by walking the table, so a type several levels deep is still compared with the
        // class at its root.
        const Answers& h = HostOf(r);
        CheckValue("value", r.value, a.value, b.value, h.value);
        CheckValue("lower", r.lower, a.lower, b.lower, h.lower);
        CheckValue("upper", r.upper, a.upper, b.upper, h.upper);
        CheckValue("scale", r.scale, a.scale, b.scale, h.scale);
        CheckText("quantity", r.quantity, a.quantity, b.quantity, h.quantity);
        CheckText("unit", r.unit, a.unit, b.unit, h.unit);
        CheckPlain("row", r.row, a.row, b.row, h.row);
        CheckPlain("col", r.col, a.col, b.col, h.col);
        // With H the two pointers themselves must be equal: EXPECT_EQ on character pointers does
        // not look at the text. An own description is compared by its characters, because the
        // table holds a separate literal.
        if (r.description.how == H)
            EXPECT_EQ(a.description, h.description);
        else
            EXPECT_STREQ(a.description, r.description.t);
    }
}

// Uses the counts and the VALUE attribute recorded by Probe. Building a derived type also runs the
// constructors of its bases, so a count above 1 would reveal that more than one step of that chain
// had initialised the object.
TEST(VariableCatalogue, InitialisedOnceFromTheMostDerivedAnswers) {
    const auto& all = AllAnswers();
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const Answers& a = all.at(r.name);
        EXPECT_EQ(a.initialised, 1);
        // With the flag false, construction must leave initialisation undone. Without this check a
        // constructor that ignored the flag would pass unnoticed.
        EXPECT_EQ(a.bare, 0);
        // Shows that the value set is the one the finished type answers and not that of a base.
        // For QX_REFTEMP it must be 1000000, while its base QX_TEMPERATURE_ABS answers 300.
        EXPECT_EQ(a.current, RealOf(a.value));
    }
    // The one integer type answers an integer value, every other type a real one.
    for (const Row& r : kRows)
        EXPECT_EQ(all.at(r.name).value->Kind() == QX_ValueKind::Integer,
                  std::strcmp(r.name, "QX_INTEGERPARAMETER0_QEVRXNBASECFG") == 0)
            << r.name;
}

// Compares addresses in two directions: the same accessor must give the same object on a second
// probe, and different own accessors must give different objects. The first part is checked row by
// row, the second by counting over the whole table.
TEST(VariableCatalogue, EachAccessorBuildsOneObjectSharedByAllObjectsOfTheType) {
    const auto& all = AllAnswers();
    // Collects addresses, not values. Comparing its size with the plain counter tells whether any
    // address turned up twice.
    std::set<const QX_Value*> own;
    size_t ownCount = 0;
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const Answers& first = all.at(r.name);
        // Builds new objects of the type, so equal addresses mean that the answer belongs to the
        // type and not to one variable.
        const Answers again = r.probe();
        EXPECT_EQ(again.value, first.value);
        EXPECT_EQ(again.lower, first.lower);
        EXPECT_EQ(again.upper, first.upper);
        // For parameter types both sides are null here, which compares equal. The same goes for
        // quantity and unit of the integer type.
        EXPECT_EQ(again.scale, first.scale);
        EXPECT_EQ(again.quantity, first.quantity);
        EXPECT_EQ(again.unit, first.unit);
        // Here cell is just the How mark and value the matching pointer. QX_POWER adds three
        // addresses in this loop and two in the next one, while QX_TEMP_DROP adds only its two
        // limits.
        for (auto [cell, value] : {std::pair{r.value.how, first.value}, std::pair{r.lower.how, first.lower},
                                   std::pair{r.upper.how, first.upper}, std::pair{r.scale.how, first.scale}}) {
            // Inherited and host answers share their object on purpose. Counting them would raise
            // ownCount without a new address and make the final comparison fail.
            if (cell != O) continue;
            // Inserting an address that is already present leaves the set as it is, while the
            // counter still goes up. That difference is what the comparison after the loop
            // detects.
            own.insert(value);
            ++ownCount;
        }
        // Description, row and col take no part, because they are not QX_Value objects.
        for (auto [cell, value] : {std::pair{r.quantity.how, first.quantity}, std::pair{r.unit.how, first.unit}}) {
            if (cell != O) continue;
            own.insert(value);
            ++ownCount;
        }
    }
    // No two own accessors share an object, even where their values are equal.
    EXPECT_EQ(own.size(), ownCount);
}

// The table above and the library's table name the same 193 types.
TEST(VariableCatalogue, CoversEveryRowOfTheLibrarysTable) {
    // The list is produced by the preprocessor. Each entry of the included table expands to its
    // name as a string followed by a comma, and the variadic parameter swallows the remaining
    // columns. The macro has to be defined before the include, and it is undefined afterwards so
    // that the name is free again.
    std::set<std::string> library = {
#define QX_VARIABLE_TYPE(NAME, ...) #NAME,
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE
    };
    std::set<std::string> table;
    for (const Row& r : kRows) table.insert(r.name);
    // The set drops a name that is entered twice, so the raw number of rows is checked as well.
    // Adding a type means adding its row and raising this number.
    EXPECT_EQ(std::size(kRows), 193u);
    // Comparing whole sets finds differences both ways: a library type without a row here and a
    // row the library does not list.
    EXPECT_EQ(table, library);
}

// What one query call delivered, sorted by kind for easy lookup. A fresh one is needed per type,
// because keys accumulate and an entry left from an earlier call would pass for a current one.
struct Reported {
    std::map<std::string, double> number;
    std::map<std::string, std::string> text;
    // The keys for which the query said that the type answers itself.
    std::set<std::string> own;
    // A vector and not a set, so that the order of the callbacks and any repeated key remain
    // visible.
    std::vector<std::string> keys;
};

// The callback given to QxCatalogueVariable, so its parameters must match the declaration at the
// top of the file. It copies keys and texts into strings and therefore does not depend on how long
// the query keeps its pointers alive.
void Collect(void* context, const char* key, int32_t kind, double number, const char* text, int32_t own) {
    // The context is cast without any check, so the caller must pass the address of a Reported.
    auto& r = *static_cast<Reported*>(context);
    // Recorded before the kind is looked at, so a key that carries neither a number nor a text is
    // still seen as reported.
    r.keys.push_back(key);
    if (kind == 1 || kind == 2) r.number[key] = number;
    // Building a std::string from a null pointer is undefined, hence the visible substitute text.
    if (kind == 3) r.text[key] = text ? text : "(null)";
    if (own) r.own.insert(key);
}

// Holds the exported query to the same records as the C++ accessors, and its ownership flags to
// the O marks of the table. It also runs a query for each type between two readings of the live
// allocation count.
TEST(VariableQuery, ReportsTheLibrarysAnswersAndWhichAreOwn) {
    // Has to come before the allocation count is read. If this test is the first to run, the
    // probes happen here, and what they leave allocated must not be counted against the query.
    const auto& all = AllAnswers();
    const auto live = zkt::alloc_stats().live;
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        Reported rep;
        // ASSERT ends the test at the first failing query, since the comparisons below would only
        // repeat the failure on an empty report.
        ASSERT_EQ(QxCatalogueVariable(r.name, Collect, &rep), 0);
        const Answers& a = all.at(r.name);
        // Each type reports the same eleven keys in this order, even where it lacks an accessor:
        // the integer parameter still gets "scale", "quantity" and "unit".
        EXPECT_EQ(rep.keys, (std::vector<std::string>{"type", "base", "value", "lower", "upper", "scale", "quantity",
                                                      "unit", "row", "col", "description"}));
        EXPECT_EQ(rep.text["type"], r.name);
        EXPECT_EQ(rep.text["base"], r.base);
        // The query gives numbers as double for integers too, so the recorded value goes through
        // RealOf before the comparison.
        EXPECT_EQ(rep.number["value"], RealOf(a.value));
        EXPECT_EQ(rep.number["lower"], RealOf(a.lower));
        EXPECT_EQ(rep.number["upper"], RealOf(a.upper));
        EXPECT_EQ(rep.number["row"], a.row);
        EXPECT_EQ(rep.number["col"], a.col);
        // Null for the integer parameter type, which has no quantity accessor and so no text to
        // compare with.
        if (a.quantity) {
            EXPECT_EQ(rep.text["quantity"], a.quantity->Text());
        }
        // Rebuilt from the table for each type. For QX_MOLE_PERCENT it holds "quantity", "row" and
        // "col".
        std::set<std::string> own;
        // Covers the nine keys that have a cell. "type" and "base" are not among them, so the
        // query must not flag those two as own. Row and col get their ownership checked here,
        // which their plain numbers could not show.
        for (auto [key, how] :
             {std::pair{"value", r.value.how}, std::pair{"lower", r.lower.how}, std::pair{"upper", r.upper.how},
              std::pair{"scale", r.scale.how}, std::pair{"quantity", r.quantity.how}, std::pair{"unit", r.unit.how},
              std::pair{"row", r.row.how}, std::pair{"col", r.col.how}, std::pair{"description", r.description.how}})
            if (how == O) own.insert(key);
        EXPECT_EQ(rep.own, own);
    }
    // Read after the loop, when the Reported and the set of each pass have been destroyed. The
    // count must be back where it was before the first query.
    EXPECT_EQ(zkt::alloc_stats().live, live) << "every object the query made is freed";
}

// Pins down the two failure results and the rule that a failed query makes no callback at all, so
// a caller never has to discard half a report.
TEST(VariableQuery, UnknownNamesAndExhaustedMemoryReportNothing) {
    // The lookup must match the full name: "TEMPERATURE" lacks the prefix and "qx_temperature"
    // differs only in case. QX_REALVARIABLE is an existing class but a host without a table row,
    // so the query has to treat it as unknown too.
    for (const char* name : {"QX_NOSUCHTYPE", "TEMPERATURE", "qx_temperature", "QX_REALVARIABLE", "QX_YESNO", ""}) {
        Reported rep;
        EXPECT_EQ(QxCatalogueVariable(name, Collect, &rep), 1) << name;
        EXPECT_TRUE(rep.keys.empty());
    }
    Reported rep;
    // A null name gives the same result as an unknown one. The report stays in use for the call
    // below, so the last check covers both calls.
    EXPECT_EQ(QxCatalogueVariable(nullptr, Collect, &rep), 1);
    // The switch is on only around the one call. The result is kept in a variable and checked
    // after switching back, so that neither the assertions nor later tests run with allocation
    // failing.
    zkt::alloc_exhaust(true);
    const int32_t rc = QxCatalogueVariable("QX_TEMPERATURE", Collect, &rep);
    zkt::alloc_exhaust(false);
    // The name is valid, so this result can only come from the failed allocation, and it must
    // differ from the 1 that stands for an unknown name.
    EXPECT_EQ(rc, 2);
    // Even "type" and "base" must not have been delivered, so the query may not start reporting
    // before the allocations it needs have succeeded.
    EXPECT_TRUE(rep.keys.empty());
}

}  // namespace
