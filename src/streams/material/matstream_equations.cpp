// The material stream's equation section: the chain of enclosing tests that decides which blocks
// of statements exist, run alike by the structure pass and the emit pass; and the blocks that
// couple the outlet to the inlet, take the stream's state from its inlet, give its molar weights
// and derive the specified feed of a stream on true components.
#include <span>

#include "frame/arguments.h"
#include "frame/helpers.h"
#include "procedures/classes.h"
#include "streams/material/matstream.h"
#include "streams/material/matstream_terms.h"

using qx::R;
using qx::V;

namespace {

using Stream = QX_MATERIALSTREAM;
using Port = QX_XSPORT;
using qx::stream::Common;
using qx::stream::Connected;
using qx::stream::Equate;
using qx::stream::ForEach;
using qx::stream::Is;
using qx::stream::Member;
using qx::stream::Pairwise;

// Whether material may run from the outlet back to the inlet: the flowsheet supports reverse flow
// and the stream is pressure driven.
bool ReverseFlow(Stream& s) { return (*s.GLOBALRFLOW).fv() && (*s.PDRIVEN).fv(); }

// A member that both ports have: its variable at a port for component c (c null for a scalar).
struct PortMember {
    QX_VarParam* (*at)(Port& port, const char* c);
    bool perComponent;
};
template <auto M>
constexpr PortMember kPort{&Member<Port, M>, qx::stream::kPerComponent<M>};

// One statement of group G+144 on a member of both ports.
struct PortRow {
    const char* label;
    PortMember member;
};

// The outlet's member equals the inlet's; a composition over the names both ports list, in the
// outlet's order.
template <class Pass>
void PassThrough(Pass& eq, Stream& s, std::span<const PortRow> rows) {
    for (const PortRow& row : rows) {
        auto tie = [&](const char* c) {
            Equate(eq, 144, row.label, row.member.at(s.OUT_P, c), row.member.at(s.IN_F, c));
        };
        if (row.member.perComponent)
            ForEach(Common(s.OUT_P.Components().v(), s.IN_F.Components().v()), tie);
        else
            tie(nullptr);
    }
}

// Without a mixed substream the outlet repeats the inlet (the pressure statement and the slip
// come between and after these rows).
constexpr PortRow kUnmixed[] = {
    {"QX_Eqn144", kPort<&Port::AV>}, {"QX_Eqn145", kPort<&Port::F>}, {"QX_Eqn146", kPort<&Port::T>},
    {"QX_Eqn147", kPort<&Port::P>},  {"QX_Eqn149", kPort<&Port::Z>}, {"QX_Eqn150", kPort<&Port::H>},
    {"QX_Eqn151", kPort<&Port::V>},
};
constexpr PortRow kPassThrough[] = {
    {"QX_Eqn153", kPort<&Port::AV>}, {"QX_Eqn154", kPort<&Port::F>}, {"QX_Eqn155", kPort<&Port::T>},
    {"QX_Eqn156", kPort<&Port::P>},  {"QX_Eqn157", kPort<&Port::Z>}, {"QX_Eqn158", kPort<&Port::H>},
    {"QX_Eqn159", kPort<&Port::V>},
};
// Under reverse flow the ports also share the state of the material that runs backwards.
constexpr PortRow kReverseCoupling[] = {
    {"QX_Eqn177", kPort<&Port::F>},    {"QX_Eqn178", kPort<&Port::P>},     {"QX_Eqn179", kPort<&Port::T>},
    {"QX_Eqn180", kPort<&Port::Z>},    {"QX_Eqn181", kPort<&Port::H>},     {"QX_Eqn182", kPort<&Port::V>},
    {"QX_Eqn183", kPort<&Port::AV>},   {"QX_Eqn184", kPort<&Port::TREV>},  {"QX_Eqn185", kPort<&Port::HREV>},
    {"QX_Eqn186", kPort<&Port::ZREV>}, {"QX_Eqn187", kPort<&Port::AVREV>},
};

// A torn connection: copy procedures hand each inlet value to the outlet, so that the solver may
// treat the outlet as a guess of its own.
struct TearRow {
    const char* label;
    PortMember member;
    int32_t callId;
};
constexpr TearRow kTear[] = {
    {"QX_Eqn160", kPort<&Port::AV>, 116813000}, {"QX_Eqn161", kPort<&Port::F>, 116813128},
    {"QX_Eqn162", kPort<&Port::T>, 116813256},  {"QX_Eqn163", kPort<&Port::Z>, 116813384},
    {"QX_Eqn164", kPort<&Port::H>, 116813512},  {"QX_Eqn165", kPort<&Port::V>, 116813640},
};
constexpr TearRow kTearPressureForward = {"QX_Eqn166", kPort<&Port::P>, 116813832};
constexpr TearRow kTearPressureReverse = {"QX_Eqn167", kPort<&Port::P>, 116813960};

// Copies the row's member from one port to the other. A composition is copied over the names that
// both ports list, in the receiving port's order: each fraction lands on its own component even
// when the two lists differ in order or length.
template <class Pass>
void Copy(Pass& eq, const TearRow& row, Port& from, Port& to) {
    if (!row.member.perComponent) {
        QX_VarParam* in = row.member.at(from, nullptr);
        QX_VarParam* out = row.member.at(to, nullptr);
        qx::Call<QXProc_PCOPY1>(eq, 144, row.callId, row.label, 1, [&](auto& w) {
            w.Argument(*in);
            w.Argument(*out);
        });
        return;
    }
    QX_StrSetValue shared(nullptr);
    ForEach(Common(to.Components().v(), from.Components().v()), [&](const char* c) {
        if (row.member.at(from, c) != nullptr && row.member.at(to, c) != nullptr) shared += c;
    });
    auto vector = [&](auto& w, Port& port) {
        w.Argument();
        w.SetDimensionSize(qx::ValueSetSize(shared));
        QX_StringSetIter c(shared);
        while (c.Next()) w.Element(*row.member.at(port, c.v()));
    };
    qx::Call<QXProc_PCOPYZ>(eq, 144, row.callId, row.label, 1, [&](auto& w) {
        vector(w, from);
        vector(w, to);
    });
}

// A cut connection: each "In/Out diff" variable takes the inlet's value minus the outlet's.
struct CutRow {
    const char* label;
    QX_VarParam* (*diff)(Stream& s, const char* c);
    PortMember member;
};
constexpr CutRow kCut[] = {
    {"QX_Eqn168", &Member<Stream, &Stream::AV_DIFF>, kPort<&Port::AV>},
    {"QX_Eqn170", &Member<Stream, &Stream::F_DIFF>, kPort<&Port::F>},
    {"QX_Eqn171", &Member<Stream, &Stream::T_DIFF>, kPort<&Port::T>},
    {"QX_Eqn172", &Member<Stream, &Stream::P_DIFF>, kPort<&Port::P>},
    {"QX_Eqn173", &Member<Stream, &Stream::Z_DIFF>, kPort<&Port::Z>},
    {"QX_Eqn174", &Member<Stream, &Stream::H_DIFF>, kPort<&Port::H>},
    {"QX_Eqn175", &Member<Stream, &Stream::V_DIFF>, kPort<&Port::V>},
    {"QX_Eqn176", &Member<Stream, &Stream::SLIP_DIFF>, kPort<&Port::SLIP>},
};

// The rows of the cut; a composition over the names that the stream and both ports list.
template <class Pass>
void Cut(Pass& eq, Stream& s, std::span<const CutRow> rows) {
    for (const CutRow& row : rows) {
        auto difference = [&](const char* c) {
            QX_VarParam* diff = row.diff(s, c);
            QX_VarParam* out = row.member.at(s.OUT_P, c);
            QX_VarParam* in = row.member.at(s.IN_F, c);
            if (diff != nullptr && out != nullptr && in != nullptr)
                eq.Tree(144, row.label, V(*diff) + (V(*out) - V(*in)));
        };
        if (!row.member.perComponent) {
            difference(nullptr);
            continue;
        }
        ForEach(Common(s.Components().v(), s.OUT_P.Components().v(), s.IN_F.Components().v()), difference);
    }
}

}  // namespace

