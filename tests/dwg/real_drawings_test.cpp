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

}  // namespace
}  // namespace lum::dwg
