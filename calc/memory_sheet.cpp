/*
 * Keeps box texts in an ordered map and checked options in a set; both compare transparently, so
 * lookups by string_view build no temporary string.
 */
#include "calc/memory_sheet.h"

namespace feecalc {

std::string MemorySheet::readText(std::string_view box) const {
    auto found = texts_.find(box);
    return found == texts_.end() ? std::string() : found->second;
}

void MemorySheet::writeText(std::string_view box, std::string_view text) {
    // A first write inserts a copy of the text; later writes replace it in place.
    auto found = texts_.find(box);
    if (found == texts_.end())
        texts_.emplace(std::string(box), std::string(text));
    else
        found->second.assign(text);
}

bool MemorySheet::isChecked(std::string_view option) const {
    return checked_.find(option) != checked_.end();
}

void MemorySheet::setChecked(std::string_view option, bool checked) {
    // Unchecking an option that was never set does nothing.
    if (!checked) {
        auto found = checked_.find(option);
        if (found != checked_.end())
            checked_.erase(found);
    } else {
        checked_.emplace(option);
    }
}

}  // namespace feecalc