template <class Pass>
void QX_MATERIALSTREAM::Equations(Pass& eq) {
    SubModelLinks(eq);
    if (Is("No", *MIXEDSUBSTREAM)) {
        UnmixedPassThrough(eq);
    } else {
        PortCoupling(eq);
        InletStateAndWeights(eq);
        // The feed block: the stream's own feed, the inlet open or the connection cut.
        if (!Connected(IN_F) || Is("Cut", *PASSTHROUGH)) {
            TrueComponentFeed(eq);
            FeedBlock(eq);
        }
        if (Connected(IN_F)) ConnectedInletBlock(eq);
    }
    SensorTie(eq);
    SolidSubstreams(eq);
}

template void QX_MATERIALSTREAM::Equations(qx::StructurePass&);
template void QX_MATERIALSTREAM::Equations(qx::EmitPass&);

template <class Pass>
void QX_MATERIALSTREAM::UnmixedPassThrough(Pass& eq) {
    const std::span<const PortRow> rows(kUnmixed);
    PassThrough(eq, *this, rows.first(4));
    eq.Equation(144, "QX_Eqn148", V(*OUT_P.P), V(*P));
    PassThrough(eq, *this, rows.subspan(4));
    // The outlet's slip is held at 1.0.
    eq.Tree(144, "QX_Eqn152", R(-1.0) + V(*OUT_P.SLIP));
}

template <class Pass>
void QX_MATERIALSTREAM::PortCoupling(Pass& eq) {
    if (ReverseFlow(*this)) {
        PassThrough(eq, *this, kReverseCoupling);
        return;
    }
    if (Is("Normal", *PASSTHROUGH) && !(*TEARSTREAM).fv()) {
        PassThrough(eq, *this, kPassThrough);
    } else if (Is("Tear_ForwardP", *PASSTHROUGH) || Is("Tear_ReverseP", *PASSTHROUGH) || (*TEARSTREAM).fv()) {
        for (const TearRow& row : kTear) Copy(eq, row, IN_F, OUT_P);
        // The pressure runs forward unless only the reverse-pressure tear is asked for.
        if (Is("Tear_ForwardP", *PASSTHROUGH) || (*TEARSTREAM).fv())
            Copy(eq, kTearPressureForward, IN_F, OUT_P);
        else
            Copy(eq, kTearPressureReverse, OUT_P, IN_F);
    } else {
        const std::span<const CutRow> rows(kCut);
        Cut(eq, *this, rows.first(1));
        // The outlet's flow fraction is held at 1.0.
        eq.Tree(144, "QX_Eqn169", R(-1.0) + V(*OUT_P.AV));
        Cut(eq, *this, rows.subspan(1));
    }
}

