// Every drawing in the shared folder: the loader's result, and the header, table and entity counts
// of the scan, against what an independent reader found (EXPECTED.tsv).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_list/list_format.h"
#include "dwg/drawing_summary.h"
#include "dwg/expected_table.h"
#include "dwg/loader.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace lum::dwg {
namespace {

const std::string DWG_DIR = std::string(LUM_SHARED_DIR) + "/dwg/";

std::vector<std::vector<std::string>> readExpected() { return testing::readExpectedTable(DWG_DIR + "EXPECTED.tsv"); }

TEST(RealDrawings, LoadAndCountAsTheIndependentReaderDid) {
    const auto rows = readExpected();
    ASSERT_GT(rows.size(), 100u);
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    NoLoadProgress progress;
    LoaderContext loader(dos, progress);
    LoadedDrawing drawing;
    int checked = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 9u) << row[0];
        const std::string& file = row[0];
        SCOPED_TRACE(file);
        const DrawingSummary sum = scanDrawingFile(dos, DWG_DIR + file);
        EXPECT_EQ(std::to_string(sum.version), row[1]);
        EXPECT_EQ(std::to_string(int(sum.result)), row[2]);

        const LoadResult result = loadDrawing(loader, drawing, DWG_DIR + file, {});
        EXPECT_EQ(std::to_string(int(result)), row[2]);
        if (result == LOAD_OK) {
            EXPECT_TRUE(drawing.listFile.isOpen());
            EXPECT_EQ(drawing.listFile.tell(), int64_t(MAIN_LIST_OFFSET));
        }
        if (row[3] == "-") continue;
        EXPECT_EQ(std::to_string(sum.layers.size()), row[3]);
        EXPECT_EQ(std::to_string(sum.blocks.size()), row[4]);
        EXPECT_EQ(std::to_string(sum.styles.size()), row[5]);
        EXPECT_EQ(std::to_string(sum.deleted), row[6]);
        EXPECT_EQ(formatTypeCounts(sum.entities), row[7] == "-" ? "" : row[7]);
        EXPECT_EQ(formatTypeCounts(sum.blockEntities), row[8] == "-" ? "" : row[8]);
        EXPECT_FALSE(sum.damaged);
        ++checked;
    }
    EXPECT_GT(checked, 50);
    closeDrawing(loader, drawing);
}

// The space a drawing opens in: paper space when its header says paper space was current and
// paper space has something to draw; a zero TILEMODE byte over an empty paper space (big30k's
// generator leaves the header variables zero) opens on the model as any other drawing does.
TEST(RealDrawings, PaperSpaceOpensOnlyWhereItWasCurrentAndDrawsSomething) {
    struct Case {
        std::string path;
        bool paper;
    };
    const std::vector<Case> cases = {
        {DWG_DIR + "mjs-AC1009-header-tree_depth-TD1.DWG", true},      // TILEMODE 0, paper-space entities
        {std::string(LUM_SHARED_DIR) + "/dwg-big/big30k.dwg", false},  // TILEMODE byte 0, paper space empty
        {DWG_DIR + "mjs-AC1009-entity-line-LINE1.DWG", false},         // TILEMODE 1
    };
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    NoLoadProgress progress;
    LoaderContext loader(dos, progress);
    LoadedDrawing drawing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(loadDrawing(loader, drawing, c.path, {}), LOAD_OK);
        EXPECT_EQ(drawing.paperSpaceCurrent, c.paper);
    }
    closeDrawing(loader, drawing);
}

}  // namespace
}  // namespace lum::dwg
