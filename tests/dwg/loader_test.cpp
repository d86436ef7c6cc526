// loadDrawing on hand-made drawings: header and memory checks, the status-strip sequence, the
// display-list file (placement, exclusivity, removal), tables and the block pass, and inputs
// that must not stop a load or make it read outside its buffers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "display_list/list_directory.h"
#include "dwg/dwg_header.h"
#include "dwg/temp_file.h"
#include "mini_dwg.h"

namespace lum::dwg {
namespace {

using test::Data;
using test::entity;
using test::LoaderRig;
using test::MiniDwg;

// Sets an environment variable for one test, restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

MiniDwg oneLine() {
    MiniDwg d;
    d.entities = {test::line2d(0, 0, 0, 10, 0)};
    return d;
}

TEST(DwgHeaderCheck, ResultCodes) {
    const struct {
        const char* sig;
        int32_t version;
        bool empty;
        LoadResult want;
    } cases[] = {
        {"AC", 1009, false, LOAD_OK},
        {"AC", 1002, false, LOAD_OK},
        {"AC", 1001, false, LOAD_UNSUPPORTED},
        {"AC", 1010, false, LOAD_UNSUPPORTED},
        {"AC", 1001, true, LOAD_UNSUPPORTED},
        {"XY", 1009, false, LOAD_NOT_DWG},
        {"AC", 1009, true, LOAD_NO_GRAPHICS},
        // Another file is not a drawing whatever its version digits and offsets say.
        {"XY", 0, true, LOAD_NOT_DWG},
        {"XY", 1009, true, LOAD_NOT_DWG},
        {"AX", 1010, false, LOAD_NOT_DWG},
        {"ZC", 1009, false, LOAD_NOT_DWG},
    };
    for (const auto& c : cases) {
        DwgHeader h;
        h.signature = {c.sig[0], c.sig[1]};
        h.version = c.version;
        h.entitiesStart = 100;
        h.entitiesEnd = c.empty ? 100 : 200;
        EXPECT_EQ(checkDwgHeader(h), c.want) << c.sig << c.version;
    }
    EXPECT_EQ(nameEndFor(1006), 33u);
    EXPECT_EQ(nameEndFor(1007), 35u);
}

TEST(DwgHeaderCheck, VersionDigitsStopAtTheFirstNonDigit) {
    uint8_t h[DWG_HEADER_BYTES] = {'A', 'C', '1', '0', '0', '9', 0};
    EXPECT_EQ(decodeVersion(h), 1009);
    h[4] = 'x';
    EXPECT_EQ(decodeVersion(h), 10);
    h[2] = 'Z';
    EXPECT_EQ(decodeVersion(h), 0);
}

TEST(LoadDrawing, MemoryCheckNeedsTablesAndBuffers) {
    MiniDwg d = oneLine();
    for (int i = 0; i < 9; ++i) d.styleFonts.push_back("txt");
    for (int i = 0; i < 4; ++i) d.layers.push_back({"L", 7, 0});
    for (int i = 0; i < 20; ++i) d.blocks.push_back({std::string(1, char('A' + i)), BLOCK_NO_DEFINITION, {}});
    LoaderRig rig;
    rig.dos.setFreeMemoryOverride(193757);
    EXPECT_EQ(rig.load(d.build()), LOAD_OK);
    rig.dos.setFreeMemoryOverride(193756);
    EXPECT_EQ(rig.load(d.build()), LOAD_NO_MEMORY);
    EXPECT_EQ(rig.view.listFile, nullptr);
    EXPECT_EQ(rig.view.layerFlags, nullptr);
}

TEST(LoadDrawing, ShortFileIsNotADrawing) {
    LoaderRig rig;
    std::vector<uint8_t> bytes = oneLine().build();
    bytes.resize(40);  // "AC1009" and a part of the header
    EXPECT_EQ(rig.load(bytes), LOAD_NOT_DWG);
    // Not read with the previous file's bytes either.
    ASSERT_EQ(rig.load(oneLine().build()), LOAD_OK);
    EXPECT_EQ(rig.load(bytes), LOAD_NOT_DWG);
    EXPECT_EQ(rig.view.listFile, nullptr);
}

// A file of another kind (here a text longer than the header) was refused as an unsupported
// version: its first bytes are no "AC", so it is not a drawing.
TEST(LoadDrawing, OtherFileIsNotADrawing) {
    LoaderRig rig;
    const std::string text = "#!/bin/sh\n" + std::string(200, 'x') + "\n";
    EXPECT_EQ(rig.load(std::vector<uint8_t>(text.begin(), text.end())), LOAD_NOT_DWG);
    EXPECT_EQ(rig.view.listFile, nullptr);
}

TEST(LoadDrawing, UnreadableDrawingFails) {
    LoaderRig rig;
    EXPECT_EQ(rig.loadPath((rig.dir / "missing.dwg").string()), LOAD_OPEN_FAILED);
    EXPECT_EQ(rig.view.listFile, nullptr);
    EXPECT_EQ(loadErrorMessage(LOAD_OPEN_FAILED), "       ***  Fatal Error opening File  ***");
}

TEST(LoadProgressMessages, OneLinePerResult) {
    EXPECT_EQ(loadErrorMessage(34), "  ***  Not enough memory for File processing ***");
    EXPECT_EQ(loadErrorMessage(76), "    ***  This DWG format is not supported  ***");
    EXPECT_EQ(loadErrorMessage(77), "     ***  This DWG is not AutoCAD file  ***");
    EXPECT_EQ(loadErrorMessage(88), "  ***  This is a File without Graphic Data ***");
    EXPECT_EQ(loadErrorMessage(99), "       ***  Fatal Error opening File  ***");
    EXPECT_EQ(loadErrorMessage(5), "            ***  ERROR *** ");
}

TEST(LoadProgressMessages, SequenceOfASuccessfulLoad) {
    MiniDwg d;
    d.blocks = {{"UNUSED", 0, {entity(ET_BLOCK, 0, 0, 0, Data().ds({0, 0}).bytes()), entity(ET_ENDBLK, 0, 0, 0, {})}},
                {"DOOR",
                 0,
                 {entity(ET_BLOCK, 0, 0, 0, Data().ds({0, 0}).bytes()), test::line2d(0, 0, 0, 1, 1),
                  entity(ET_ENDBLK, 0, 0, 0, {})}}};
    d.entities = {entity(ET_INSERT, 0, 0, 0, Data().i16(1).ds({5, 5}).bytes())};
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const std::string& path = rig.path;
    const std::vector<std::string> want = {
        "clear",
        "field 13,12 [" + path + "]",
        "field 27,27 [    Reading Entities]",
        "field 56,6 [ ]",
        "count 0",
        "count 1",  // the one read of the entities section
        "field 27,27 [    Reading Blocks  ]",
        "count 1",  // block 1 starts
        "field 27,27 [    Optimizing      ]",
        "count 0",
        "count 1",
        "count 2",
    };
    EXPECT_EQ(rig.progress.calls, want);
}

TEST(LoadProgressMessages, ReadsAtABufferBoundaryAndJumpsCount) {
    MiniDwg d;
    // 20 entities of 1000 bytes fill A up to 20000; the 21st passes byte 20472: one refill.
    for (int i = 0; i < 21; ++i) d.entities.push_back(entity(ET_REPEAT, 0, 0, 0, Data().zeros(992).bytes()));
    // A jump to a jump to a line in the extras section: two hops and the line's read.
    Data jump;
    d.entities.push_back(entity(ET_JUMP, 0, 0, 0, {}));
    storeU32(d.entities.back().data() + 4, 0xAB000000u | 0u);  // top byte ignored
    d.extras = entity(ET_JUMP, 0, 0, 0, {});
    storeU32(d.extras.data() + 4, 8);
    const auto line = test::line2d(0, 1, 2, 3, 4);
    test::appendBytes(d.extras, line);
    d.entities.push_back(test::line2d(0, 5, 6, 7, 8));
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const std::vector<int32_t> entityReads(rig.progress.counts.begin() + 1, rig.progress.counts.begin() + 6);
    EXPECT_EQ(entityReads, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.progress.counts.size(), 9u);  // 0, five reads, 0, 1, 2
    // Both lines converted: the jumped-to one first, then the one after the jump.
    const auto records = rig.mainList().records();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].header.type, DL_LINES_2D);
    ASSERT_EQ(records[0].header.count, 2);
    EXPECT_EQ(records[0].f(1), 1.0f);
    EXPECT_EQ(records[0].f(6), 5.0f);
}