template <class Pass>
void QX_MATERIALSTREAM::InletStateAndWeights(Pass& eq) {
    eq.Equation(144, "QX_Eqn188", V(*F), V(*IN_F.F));
    eq.Equation(144, "QX_Eqn189", V(*P), V(*IN_F.P));
    // The temperature of a connected inlet under reverse flow is the outlet's reverse-flow
    // temperature while the flow runs backwards.
    if (!Connected(IN_F)) {
        eq.Equation(144, "QX_Eqn190", V(*T), V(*IN_F.T));
    } else if (ReverseFlow(*this)) {
        eq.If(
            144, 29, V(*F) >= 0, [&] { eq.Equation(144, "QX_Eqn191", V(*T), V(*IN_F.T)); },
            [&] { eq.Equation(144, "QX_Eqn192", V(*T), V(*OUT_P.TREV)); });
    } else {
        eq.Equation(144, "QX_Eqn193", V(*T), V(*IN_F.T));
    }
    // The enthalpy and the mole fractions: the inlet's, or the outlet's reverse-flow ones while
    // the flow runs backwards.
    auto state = [&](const char* enthalpyLabel, QX_VarParam& h, const char* label, Port& port, auto& z) {
        eq.Equation(144, enthalpyLabel, V(*H), V(h));
        Pairwise(eq, 144, label, Common(Components().v(), port.Components().v()), ZN, z);
    };
    if (ReverseFlow(*this)) {
        eq.If(
            144, 31, V(*F) >= 0, [&] { state("QX_Eqn194", *IN_F.H, "QX_Eqn195", IN_F, IN_F.Z); },
            [&] { state("QX_Eqn196", *OUT_P.HREV, "QX_Eqn197", OUT_P, OUT_P.ZREV); });
    } else {
        state("QX_Eqn198", *IN_F.H, "QX_Eqn199", IN_F, IN_F.Z);
    }

    // The component molar weights, the mixture's molar weight and the mass density.
    QX_COMPONENTLISTNAME& list = Components();
    const SUValue& components = list.v();
    qx::Call<QXProc_PMOLWEIGHTS>(eq, 144, 116816456, "QX_Eqn200", 1, list,
                                 [&](auto& w) { qx::props::ArrayArgument(w, *MWC, components); });
    qx::Call<QXProc_PMOLWEIGHT>(eq, 144, 116816584, "QX_Eqn201", 0, list, [&](auto& w) {
        qx::props::ArrayArgument(w, *ZN, components);
        w.Argument(*MW);
    });
    eq.Equation(144, "QX_Eqn202", V(*RHOM), V(*RHO) * V(*MW));
}

// On true components the specified feed is the true feed less what the chemistry generates.
template <class Pass>
void QX_MATERIALSTREAM::TrueComponentFeed(Pass& eq) {
    if (!Is("YES", *TRUECOMPS)) return;
    QX_COMPONENTLISTNAME& list = Components();
    const SUValue& components = list.v();
    eq.Equation(144, "QX_Eqn203", V(*FR),
                V(*F_T) * (R(1.0) - qx::Sum(components, [&](QX_StringSetIter& c) { return V((*GEN)(c.v())); })));
    ForEach(Common(components, IN_F.Components().v(), components), [&](const char* c) {
        QX_VarParam* zr = Member<Stream, &Stream::ZR_N>(*this, c);
        QX_VarParam* z = Member<Port, &Port::Z>(IN_F, c);
        QX_VarParam* gen = Member<Stream, &Stream::GEN>(*this, c);
        if (zr != nullptr && z != nullptr && gen != nullptr)
            eq.Equation(144, "QX_Eqn204", V(*FR) * V(*zr), V(*F_T) * (V(*z) - V(*gen)));
    });
    qx::Call<QXProc_PMOLWEIGHT>(eq, 144, 116819464, "QX_Eqn205", 0, list, [&](auto& w) {
        qx::props::ArrayArgument(w, *ZR_N, components);
        w.Argument(*MW_A);
    });
}

#define QX_MATSTREAM_INSTANTIATE(F)                         \
    template void QX_MATERIALSTREAM::F(qx::StructurePass&); \
    template void QX_MATERIALSTREAM::F(qx::EmitPass&);
QX_MATSTREAM_INSTANTIATE(UnmixedPassThrough)
QX_MATSTREAM_INSTANTIATE(PortCoupling)
QX_MATSTREAM_INSTANTIATE(InletStateAndWeights)
QX_MATSTREAM_INSTANTIATE(TrueComponentFeed)
