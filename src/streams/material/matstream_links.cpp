// The links of the material stream's property sub-models: each element's variables tied to the
// stream's own or to a port's, one table per array. The forward models evaluate the feed at the
// inlet; the reverse-flow models evaluate the material that enters through the outlet.
#include <cstddef>

#include "frame/helpers.h"
#include "streams/material/matstream.h"
#include "streams/material/matstream_terms.h"

namespace {

using Stream = QX_MATERIALSTREAM;
using Port = QX_XSPORT;
using qx::stream::Member;

// The stream's side of a link: its variable for component c and, for a link per component, the
// set over which that variable's array is sized (null for a scalar link).
struct Partner {
    QX_VarParam* (*var)(Stream& s, const char* c);
    const SUValue& (*set)(Stream& s);
};

const SUValue& OwnList(Stream& s) { return s.Components().v(); }
template <QX_STRINGSET Stream::*Set>
const SUValue& OwnSet(Stream& s) {
    return (s.*Set).v();
}
template <Port Stream::*P>
const SUValue& PortList(Stream& s) {
    return (s.*P).Components().v();
}
template <Port Stream::*P, auto M>
QX_VarParam* OnPort(Stream& s, const char* c) {
    return Member<Port, M>(s.*P, c);
}

// A scalar of the stream.
template <auto M>
constexpr Partner kOwn{&Member<Stream, M>, nullptr};
// The stream's phase compositions over the sets of its phases, and its component generation.
constexpr Partner kX{&Member<Stream, &Stream::X>, &OwnSet<&Stream::LCOMPS>};
constexpr Partner kY{&Member<Stream, &Stream::Y>, &OwnSet<&Stream::VCOMPS>};
constexpr Partner kX1{&Member<Stream, &Stream::X1>, &OwnSet<&Stream::L1COMPS>};
constexpr Partner kX2{&Member<Stream, &Stream::X2>, &OwnSet<&Stream::L2COMPS>};
constexpr Partner kGen{&Member<Stream, &Stream::GEN>, &OwnList};
// A member of the inlet or the outlet, its compositions over the port's own list.
template <auto M>
constexpr Partner kIn{&OnPort<&Stream::IN_F, M>, qx::stream::kPerComponent<M> ? &PortList<&Stream::IN_F> : nullptr};
template <auto M>
constexpr Partner kOut{&OnPort<&Stream::OUT_P, M>, qx::stream::kPerComponent<M> ? &PortList<&Stream::OUT_P> : nullptr};

// One link statement "QX_Eqn<n>", alone in group G+n: the element's member equals the partner.
template <class E>
struct Link {
    int32_t n;
    QX_VarParam* (*element)(E& e, const char* c);
    Partner partner;
};

// The element's side of a link, for the element type that declares the member.
template <auto M>
constexpr auto kEl = &Member<typename qx::stream::MemberTraits<decltype(M)>::Class, M>;

using Sol = QX_PROPS_SOLID;
using Vap = QX_PROPS_VAPOR;
using Liq = QX_PROPS_LIQUID;
using Lwe = QX_PROPS_LWE;
using Ef = QX_PROPS_EFLASH;
using F2 = QX_PROPS_FLASH2;
using F2w = QX_PROPS_FLASH2W;
using F3 = QX_PROPS_FLASH3;

// The single-phase models take the stream's temperature, pressure and density and the inlet's
// composition and enthalpy; the electrolyte liquid model also the stream's generation.
constexpr Link<Sol> kPsol[] = {
    {1, kEl<&Sol::T>, kOwn<&Stream::T>}, {2, kEl<&Sol::P>, kOwn<&Stream::P>},     {3, kEl<&Sol::X>, kIn<&Port::Z>},
    {4, kEl<&Sol::H>, kIn<&Port::H>},    {5, kEl<&Sol::RHO>, kOwn<&Stream::RHO>},
};
constexpr Link<Vap> kPvap[] = {
    {6, kEl<&Vap::T>, kOwn<&Stream::T>}, {7, kEl<&Vap::P>, kOwn<&Stream::P>},      {8, kEl<&Vap::Y>, kIn<&Port::Z>},
    {9, kEl<&Vap::H>, kIn<&Port::H>},    {10, kEl<&Vap::RHO>, kOwn<&Stream::RHO>},
};
constexpr Link<Ef> kPevap[] = {
    {11, kEl<&Ef::T>, kOwn<&Stream::T>}, {12, kEl<&Ef::P>, kOwn<&Stream::P>},      {13, kEl<&Ef::Y>, kIn<&Port::Z>},
    {14, kEl<&Ef::HV>, kIn<&Port::H>},   {15, kEl<&Ef::RHOV>, kOwn<&Stream::RHO>},
};
constexpr Link<Liq> kPliq[] = {
    {16, kEl<&Liq::T>, kOwn<&Stream::T>}, {17, kEl<&Liq::P>, kOwn<&Stream::P>},     {18, kEl<&Liq::X>, kIn<&Port::Z>},
    {19, kEl<&Liq::H>, kIn<&Port::H>},    {20, kEl<&Liq::RHO>, kOwn<&Stream::RHO>},
};
constexpr Link<Ef> kPeliq[] = {
    {21, kEl<&Ef::T>, kOwn<&Stream::T>},
    {22, kEl<&Ef::P>, kOwn<&Stream::P>},
    {23, kEl<&Ef::XS>, kIn<&Port::Z>},
    {24, kEl<&Ef::RHOLS>, kOwn<&Stream::RHO>},
    {25, kEl<&Ef::RHOL>, kOwn<&Stream::RHO_A>},
    {26, kEl<&Ef::HLS>, kIn<&Port::H>},
    {27, kEl<&Ef::GEN>, kGen},
};
// The liquid-free-water model also takes the stream's phase fractions, compositions, densities
// and molar weights.
constexpr Link<Lwe> kPliqw[] = {
    {28, kEl<&Lwe::T>, kOwn<&Stream::T>},
    {29, kEl<&Lwe::P>, kOwn<&Stream::P>},
    {30, kEl<&Lwe::Z>, kIn<&Port::Z>},
    {31, kEl<&Lwe::X1>, kX1},
    {32, kEl<&Lwe::X2>, kX2},
    {33, kEl<&Lwe::LF1>, kOwn<&Stream::LF1>},
    {34, kEl<&Lwe::LF2>, kOwn<&Stream::LF2>},
    {35, kEl<&Lwe::H>, kIn<&Port::H>},
    {36, kEl<&Lwe::RHOL1>, kOwn<&Stream::RHOL1>},
    {37, kEl<&Lwe::RHOL2>, kOwn<&Stream::RHOL2>},
    {38, kEl<&Lwe::MWL1>, kOwn<&Stream::MWL1>},
    {39, kEl<&Lwe::MWL2>, kOwn<&Stream::MWL2>},
};
// The flashes take the stream's temperature and pressure, the inlet's feed, and give the stream
// its phase split: compositions, fractions, densities and molar weights of every phase.
constexpr Link<F2> kPflash2[] = {
    {40, kEl<&F2::T>, kOwn<&Stream::T>},
    {41, kEl<&F2::P>, kOwn<&Stream::P>},
    {42, kEl<&F2::Z>, kIn<&Port::Z>},
    {43, kEl<&F2::X>, kX},
    {44, kEl<&F2::Y>, kY},
    {45, kEl<&F2::VF>, kOwn<&Stream::VF>},
    {46, kEl<&F2::VFR>, kOwn<&Stream::VFR>},
    {47, kEl<&F2::LF>, kOwn<&Stream::LF>},
    {48, kEl<&F2::H>, kIn<&Port::H>},
    {49, kEl<&F2::RHOV>, kOwn<&Stream::RHOV>},
    {50, kEl<&F2::RHOL>, kOwn<&Stream::RHOL>},
    {51, kEl<&F2::MWV>, kOwn<&Stream::MWV>},
    {52, kEl<&F2::MWL>, kOwn<&Stream::MWL>},
};
// The electrolyte flash on true components: its true and liquid-plus-salt variables where the
// plain flash has its plain ones, its liquid density and its generation besides.
constexpr Link<Ef> kPeflash2[] = {
    {53, kEl<&Ef::T>, kOwn<&Stream::T>},
    {54, kEl<&Ef::P>, kOwn<&Stream::P>},
    {55, kEl<&Ef::ZT>, kIn<&Port::Z>},
    {56, kEl<&Ef::XS>, kX},
    {57, kEl<&Ef::Y>, kY},
    {58, kEl<&Ef::VF>, kOwn<&Stream::VF>},
    {59, kEl<&Ef::VFR>, kOwn<&Stream::VFR>},
    {60, kEl<&Ef::LSF>, kOwn<&Stream::LF>},
    {61, kEl<&Ef::HT>, kIn<&Port::H>},
    {62, kEl<&Ef::RHOV>, kOwn<&Stream::RHOV>},
    {63, kEl<&Ef::RHOLS>, kOwn<&Stream::RHOL>},
    {64, kEl<&Ef::RHOL>, kOwn<&Stream::RHO_A>},
    {65, kEl<&Ef::MWV>, kOwn<&Stream::MWV>},
    {66, kEl<&Ef::MWLS>, kOwn<&Stream::MWL>},
    {67, kEl<&Ef::GEN>, kGen},
};
constexpr Link<F2w> kPflash2w[] = {
    {68, kEl<&F2w::T>, kOwn<&Stream::T>},
    {69, kEl<&F2w::P>, kOwn<&Stream::P>},
    {70, kEl<&F2w::Z>, kIn<&Port::Z>},
    {71, kEl<&F2w::X1>, kX1},
    {72, kEl<&F2w::X2>, kX2},
    {73, kEl<&F2w::Y>, kY},
    {74, kEl<&F2w::VF>, kOwn<&Stream::VF>},
    {75, kEl<&F2w::VFR>, kOwn<&Stream::VFR>},
    {76, kEl<&F2w::LF1>, kOwn<&Stream::LF1>},
    {77, kEl<&F2w::LF2>, kOwn<&Stream::LF2>},
    {78, kEl<&F2w::H>, kIn<&Port::H>},
    {79, kEl<&F2w::RHOV>, kOwn<&Stream::RHOV>},
    {80, kEl<&F2w::RHOL1>, kOwn<&Stream::RHOL1>},
    {81, kEl<&F2w::RHOL2>, kOwn<&Stream::RHOL2>},
    {82, kEl<&F2w::MWV>, kOwn<&Stream::MWV>},
    {83, kEl<&F2w::MWL1>, kOwn<&Stream::MWL1>},
    {84, kEl<&F2w::MWL2>, kOwn<&Stream::MWL2>},
};
constexpr Link<F3> kPflash3[] = {
    {85, kEl<&F3::T>, kOwn<&Stream::T>},
    {86, kEl<&F3::P>, kOwn<&Stream::P>},
    {87, kEl<&F3::Z>, kIn<&Port::Z>},
    {88, kEl<&F3::X1>, kX1},
    {89, kEl<&F3::X2>, kX2},
    {90, kEl<&F3::Y>, kY},
    {91, kEl<&F3::VF>, kOwn<&Stream::VF>},
    {92, kEl<&F3::VFR>, kOwn<&Stream::VFR>},
    {93, kEl<&F3::LF1>, kOwn<&Stream::LF1>},
    {94, kEl<&F3::LF2>, kOwn<&Stream::LF2>},
    {95, kEl<&F3::H>, kIn<&Port::H>},
    {96, kEl<&F3::RHOV>, kOwn<&Stream::RHOV>},
    {97, kEl<&F3::RHOL1>, kOwn<&Stream::RHOL1>},
    {98, kEl<&F3::RHOL2>, kOwn<&Stream::RHOL2>},
    {99, kEl<&F3::MWV>, kOwn<&Stream::MWV>},
    {100, kEl<&F3::MWL1>, kOwn<&Stream::MWL1>},
    {101, kEl<&F3::MWL2>, kOwn<&Stream::MWL2>},
};
// The reverse-flow models evaluate the outlet's reverse-flow material at the stream's pressure:
// temperature, composition and enthalpy are the outlet's; the electrolyte liquids share the
// stream's generation.
constexpr Link<Sol> kPsolRev[] = {
    {102, kEl<&Sol::T>, kOut<&Port::TREV>},
    {103, kEl<&Sol::P>, kOwn<&Stream::P>},
    {104, kEl<&Sol::X>, kOut<&Port::ZREV>},
    {105, kEl<&Sol::H>, kOut<&Port::HREV>},
};
constexpr Link<Vap> kPvapRev[] = {
    {106, kEl<&Vap::T>, kOut<&Port::TREV>},
    {107, kEl<&Vap::P>, kOwn<&Stream::P>},
    {108, kEl<&Vap::Y>, kOut<&Port::ZREV>},
    {109, kEl<&Vap::H>, kOut<&Port::HREV>},
};
constexpr Link<Ef> kPevapRev[] = {
    {110, kEl<&Ef::T>, kOut<&Port::TREV>},
    {111, kEl<&Ef::P>, kOwn<&Stream::P>},
    {112, kEl<&Ef::Y>, kOut<&Port::ZREV>},
    {113, kEl<&Ef::HV>, kOut<&Port::HREV>},
};
constexpr Link<Liq> kPliqRev[] = {
    {114, kEl<&Liq::T>, kOut<&Port::TREV>},
    {115, kEl<&Liq::P>, kOwn<&Stream::P>},
    {116, kEl<&Liq::X>, kOut<&Port::ZREV>},
    {117, kEl<&Liq::H>, kOut<&Port::HREV>},
};
constexpr Link<Ef> kPeliqRev[] = {
    {118, kEl<&Ef::T>, kOut<&Port::TREV>},
    {119, kEl<&Ef::P>, kOwn<&Stream::P>},
    {120, kEl<&Ef::XS>, kOut<&Port::ZREV>},
    {121, kEl<&Ef::HLS>, kOut<&Port::HREV>},
    {122, kEl<&Ef::GEN>, kGen},
};
constexpr Link<Lwe> kPliqwRev[] = {
    {123, kEl<&Lwe::T>, kOut<&Port::TREV>},
    {124, kEl<&Lwe::P>, kOwn<&Stream::P>},
    {125, kEl<&Lwe::Z>, kOut<&Port::ZREV>},
    {126, kEl<&Lwe::H>, kOut<&Port::HREV>},
};
constexpr Link<F2> kPflash2Rev[] = {
    {127, kEl<&F2::T>, kOut<&Port::TREV>},
    {128, kEl<&F2::P>, kOwn<&Stream::P>},
    {129, kEl<&F2::Z>, kOut<&Port::ZREV>},
    {130, kEl<&F2::H>, kOut<&Port::HREV>},
};
constexpr Link<Ef> kPeflash2Rev[] = {
    {131, kEl<&Ef::T>, kOut<&Port::TREV>},
    {132, kEl<&Ef::P>, kOwn<&Stream::P>},
    {133, kEl<&Ef::ZT>, kOut<&Port::ZREV>},
    {134, kEl<&Ef::HT>, kOut<&Port::HREV>},
    {135, kEl<&Ef::GEN>, kGen},
};
constexpr Link<F2w> kPflash2wRev[] = {
    {136, kEl<&F2w::T>, kOut<&Port::TREV>},
    {137, kEl<&F2w::P>, kOwn<&Stream::P>},
    {138, kEl<&F2w::Z>, kOut<&Port::ZREV>},
    {139, kEl<&F2w::H>, kOut<&Port::HREV>},
};
constexpr Link<F3> kPflash3Rev[] = {
    {140, kEl<&F3::T>, kOut<&Port::TREV>},
    {141, kEl<&F3::P>, kOwn<&Stream::P>},
    {142, kEl<&F3::Z>, kOut<&Port::ZREV>},
    {143, kEl<&F3::H>, kOut<&Port::HREV>},
};

// The labels "QX_Eqn1" to "QX_Eqn143", built when the library is compiled.
constexpr int32_t kLinkCount = 143;
struct LinkLabels {
    char text[kLinkCount + 1][12] = {};
    constexpr LinkLabels() {
        for (int32_t n = 1; n <= kLinkCount; ++n) {
            char* t = text[n];
            int32_t k = 0;
            for (const char* p = "QX_Eqn"; *p != '\0'; ++p) t[k++] = *p;
            for (int32_t unit = n >= 100 ? 100 : n >= 10 ? 10 : 1; unit > 0; unit /= 10)
                t[k++] = static_cast<char>('0' + n / unit % 10);
        }
    }
};
constexpr LinkLabels kLabels;

// The statements of one array's table, each over the array's existence set: {1} while holds()
// (the head test of the array), else empty. The element is addressed only while the array holds
// it (the options may have changed since the host last sized the array), and a per-component
// link runs over the names that both the element's list and its partner's set hold.
template <class Pass, class E, size_t N, class Holds>
void Links(Pass& eq, Stream& s, QX_ARRAY_I<E, E>& array, const Link<E> (&rows)[N], const Holds& holds) {
    for (const Link<E>& row : rows) {
        const char* label = kLabels.text[row.n];
        qx::stream::EachElement(array, holds(), [&](E& e) {
            if (row.partner.set == nullptr) {
                qx::stream::Equate(eq, row.n, label, row.element(e, nullptr), row.partner.var(s, nullptr));
                return;
            }
            qx::stream::ForEach(qx::stream::Common(e.Components().v(), row.partner.set(s)), [&](const char* c) {
                qx::stream::Equate(eq, row.n, label, row.element(e, c), row.partner.var(s, c));
            });
        });
    }
}

}  // namespace

