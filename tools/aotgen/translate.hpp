#pragma once

#include "tools/aotgen/arguments.hpp"
#include "tools/aotgen/guest_image.hpp"
#include "tools/aotgen/output.hpp"
#include "tools/aotgen/page_plan.hpp"

namespace velmora::aotgen {

// The pages of the plan that hold guest code, translated; a plan line whose pages hold none of
// it is refused.
Translation translatePlan(const PagePlan& plan, const GuestMemory& sh2Memory,
                          const GuestMemory& m68kMemory);

// Everything aotgen does for one command line: reads the inputs, translates and writes.
void translate(const Arguments& arguments);

} // namespace velmora::aotgen
