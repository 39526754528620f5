/*
 * Drives the translated pages of two guest CPUs: each turn of a loop selects a page by pc >> 8, a
 * 256-byte block, and calls it with the context and bus. The loops learn of progress only from the
 * context, re-reading pc, stopFlag and budget around each dispatch.
 */
#include "aot/dispatch.hpp"

#include "aot/page_table.hpp"

#include <stdexcept>
#include <string>

namespace velmora::aot {

void run(Context& context, DataBus& bus, std::uint64_t budget) {
    context.budget = budget;
    if (budget == 0) {
        return;
    }
    for (;;) {
        // Tested before dispatch, so entering with pc already at stopPc runs nothing and leaves
        // the budget unspent.
        if (context.pc == context.stopPc || context.stopFlag != 0) {
            return;
        }
        if (!bus.runNativeFunction(context)) {
            const Page page = findPage(pageTable, context.pc >> 8);
            if (page == nullptr) {
                throw std::runtime_error("Untranslated native page: " + std::to_string(context.pc));
            }
            page(context, bus);
        }
        // The test is for exactly 0, so whatever charges this unsigned budget must not wrap past
        // it.
        if (context.budget == 0) {
            return;
        }
    }
}

} // namespace velmora::aot

namespace velmora::aot_sound {

void run(Context& context, aot::DataBus& bus, std::uint64_t budget) {
    context.budget = budget;
    if (budget == 0) {
        return;
    }
    for (;;) {
        if (context.pc == context.stopPc || context.stopFlag != 0) {
            return;
        }
        // A pc below the first page wraps to a huge index, so one comparison rejects both ends:
        // page 3 with firstPage 4 gives 0xFFFFFFFF.
        const std::uint32_t index = (context.pc >> 8) - pageTable.firstPage;
        if (index >= pageTable.pageCount) {
            throw std::runtime_error("Untranslated native sound page: " +
                                     std::to_string(context.pc));
        }
        pageTable.pages[index](context, bus);
        if (context.budget == 0) {
            return;
        }
    }
}

} // namespace velmora::aot_sound
