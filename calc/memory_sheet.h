// A FeeSheet held in memory: the calculation without a window, for tests, tools and benchmarks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "calc/fees.h"

namespace feecalc {

// Boxes not yet written read as "" and options not set read as unchecked.
class MemorySheet : public FeeSheet {
public:
    std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    bool isChecked(std::string_view option) const override;

    void setChecked(std::string_view option, bool checked);

private:
    std::map<std::string, std::string, std::less<>> texts_;
    std::set<std::string, std::less<>> checked_;
};

}  // namespace feecalc
