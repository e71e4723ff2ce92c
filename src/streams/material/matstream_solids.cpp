// The material stream's tie to its stream sensor and its solid substreams: the non-conventional
// (NC, by mass) and conventional-inert (CI, by moles) substreams pass from inlet to outlet, and a
// stream whose inlet is open has their enthalpy and density from property procedures.
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "procedures/classes.h"
#include "streams/material/matstream_terms.h"

using qx::I;
using qx::R;
using qx::V;
using qx::stream::Common;
using qx::stream::ForEach;
using qx::stream::Held;
using qx::stream::Is;
using qx::stream::Key;
using qx::stream::kSensor;
using qx::stream::kSolids;

namespace {

using Stream = QX_MATERIALSTREAM;
using Names = QX_Global<QX_STRINGSET> Stream::*;
using PortArray = QX_Matrix& (*)(QX_XSPORT&);

#define QX_PORT_ARRAY(M) [](QX_XSPORT& port) -> QX_Matrix& { return port.M; }

// A component-attribute array of a substream with the stream's global sets of its components and
// attributes.
struct Attributes {
    PortArray array;
    Names components;
    Names attributes;
};

// The NC analyses in the order of the procedures' arguments.
constexpr Attributes kAnalysisArguments[] = {
    {QX_PORT_ARRAY(PROXANAL), &Stream::PROXANALCOMPS, &Stream::PROXANALATTS},
    {QX_PORT_ARRAY(ULTANAL), &Stream::ULTANALCOMPS, &Stream::ULTANALATTS},
    {QX_PORT_ARRAY(SULFANAL), &Stream::SULFANALCOMPS, &Stream::SULFANALATTS},
    {QX_PORT_ARRAY(GENANAL), &Stream::GENANALCOMPS, &Stream::GENANALATTS},
};

// One copy statement: the outlet's member equal to the inlet's at the same indices, over the
// substream's indices and, by shape, its components, its size intervals or an attribute array's
// components and attributes (components outer).
enum class Shape { kScalar, kComponents, kIntervals, kAttributes };
struct Copy {
    const char* label;
    bool connectedOnly;  // the inlet's enthalpy and volume, which an open inlet's procedures give
    PortArray array;
    Shape shape;
    Names components = nullptr;
    Names attributes = nullptr;
};

constexpr Copy kNcCopies[] = {
    {"QX_Eqn345", true, QX_PORT_ARRAY(HM_NC), Shape::kScalar},
    {"QX_Eqn346", true, QX_PORT_ARRAY(VM_NC), Shape::kScalar},
    {"QX_Eqn347", false, QX_PORT_ARRAY(FM_NC), Shape::kScalar},
    {"QX_Eqn348", false, QX_PORT_ARRAY(T_NC), Shape::kScalar},
    {"QX_Eqn349", false, QX_PORT_ARRAY(ZM_NC), Shape::kComponents},
    {"QX_Eqn350", false, QX_PORT_ARRAY(PSD_NC), Shape::kIntervals},
    {"QX_Eqn351", false, QX_PORT_ARRAY(PROXANAL), Shape::kAttributes, &Stream::PROXANALCOMPS, &Stream::PROXANALATTS},
    {"QX_Eqn352", false, QX_PORT_ARRAY(ULTANAL), Shape::kAttributes, &Stream::ULTANALCOMPS, &Stream::ULTANALATTS},
    {"QX_Eqn353", false, QX_PORT_ARRAY(GENANAL), Shape::kAttributes, &Stream::GENANALCOMPS, &Stream::GENANALATTS},
    {"QX_Eqn354", false, QX_PORT_ARRAY(SULFANAL), Shape::kAttributes, &Stream::SULFANALCOMPS, &Stream::SULFANALATTS},
};

constexpr Copy kCiCopies[] = {
    {"QX_Eqn358", true, QX_PORT_ARRAY(H_CI), Shape::kScalar},
    {"QX_Eqn359", true, QX_PORT_ARRAY(V_CI), Shape::kScalar},
    {"QX_Eqn360", false, QX_PORT_ARRAY(F_CI), Shape::kScalar},
    {"QX_Eqn361", false, QX_PORT_ARRAY(T_CI), Shape::kScalar},
    {"QX_Eqn362", false, QX_PORT_ARRAY(Z_CI), Shape::kComponents},
    {"QX_Eqn363", false, QX_PORT_ARRAY(PSD_CI), Shape::kIntervals},
    {"QX_Eqn364", false, QX_PORT_ARRAY(CAUSR1), Shape::kAttributes, &Stream::CAUSR1COMPS, &Stream::CAUSRATTS},
    {"QX_Eqn365", false, QX_PORT_ARRAY(CAUSR2), Shape::kAttributes, &Stream::CAUSR2COMPS, &Stream::CAUSRATTS},
    {"QX_Eqn366", false, QX_PORT_ARRAY(CAUSR3), Shape::kAttributes, &Stream::CAUSR3COMPS, &Stream::CAUSRATTS},
    {"QX_Eqn367", false, QX_PORT_ARRAY(CAUSR4), Shape::kAttributes, &Stream::CAUSR4COMPS, &Stream::CAUSRATTS},
    {"QX_Eqn368", false, QX_PORT_ARRAY(CAUSR5), Shape::kAttributes, &Stream::CAUSR5COMPS, &Stream::CAUSRATTS},
    {"QX_Eqn369", false, QX_PORT_ARRAY(CAUSRA), Shape::kAttributes, &Stream::CAUSRACOMPS, &Stream::CAUSRATTS},
    {"QX_Eqn370", false, QX_PORT_ARRAY(CAUSRB), Shape::kAttributes, &Stream::CAUSRBCOMPS, &Stream::CAUSRATTS},
    {"QX_Eqn371", false, QX_PORT_ARRAY(CAUSRC), Shape::kAttributes, &Stream::CAUSRCCOMPS, &Stream::CAUSRATTS},
    {"QX_Eqn372", false, QX_PORT_ARRAY(CAUSRD), Shape::kAttributes, &Stream::CAUSRDCOMPS, &Stream::CAUSRATTS},
    {"QX_Eqn373", false, QX_PORT_ARRAY(CAUSRE), Shape::kAttributes, &Stream::CAUSRECOMPS, &Stream::CAUSRATTS},
};

#undef QX_PORT_ARRAY

// A substream's members on the ports and its interval count on the stream.
struct Substream {
    QX_INTEGERSET QX_XSPORT::*indices;
    QX_COMPONENTLISTNAME QX_XSPORT::*components;
    QX_INTEGERPARAMETER QX_XSPORT::*distributed;  // 1 with a size distribution, else 0
    QX_Global<QX_INTEGERPARAMETER> Stream::*intervals;
};
constexpr Substream kNc = {&QX_XSPORT::NCSOLID, &QX_XSPORT::NCSOLIDS, &QX_XSPORT::PSDNC, &Stream::NINTERVALSNC};
constexpr Substream kCi = {&QX_XSPORT::CISOLID, &QX_XSPORT::CISOLIDS, &QX_XSPORT::PSDCI, &Stream::NINTERVALSCI};

// A procedure's input arguments in order, each a scalar or an array with its dimension sizes and
// elements (the first index fastest); a null element is one that its array does not hold.
class Inputs {
public:
    void Scalar(QX_VarParam* x) { m_arguments.push_back({{}, {x}, false}); }
    void Array(std::initializer_list<int32_t> sizes) { m_arguments.push_back({sizes, {}, true}); }
    void Element(QX_VarParam* x) { m_arguments.back().elements.push_back(x); }