TEST(TempFile, DirectoryOrderTmpTempSystem) {
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    const std::string system = tempDirectories(dos).back();
    {
        ScopedEnv tmp("TMP", "/some/tmp");
        ScopedEnv temp("TEMP", "/other/temp/");
        EXPECT_EQ(tempDirectories(dos), (std::vector<std::string>{"/some/tmp/", system}));
    }
    {
        ScopedEnv tmp("TMP", nullptr);
        ScopedEnv temp("TEMP", "/other/temp/");
        EXPECT_EQ(tempDirectories(dos), (std::vector<std::string>{"/other/temp/", system}));
    }
    {
        ScopedEnv tmp("TMP", nullptr);
        ScopedEnv temp("TEMP", nullptr);
        EXPECT_EQ(tempDirectories(dos).size(), 1u);
        EXPECT_EQ(system.back(), '/');
    }
}

// With a relative TMP or TEMP, once the file chooser had changed directory the display-list
// files were made inside the directories the user browsed. A relative directory is taken from
// the directory the run started in, whatever the current one is now; when that directory was
// gone at the start (it has no name), a relative one is left out.
TEST(TempFile, RelativeDirectoriesAreTakenFromTheStartDirectory) {
    namespace fs = std::filesystem;
    platform::FakeBackend backend;
    const std::string back = fs::current_path().string();
    const fs::path start = fs::temp_directory_path() / ("lum-tmp-start-" + std::to_string(::getpid()));
    fs::create_directories(start / "elsewhere");
    fs::current_path(start);
    const platform::Dos dos(backend);
    fs::current_path(start / "elsewhere");
    fs::create_directories(start / "gone");
    fs::current_path(start / "gone");
    fs::remove(start / "gone");
    const platform::Dos withoutStart(backend);
    fs::current_path(back);
    const std::string at = start.string() + "/";
    const struct {
        const char *tmp, *temp, *system;
        std::vector<std::string> dirs, dirsWithoutStart;
    } cases[] = {
        {"rel/sub", "/other/temp", "/sys", {at + "rel/sub/", "/sys/"}, {"/sys/"}},
        {nullptr, ".", "/sys/", {at + "./", "/sys/"}, {"/sys/"}},
        {"/abs/tmp/", nullptr, "sys", {"/abs/tmp/", at + "sys/"}, {"/abs/tmp/"}},
        {"", "t", "/sys", {at + "t/", "/sys/"}, {"/sys/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirs.front());
        ScopedEnv tmp("TMP", c.tmp);
        ScopedEnv temp("TEMP", c.temp);
        ScopedEnv system("TMPDIR", c.system);
        EXPECT_EQ(tempDirectories(dos), c.dirs);
        EXPECT_EQ(tempDirectories(withoutStart), c.dirsWithoutStart);
    }
    fs::remove_all(start);
}

TEST(TempFile, PrivateToTheRunAndRemovedWhenClosed) {
    LoaderRig rig;
    LoaderRig other;
    const std::filesystem::path tmp = rig.dir / "tmp";
    std::filesystem::create_directories(tmp);
    ScopedEnv env("TMP", tmp.c_str());
    // Someone else's file under the first name: left alone, the next name is taken.
    const std::filesystem::path taken = tmp / tempFileName(0);
    std::ofstream(taken) << "not ours";
    ASSERT_EQ(rig.load(oneLine().build()), LOAD_OK);
    EXPECT_EQ(rig.drawing.listPath, (tmp / tempFileName(1)).string());
    EXPECT_TRUE(std::filesystem::exists(rig.drawing.listPath));
    std::ifstream keep(taken);
    std::string content;
    std::getline(keep, content);
    EXPECT_EQ(content, "not ours");

    // A second viewer at the same time gets a file of its own.
    ASSERT_EQ(other.load(oneLine().build()), LOAD_OK);
    EXPECT_NE(other.drawing.listPath, rig.drawing.listPath);

    // The next load replaces the file; closing removes it.
    const std::string first = rig.drawing.listPath;
    ASSERT_EQ(rig.load(oneLine().build()), LOAD_OK);
    EXPECT_FALSE(std::filesystem::exists(first));
    const std::string second = rig.drawing.listPath;
    closeDrawing(rig.loader, rig.drawing);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(rig.drawing.tables().listFile, nullptr);
}

// Fault 10: display-list files of runs that were killed stayed for good. At start those of a
// process that no longer exists are removed; any other name, a living process's file, another
// user's, a link or a directory stays.
TEST(TempFile, LeftoversOfEndedRunsAreRemoved) {
    namespace fs = std::filesystem;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended);
    const fs::path tmp = fs::temp_directory_path() / ("lum-stale-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    auto make = [&](const std::string& name) { std::ofstream(tmp / name) << "x"; };
    const std::vector<std::string> removed = {"v-" + gone + "-0.hoo", "v-" + gone + "-17.hoo"};
    std::vector<std::string> kept = {
        tempFileName(0),  // this run's own
        "v-1-0.hoo",      // a living process
        "v-" + gone + "-0.hoo.bak",
        "w-" + gone + "-0.hoo",
        "v-" + gone + "-.hoo",
        "v-" + gone + "x-0.hoo",
        "v--0.hoo",
        "v-" + gone + "-1-2.hoo",
    };
    for (const std::string& name : removed) make(name);
    for (const std::string& name : kept) make(name);
    fs::create_symlink(tmp / "v-1-0.hoo", tmp / ("v-" + gone + "-2.hoo"));
    fs::create_directory(tmp / ("v-" + gone + "-3.hoo"));
    kept.push_back("v-" + gone + "-2.hoo");
    kept.push_back("v-" + gone + "-3.hoo");
    if (::geteuid() == 0) {
        const std::string foreign = "v-" + gone + "-4.hoo";
        make(foreign);
        ASSERT_EQ(::chown((tmp / foreign).c_str(), 65534, 65534), 0);
        kept.push_back(foreign);
    }

    removeStaleTempFiles({"/nonexistent/lum/dir/", tmp.string() + "/"});
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(tmp / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(tmp / name))) << name;
    fs::remove_all(tmp);
}

TEST(TempFile, UnwritableDirectoryFallsBack) {
    LoaderRig rig;
    ScopedEnv env("TMP", "/nonexistent/lum/dir");
    ASSERT_EQ(rig.load(oneLine().build()), LOAD_OK);
    EXPECT_EQ(rig.drawing.listPath.rfind("/nonexistent", 0), std::string::npos);
    EXPECT_EQ(rig.mainList().records().size(), 1u);
}

// No descriptor left for this process: every directory and the unnamed file refuse alike.
class ScopedNoFreeDescriptor {
public:
    ScopedNoFreeDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit limit = previous_;
        limit.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~ScopedNoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &previous_); }

