// The table an independent reader made of the shared drawings (../shared/dwg/EXPECTED.tsv): per
// drawing a row of tab-separated cells (file, version, load result, then the counts); comment
// lines and the heading row are skipped.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lum::dwg::testing {

inline std::vector<std::vector<std::string>> readExpectedTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace lum::dwg::testing