    bool Complete() const {
        for (const Argument& a : m_arguments)
            for (QX_VarParam* x : a.elements)
                if (x == nullptr) return false;
        return true;
    }
    template <class W>
    void Declare(W& w) const {
        for (const Argument& a : m_arguments) {
            if (!a.array) {
                w.Argument(*a.elements.front());
                continue;
            }
            w.Argument();
            for (int32_t size : a.sizes) w.SetDimensionSize(size);
            for (QX_VarParam* x : a.elements) w.Element(*x);
        }
    }

private:
    struct Argument {
        std::vector<int32_t> sizes;
        std::vector<QX_VarParam*> elements;
        bool array;
    };
    std::vector<Argument> m_arguments;
};

// The copy statements of a substream, each row sent only where both ports hold its elements.
template <class Pass, size_t N>
void Copies(Stream& s, Pass& eq, const Copy (&rows)[N], const Substream& sub, bool connected) {
    QX_XSPORT& in = s.IN_F;
    QX_XSPORT& out = s.OUT_P;
    for (const Copy& row : rows) {
        if (row.connectedOnly && !connected) continue;
        auto send = [&](const std::vector<zkt::Index>& key) {
            QX_VarParam* x = Held(row.array(out), key);
            QX_VarParam* y = Held(row.array(in), key);
            if (x != nullptr && y != nullptr) eq.Equation(kSolids, row.label, V(*x), V(*y));
        };
        QX_IntSetValue indices((*(out.*sub.indices)).v());
        indices *= (*(in.*sub.indices)).v();
        QX_IntegerSetIter i(indices);
        while (i.Next()) {
            switch (row.shape) {
                case Shape::kScalar: send({Key(i.v())}); break;
                case Shape::kComponents:
                    ForEach(Common((out.*sub.components).v(), (in.*sub.components).v()), [&](const char* j) {
                        send({Key(i.v()), Key(j)});
                    });
                    break;
                case Shape::kIntervals: {
                    const int32_t count = (*(s.*sub.intervals)).fv();
                    const QX_IntSetValue inlet(qx::RangeTo(qx::Product((*(in.*sub.distributed)).fv(), count)));
                    QX_IntSetValue k(qx::RangeTo(qx::Product((*(out.*sub.distributed)).fv(), count)));
                    k *= inlet;
                    QX_IntegerSetIter interval(k);
                    while (interval.Next()) send({Key(i.v()), Key(interval.v())});
                    break;
                }
                case Shape::kAttributes:
                    ForEach((*(s.*row.components)).v(), [&](const char* j) {
                        ForEach((*(s.*row.attributes)).v(), [&](const char* a) { send({Key(i.v()), Key(j), Key(a)}); });
                    });
                    break;
            }
        }
    }
}

}  // namespace