private:
    rlimit previous_{};
};

// Nowhere to create the display-list file gave "Fatal Error opening File", blaming the drawing.
// The load now fails with a result of its own, the loader holding the first directory tried and
// its reason, and the strip shows them.
TEST(TempFile, NowhereToCreateItNamesTheDirectoryAndTheReason) {
    LoaderRig rig;
    const std::string tmp = (rig.dir / "tmp").string();
    std::filesystem::create_directories(tmp);
    ScopedEnv env("TMP", tmp.c_str());
    const std::string drawing = rig.write("d.dwg", oneLine().build());
    LoadResult result = LOAD_OK;
    {
        ScopedNoFreeDescriptor full;
        result = rig.loadPath(drawing);
    }
    EXPECT_EQ(result, LOAD_NO_TEMP_FILE);
    EXPECT_EQ(rig.loader.tempFileFailure().directory, tmp + "/");
    EXPECT_EQ(rig.loader.tempFileFailure().error, EMFILE);
    EXPECT_EQ(rig.view.listFile, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    // The next load that finds room forgets the failure.
    ASSERT_EQ(rig.loadPath(drawing), LOAD_OK);
    EXPECT_TRUE(rig.loader.tempFileFailure().directory.empty());
}

TEST(TempFile, NoTempFileMessageKeepsTheDirectoryEndAndTheReason) {
    platform::FakeBackend backend;
    platform::Dos dos(backend);
    NoLoadProgress progress;
    LoaderContext loader(dos, progress);
    const std::string lead = "Cannot create the temporary file in ";
    const std::string deep = "/" + std::string(60, 'd') + "/tmp/";
    const struct {
        std::string directory;
        int error;
        size_t room;
        std::string want;
    } cases[] = {
        {"/mnt/ro/", EROFS, 78, lead + "/mnt/ro/: Read-only file system"},
        {"/home/u/t/", EACCES, 78, lead + "/home/u/t/: Permission denied"},
        // Too long for the strip: the directory's end (its own name) stays, and the reason.
        {deep, ENOENT, 78, lead + "..." + deep.substr(deep.size() - 12) + ": No such file or directory"},
        {deep, ENOENT, std::string::npos, lead + deep + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory + " " + std::to_string(c.room));
        loader.setTempFileFailure({c.directory, c.error});
        const std::string text = noTempFileMessage(loader, c.room);
        EXPECT_EQ(text, c.want);
        EXPECT_LE(text.size(), c.room);
    }
    EXPECT_EQ(size_t(FIELD_ERROR_TEXT.width), 78u);
}

// A file-size limit on this process stands in for a full temporary directory: past it a write
// fails with EFBIG (SIGXFSZ ignored meanwhile), as it fails with ENOSPC on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Fault 2: a failed write of the display-list file was ignored and the load reported success
// with a truncated list. Wherever the writes stop (the placeholder header, the chunks, the
// directory, the final header, the last buffered bytes), the load fails and leaves nothing;
// a limit at the file's full size lets it through.
TEST(LoadDrawing, FailedListWriteEndsTheLoadAndLeavesNoFile) {
    MiniDwg d;
    for (int i = 0; i < 2000; ++i) d.entities.push_back(test::line2d(0, i % 7, 0, i, i % 5 == 0 ? 1.0 : 2.0));
    d.layers.push_back({"SECOND", 3, 0});
    LoaderRig rig;
    const std::filesystem::path tmp = rig.dir / "tmp";
    std::filesystem::create_directories(tmp);
    ScopedEnv env("TMP", tmp.c_str());
    const std::string drawing = rig.write("d.dwg", d.build());
    ASSERT_EQ(rig.loadPath(drawing), LOAD_OK);
    const rlim_t full = rlim_t(rig.view.listFile->size());
    ASSERT_GT(full, rlim_t(3 * BUFSIZ)) << "the list must pass the file's buffer";
    const int64_t directory = rig.view.directoryOffset;
    closeDrawing(rig.loader, rig.drawing);

    const rlim_t limits[] = {0, 50, display_list::LIST_HEADER_BYTES, full / 2, rlim_t(directory) + 2, full - 1};
    for (const rlim_t limit : limits) {
        SCOPED_TRACE(limit);
        LoadResult result;
        {
            ScopedFileSizeLimit cap(limit);
            result = rig.loadPath(drawing);
        }
        EXPECT_EQ(result, LOAD_WRITE_FAILED);
        EXPECT_FALSE(rig.drawing.listFile);
        EXPECT_TRUE(rig.drawing.listPath.empty());
        EXPECT_TRUE(rig.drawing.layerFlags.empty() && rig.drawing.blockOffsets.empty());
        EXPECT_EQ(rig.drawing.tables().listFile, nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    {
        ScopedFileSizeLimit cap(full);
        EXPECT_EQ(rig.loadPath(drawing), LOAD_OK);
    }
    EXPECT_EQ(loadErrorMessage(LOAD_WRITE_FAILED), "  ***  No room for the display list on disk  ***");
}

// Fault 12: the name-table sizes of the list header wrapped past 32767 bytes. 2000 layers of 20
// characters (44000 bytes of records) load with the size stored unsigned and every name found;
// 2000 layers of 31 characters (66000 bytes) pass what 16 bits hold and the load is refused.
TEST(Tables, LayerNamesPast32767BytesStayReachable) {
    const auto name = [](int i, size_t length) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "L%d", i);
        std::string n(digits);
        n.resize(length, 'X');
        return n;
    };
    const struct {
        size_t nameLength;
        LoadResult result;
    } cases[] = {{20, LOAD_OK}, {31, LOAD_TOO_MANY_NAMES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameLength);
        MiniDwg d = oneLine();
        for (int i = 1; i < 2000; ++i) d.layers.push_back({name(i, c.nameLength), int16_t(1 + i % 7), 0});
        LoaderRig rig;
        ASSERT_EQ(rig.load(d.build()), c.result);
        if (c.result != LOAD_OK) {
            EXPECT_FALSE(rig.drawing.listFile);
            continue;
        }
        const size_t bytes = 2 + 1 + 1999 * (c.nameLength + 2);  // "0" and the others
        ASSERT_GT(bytes, 32767u);
        EXPECT_EQ(rig.view.layerNamesSize, bytes);
        display_list::ListDirectory directory;
        ASSERT_TRUE(display_list::readListDirectory(*rig.view.listFile, rig.view, directory));
        EXPECT_EQ(directory.layerNameRecords.size(), bytes);
        EXPECT_EQ(display_list::nameRecordAt(directory.layerNameRecords, 0), "0");
        EXPECT_EQ(display_list::nameRecordAt(directory.layerNameRecords, 1999), name(1999, c.nameLength));
        EXPECT_EQ(directory.layerFlags.size(), 2000u);
    }
    EXPECT_EQ(loadErrorMessage(LOAD_TOO_MANY_NAMES), "   ***  Too many layer or block names  ***");
}

TEST(Tables, LayerFlagsNamesAndLayerZeroColour) {
    MiniDwg d;
    d.layers = {{"0", -5, LAYER_FROZEN}, {"OFF", -7, 0}, {"FROZEN", 3, LAYER_FROZEN}, {"RED", 1, 0}, {"ZERO", 0, 0}};
    // Colour 0 of a block's entity (by block) keeps 0 in the block pass; layer 0 carries the
    // absolute colour of the first layer entry there.
    d.blocks = {{"B",
                 0,
                 {entity(ET_BLOCK, 0, 0, 0, Data().ds({0, 0}).bytes()), test::line2d(0, 0, 0, 1, 1),
                  entity(ET_ENDBLK, 0, 0, 0, {})}}};
    d.entities = {test::line2d(1, 0, 0, 1, 1), test::line2d(2, 0, 0, 1, 1), test::line2d(3, 0, 0, 1, 1),
                  test::line2d(4, 0, 0, 1, 1), entity(ET_INSERT, 0, 3, 0, Data().i16(0).ds({0, 0}).bytes())};
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto main = rig.mainList().records();
    ASSERT_EQ(main.size(), 2u);  // the line on RED and the insert
    EXPECT_EQ(main[0].header.layer, 3);
    EXPECT_EQ(main[0].header.colour, 1);
    const auto block = rig.blockList(0).records();
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].header.colour, 5);
    // Layer 0 ends marked on (its colour stood in during the block pass).
    const std::vector<uint8_t> flags(rig.view.layerFlags, rig.view.layerFlags + 5);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 2, 2, 1, 2}));
    EXPECT_EQ(rig.fileBytes(rig.view.layerFlagsOffset, 5), flags);
    // Name records: every layer by name.
    const auto names = rig.fileBytes(rig.view.directoryOffset + 4,
                                     size_t(rig.view.blockNamesSize + rig.view.layerNamesSize));
    const std::vector<uint8_t> want = {3,   'B', 0,   3, '0', 0,   5,   'O', 'F', 'F', 0,   8,   'F', 'R', 'O',
                                       'Z', 'E', 'N', 0, 5,   'R', 'E', 'D', 0,   6,   'Z', 'E', 'R', 'O', 0};
    EXPECT_EQ(names, want);
}

