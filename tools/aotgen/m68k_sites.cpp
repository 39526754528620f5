#include "tools/aotgen/m68k_sites.hpp"

namespace velmora::aotgen {
namespace {

constexpr const char* kCallOther = "CALLOTHER";
constexpr const char* kInvalidOutputSpace = "INVALID_OUTPUT_SPACE";
constexpr const char* kLzCount = "LZCOUNT";
constexpr const char* kUnimplemented = "UNIMPLEMENTED";

struct Row {
    M68kSite site;
    const char* kind;
};

constexpr Row kKinds[] = {
    {M68kSite::UndefinedWord, kCallOther},
    {M68kSite::BitField, kLzCount},
    {M68kSite::Index68020, kInvalidOutputSpace},
    {M68kSite::BitNumber68020, kUnimplemented},
    {M68kSite::NegxByteAbsShort, kUnimplemented},
    {M68kSite::BaseRegisterInList, kUnimplemented},
    {M68kSite::ExceptionReturn, kUnimplemented},
    {M68kSite::Trap, kCallOther},
    {M68kSite::Decimal, kCallOther},
    {M68kSite::ProcessorState, kCallOther},
};

} // namespace

const char* m68kSiteKind(M68kSite site) {
    for (const Row& row : kKinds) {
        if (row.site == site) {
            return row.kind;
        }
    }
    return kUnimplemented;
}

} // namespace velmora::aotgen