// The stream takes its vapour fraction from its sensor while the sensor computes phase
// properties for a phase setting with vapour and liquid. The sensor's options are read only once
// it is known to exist.
template <class Pass>
void QX_MATERIALSTREAM::SensorTie(Pass& eq) {
    if (!Is("Yes", *SENSORACTIVE) || !qx::stream::Connected(IN_F)) return;
    // The array follows the assignments; an option changed since leaves it without its element.
    if (SSENSOR.FindElement({Key(1)}) == nullptr) return;
    QX_STRMSENSOR& sensor = (*SSENSOR)(1);
    if (!qx::stream::IsOneOf(*sensor.VALIDPHASES, qx::stream::kVapourLiquid) || !Is("Yes", *sensor.CALCPHASEPROPS))
        return;
    eq.Equation(kSensor, "QX_Eqn341", V(*VF), V(*sensor.VF));
}

template <class Pass>
void QX_MATERIALSTREAM::SolidSubstreams(Pass& eq) {
    if (!Is("Yes", *SOLIDSPRESENT)) return;
    const bool connected = qx::stream::Connected(IN_F);
    const QX_SetValue none(SU_SET);

    // The NC procedures' inputs: temperature, pressure, the outlet's mass fractions, then the four
    // analyses, each with its components varying fastest.
    auto ncInputs = [&] {
        const SUValue& components = (*OUT_P.NCSOLIDS).v();
        Inputs in;
        in.Scalar(Held(IN_F.T_NC, {Key(1)}));
        in.Scalar(&*P);
        in.Array({qx::ValueSetSize(components)});
        ForEach(components, [&](const char* j) { in.Element(Held(OUT_P.ZM_NC, {Key(1), Key(j)})); });
        for (const Attributes& analysis : kAnalysisArguments) {
            const SUValue& names = (*(this->*analysis.components)).v();
            const SUValue& attributes = (*(this->*analysis.attributes)).v();
            in.Array({qx::ValueSetSize(names), qx::ValueSetSize(attributes)});
            ForEach(attributes, [&](const char* a) {
                ForEach(names, [&](const char* j) {
                    in.Element(Held(analysis.array(OUT_P), {Key(1), Key(j), Key(a)}));
                });
            });
        }
        return in;
    };
    // The CI procedures' inputs: temperature, pressure and the outlet's mole fractions.
    auto ciInputs = [&] {
        const SUValue& components = (*OUT_P.CISOLIDS).v();
        Inputs in;
        in.Scalar(Held(IN_F.T_CI, {Key(1)}));
        in.Scalar(&*P);
        in.Array({qx::ValueSetSize(components)});
        ForEach(components, [&](const char* j) { in.Element(Held(OUT_P.Z_CI, {Key(1), Key(j)})); });
        return in;
    };
    // A call cannot be made without every argument: a statement that lacks one is not sent.
    auto procedure = [&](auto tag, const Inputs& in, QX_COMPONENTLISTNAME& list, int32_t callId, const char* label,
                         QX_VarParam* output) {
        if (output == nullptr || !in.Complete()) return;
        qx::Call<typename decltype(tag)::type>(eq, kSolids, callId, label, 0, list, [&](auto& w) {
            in.Declare(w);
            w.Argument(*output);
        });
    };

    if ((*NCSOLID).v() != none) {
        if (!connected) {
            procedure(std::type_identity<QXProc_PENTH_MASS_NCSOLID>{}, ncInputs(), *NCSOLIDS, 116841544, "QX_Eqn342",
                      Held(OUT_P.HM_NC, {Key(1)}));
            procedure(std::type_identity<QXProc_PDENS_MASS_NCSOLID>{}, ncInputs(), *NCSOLIDS, 116841672, "QX_Eqn343",
                      &*RHOM_NC);
            QX_IntegerSetIter i((*OUT_P.NCSOLID).v());
            while (i.Next()) eq.Equation(kSolids, "QX_Eqn344", V((*OUT_P.VM_NC)(i.v())), R(0.001) / V(*RHOM_NC));
        }
        Copies(*this, eq, kNcCopies, kNc, connected);
    }
    if ((*CISOLID).v() != none) {
        if (!connected) {
            procedure(std::type_identity<QXProc_PENTH_MOL_CISOL>{}, ciInputs(), *CISOLIDS, 116843912, "QX_Eqn355",
                      Held(OUT_P.H_CI, {Key(1)}));
            procedure(std::type_identity<QXProc_PDENS_MOL_CISOL>{}, ciInputs(), *CISOLIDS, 116844040, "QX_Eqn356",
                      &*RHO_CI);
            QX_IntegerSetIter i((*OUT_P.CISOLID).v());
            while (i.Next()) eq.Equation(kSolids, "QX_Eqn357", V((*OUT_P.V_CI)(i.v())), I(1) / V(*RHO_CI));
        }
        Copies(*this, eq, kCiCopies, kCi, connected);
    }
}

template void QX_MATERIALSTREAM::SensorTie(qx::StructurePass&);
template void QX_MATERIALSTREAM::SensorTie(qx::EmitPass&);
template void QX_MATERIALSTREAM::SolidSubstreams(qx::StructurePass&);
template void QX_MATERIALSTREAM::SolidSubstreams(qx::EmitPass&);