std::vector<uint8_t> blockDef(std::vector<std::vector<uint8_t>> body, double baseX = 0) {
    std::vector<std::vector<uint8_t>> all = {entity(ET_BLOCK, 0, 0, 0, Data().ds({baseX, 0}).bytes())};
    all.insert(all.end(), body.begin(), body.end());
    all.push_back(entity(ET_ENDBLK, 0, 0, 0, {}));
    std::vector<uint8_t> flat;
    for (const auto& e : all) test::appendBytes(flat, e);
    return flat;
}

TEST(BlockPass, NestedBlocksKindsAndNameRecords) {
    MiniDwg d;
    const auto insertOf = [](int16_t block) {
        return entity(ET_INSERT, 0, 0, 0, Data().i16(block).ds({1, 2}).bytes());
    };
    d.blocks = {
        {"A", 0, {blockDef({insertOf(1)})}},
        {"B", 0, {blockDef({test::line2d(0, 0, 0, 1, 1)}, 5)}},
        {"NEVER", 0, {blockDef({test::line2d(0, 0, 0, 1, 1)})}},
        {"*U3", 0, {blockDef({test::circle(0, 0, 0, 1)})}},
        {"EMPTY", 0, {blockDef({})}},
        {"NODEF", BLOCK_NO_DEFINITION, {}},
        {"*D6", 0, {blockDef({test::line2d(0, 0, 0, 1, 1)})}},
    };
    d.entities = {insertOf(0), insertOf(3), insertOf(4), insertOf(5), insertOf(6)};
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto main = rig.mainList().records();
    ASSERT_EQ(main.size(), 5u);
    const std::vector<uint8_t> types = {main[0].header.type, main[1].header.type, main[2].header.type,
                                        main[3].header.type, main[4].header.type};
    EXPECT_EQ(types, (std::vector<uint8_t>{DL_INSERT, DL_INSERT_ANONYMOUS, DL_INSERT, DL_INSERT, DL_INSERT_DIMENSION}));
    const int32_t* off = rig.view.blockOffsets;
    EXPECT_NE(off[0], 0);
    EXPECT_NE(off[1], 0);  // reached through A
    EXPECT_EQ(off[2], 0);  // never inserted
    EXPECT_NE(off[3], 0);
    EXPECT_EQ(off[4], 0);  // nothing but BLOCK and ENDBLK
    EXPECT_EQ(off[5], 0);  // no definition
    // B's list: its base point, then the line, in one last chunk.
    const auto b = rig.blockList(1);
    ASSERT_EQ(b.chunks.size(), 1u);
    ASSERT_EQ(b.chunks[0].size(), 2u);
    EXPECT_EQ(b.chunks[0][0].header.type, DL_BASE_POINT);
    EXPECT_EQ(b.chunks[0][0].header.layer, NO_LAYER);
    EXPECT_EQ(b.chunks[0][0].f(0), 5.0f);
    EXPECT_EQ(b.chunks[0][1].header.type, DL_LINES_2D);
    // Block offsets in the directory, then the name records.
    const auto dir = rig.fileBytes(rig.view.directoryOffset, 4 * 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(loadI32(dir.data() + 4 * i), off[i]);
    const auto names = rig.fileBytes(rig.view.directoryOffset + 28, size_t(rig.view.blockNamesSize));
    const std::vector<uint8_t> want = {3,   'A', 0,   3, 'B', 0, 1, 8,   '*', 'U', '3',
                                       ' ', '#', '3', 0, 1,   1, 5, '*', 'D', '6', 0};
    EXPECT_EQ(names, want);
}

TEST(BadInput, OutOfRangeIndexesAreIgnored) {
    MiniDwg d;
    d.blocks = {{"B", 0, {blockDef({test::line2d(0, 0, 0, 1, 1)})}}};
    d.entities = {
        test::line2d(7, 0, 0, 1, 1),                                                       // no layer 7
        test::line2d(-1, 0, 0, 1, 1),                                                      // negative layer
        entity(ET_INSERT, 0, 0, 0, Data().i16(9).ds({0, 0}).bytes()),                      // no block 9
        entity(ET_DIMENSION, 0, 0, 0, Data().i16(-2).zeros(60).bytes()),                   // no block -2
        entity(ET_TEXT, 0, 0, 0x08, Data().ds({0, 0, 1}).i16(1).text("A").u8(5).bytes()),  // no style 5
        test::circle(0, 1, 1, 1),
    };
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto main = rig.mainList().records();
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].header.type, DL_CIRCLES);
    EXPECT_EQ(rig.view.blockOffsets[0], 0);
}