template <class Pass>
void QX_MATERIALSTREAM::SubModelLinks(Pass& eq) {
    auto links = [&](auto& array, const QX_INTEGERSET& indexSet, const auto& rows) {
        Links(eq, *this, array, rows, [&] { return SubModelHolds(indexSet); });
    };
    links(PSOL, QX_PSOL_SET1, kPsol);
    links(PVAP, QX_PVAP_SET1, kPvap);
    links(PEVAP, QX_PEVAP_SET1, kPevap);
    links(PLIQ, QX_PLIQ_SET1, kPliq);
    links(PELIQ, QX_PELIQ_SET1, kPeliq);
    links(PLIQW, QX_PLIQW_SET1, kPliqw);
    links(PFLASH2, QX_PFLASH2_SET1, kPflash2);
    links(PEFLASH2, QX_PEFLASH2_SET1, kPeflash2);
    links(PFLASH2W, QX_PFLASH2W_SET1, kPflash2w);
    links(PFLASH3, QX_PFLASH3_SET1, kPflash3);
    links(PSOL_REV, QX_PSOL_REV_SET1, kPsolRev);
    links(PVAP_REV, QX_PVAP_REV_SET1, kPvapRev);
    links(PEVAP_REV, QX_PEVAP_REV_SET1, kPevapRev);
    links(PLIQ_REV, QX_PLIQ_REV_SET1, kPliqRev);
    links(PELIQ_REV, QX_PELIQ_REV_SET1, kPeliqRev);
    links(PLIQW_REV, QX_PLIQW_REV_SET1, kPliqwRev);
    links(PFLASH2_REV, QX_PFLASH2_REV_SET1, kPflash2Rev);
    links(PEFLASH2_REV, QX_PEFLASH2_REV_SET1, kPeflash2Rev);
    links(PFLASH2W_REV, QX_PFLASH2W_REV_SET1, kPflash2wRev);
    links(PFLASH3_REV, QX_PFLASH3_REV_SET1, kPflash3Rev);
}

template void QX_MATERIALSTREAM::SubModelLinks(qx::StructurePass&);
template void QX_MATERIALSTREAM::SubModelLinks(qx::EmitPass&);