TEST(BadInput, BrokenWalksEndAndTheLoadCompletes) {
    const auto withEntities = [](std::vector<std::vector<uint8_t>> entities) {
        MiniDwg d;
        d.entities = std::move(entities);
        return d;
    };
    std::vector<uint8_t> shortLength = test::line2d(0, 0, 0, 1, 1);
    storeI16(shortLength.data() + EH_LENGTH, 4);
    std::vector<uint8_t> loopJump = entity(ET_JUMP, 0, 0, 0, {});
    storeU32(loopJump.data() + 4, 0);  // the extras section starts with a jump to itself
    std::vector<uint8_t> pastTheEnd = test::line2d(0, 0, 0, 1, 1);
    storeI16(pastTheEnd.data() + EH_LENGTH, 20000);

    // damaged: what the loader says of the drawing (fault 14), as lumdump's walk finds it; fields
    // past the end of one entity spoil that entity alone.
    struct Case {
        const char* what;
        MiniDwg d;
        size_t lines;
        bool damaged;
    };
    std::vector<Case> cases;
    cases.push_back({"intact", withEntities({test::line2d(0, 0, 0, 1, 1), test::line2d(0, 0, 0, 2, 2)}), 2, false});
    cases.push_back({"length below 8",
                     withEntities({test::line2d(0, 0, 0, 1, 1), shortLength, test::line2d(0, 0, 0, 2, 2)}), 1, true});
    {
        MiniDwg d = withEntities({loopJump, test::line2d(0, 0, 0, 1, 1)});
        d.extras = entity(ET_JUMP, 0, 0, 0, {});
        storeU32(d.extras.data() + 4, 0);
        cases.push_back({"jump chain that loops", d, 1, true});
    }
    cases.push_back(
        {"entity past the end of the file", withEntities({test::line2d(0, 0, 0, 1, 1), pastTheEnd}), 1, true});
    {
        // A text too short for its characters, and a circle cut short.
        MiniDwg d = withEntities({entity(ET_TEXT, 0, 0, 0, Data().ds({0, 0, 1}).i16(500).text("AB").bytes()),
                                  entity(ET_CIRCLE, 0, 0, 0, Data().ds({0, 0}).bytes()), test::line2d(0, 0, 0, 1, 1)});
        cases.push_back({"fields past the entity", d, 1, false});
    }
    {
        // A block definition without its ENDBLK: the pass stops at the end of the file.
        MiniDwg d = withEntities({entity(ET_INSERT, 0, 0, 0, Data().i16(0).ds({0, 0}).bytes())});
        d.blocks = {{"B", 0, {entity(ET_BLOCK, 0, 0, 0, Data().ds({0, 0}).bytes()), test::line2d(0, 0, 0, 1, 1)}}};
        cases.push_back({"block without ENDBLK", d, 0, true});
    }
    for (Case& c : cases) {
        LoaderRig rig;
        ASSERT_EQ(rig.load(c.d.build()), LOAD_OK) << c.what;
        const auto main = rig.mainList();
        EXPECT_FALSE(main.damaged) << c.what;
        size_t lines = 0;
        for (const auto& r : main.records())
            if (r.header.type == DL_LINES_2D) lines += r.header.count;
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(rig.drawing.damaged, c.damaged) << c.what;
        // The next drawing is judged on its own.
        ASSERT_EQ(rig.load(cases.front().d.build()), LOAD_OK);
        EXPECT_FALSE(rig.drawing.damaged) << c.what;
    }
}

}  // namespace
}  // namespace lum::dwg
