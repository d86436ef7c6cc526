// lumdump as scripts use it: --json on every shared drawing gives the counts of EXPECTED.jsonl,
// --records lists the loader's records per list, --help explains itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dwg/dwg_format.h"
#include "fixture_support.h"

namespace lum::dwg {
namespace {

const std::string LUMDUMP = std::string(LUM_BIN_DIR) + "/lumdump";

// status is the raw wait status from pclose, not the exit code: on Linux an exit with 1 arrives as
// 256. Compare it with 0 directly or go through exitedWith for other codes. It stays -1 when the
// shell could not be started, which passes neither check.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs lumdump with args after the shell commands of `before` (such as a ulimit).
ProgramRun run(const std::string& args, const std::string& before = "") {
    ProgramRun r;
    const std::string errPath =
        (std::filesystem::temp_directory_path() / ("lumdump-err-" + std::to_string(::getpid()))).string();
    FILE* p = ::popen((before + LUMDUMP + " " + args + " 2>" + errPath).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = ::pclose(p);
    std::ifstream err(errPath);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(errPath);
    return r;
}

// WIFEXITED is tested first because WEXITSTATUS means something only after a normal exit; death by
// a signal gives false whatever the code asked for.
bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// A small JSON reader: each value becomes a canonical text (objects with sorted keys), so two
// values compare equal when they hold the same data in any key order.
class Json {
public:
    explicit Json(const std::string& s) : s_(s) {}
    // Reads from the current position to the matching brace and is also used by value() for nested
    // objects. A comma must be followed by another key, so {"a":1,} fails. On failure, out keeps
    // the members read up to then.
    bool parseObject(std::map<std::string, std::string>& out) {
        ws();
        if (!eat('{')) return false;
        ws();
        if (eat('}')) return true;
        for (;;) {
            std::string key, value;
            ws();
            if (!string(key)) return false;
            ws();
            if (!eat(':')) return false;
            if (!this->value(value)) return false;
            // Values are stored in canonical form, so strings still carry their quotes here; a
            // repeated key keeps its last value.
            out[key] = value;
            ws();
            if (eat(',')) continue;
            return eat('}');
        }
    }

private:
    bool value(std::string& out) {
        ws();
        if (pos_ >= s_.size()) return false;
        const char c = s_[pos_];
        if (c == '{') {
            std::map<std::string, std::string> m;
            if (!parseObject(m)) return false;
            out = "{";
            for (const auto& [k, v] : m) out += k + ":" + v + ",";
            out += "}";
            return true;
        }
        if (c == '[') {
            ++pos_;
            out = "[";
            ws();
            if (eat(']')) {
                out += "]";
                return true;
            }
            for (;;) {
                std::string v;
                if (!value(v)) return false;
                out += v + ",";
                ws();
                if (eat(',')) continue;
                if (!eat(']')) return false;
                out += "]";
                return true;
            }
        }
        if (c == '"') {
            std::string str;
            if (!string(str)) return false;
            out = "\"" + str + "\"";
            return true;
        }
        const size_t start = pos_;
        while (pos_ < s_.size() &&
               std::string_view("-+.0123456789eEtruefalsn").find(s_[pos_]) != std::string_view::npos)
            ++pos_;
        out = s_.substr(start, pos_ - start);
        return !out.empty();
    }
    bool string(std::string& out) {
        if (!eat('"')) return false;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
            out += s_[pos_++];
        }
        return eat('"');
    }
    void ws() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    bool eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    const std::string& s_;
    size_t pos_ = 0;
};

// A syntax error marks the test as failed but does not stop it, and the members read so far are
// returned. Callers therefore check count() before at() where a missing key should give a readable
// message.
std::map<std::string, std::string> parse(const std::string& text) {
    std::map<std::string, std::string> m;
    Json j(text);
    EXPECT_TRUE(j.parseObject(m)) << text.substr(0, 200);
    return m;
}

TEST(Lumdump, JsonAgreesWithTheIndependentReaderOnEverySharedDrawing) {
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/dwg/EXPECTED.jsonl");
    std::string line;
    int files = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto expected = parse(line);
        ASSERT_TRUE(expected.count("file"));
        std::string file = expected.at("file");
        file = file.substr(1, file.size() - 2);
        SCOPED_TRACE(file);
        const ProgramRun r = run("--json " + std::string(LUM_SHARED_DIR) + "/dwg/" + file);
        ASSERT_EQ(r.status, 0);
        const auto ours = parse(r.out);
        for (const auto& [key, value] : expected) {
            ASSERT_TRUE(ours.count(key)) << key;
            EXPECT_EQ(ours.at(key), value) << key;
        }
        if (ours.count("supported")) continue;  // a refused header: nothing decoded, nothing walked
        ASSERT_TRUE(ours.count("loadDamaged"));
        EXPECT_EQ(ours.at("loadDamaged"), ours.at("damaged")) << "the loader judges as the independent walk";
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(Lumdump, RecordsListTheLoadersRecordsPerBlock) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    b.beginBlock("B", {5, 5});
    b.line({0, 0}, {1, 1});
    b.endBlock();
    for (int i = 0; i < 3; ++i) b.line({0, 0}, {1, double(i)});
    b.circle({0, 0}, 1);
    b.insert("B", {0, 0});
    fixture::Harness h;
    const std::string path = h.write(b.finish());

    const ProgramRun text = run("--records " + path);
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("entities: CIRCLE:1 INSERT:1 LINE:3"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("type  2  layer     0  colour   7  kind  1  flags 0x01  count 3"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("records of block 0 (B)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("type 21"), std::string::npos) << text.out;  // the block's base point
    EXPECT_NE(text.out.find("load result: 0"), std::string::npos);

    const ProgramRun json = run("--json --records " + path);
    ASSERT_EQ(json.status, 0);
    const auto m = parse(json.out);
    EXPECT_EQ(m.at("result"), "0");
    EXPECT_EQ(m.at("entities"), "{CIRCLE:1,INSERT:1,LINE:3,}");
    ASSERT_TRUE(m.count("records"));
    EXPECT_NE(m.at("records").find("type:14"), std::string::npos);
}

// A path of 200 characters whose file name alone is longer than 64 opens where it is: the
// output is the short path's, names aside.
TEST(Lumdump, DrawingAtA200CharacterPathLoadsAsAtAShortOne) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    b.beginBlock("B", {5, 5});
    b.line({0, 0}, {1, 1});
    b.endBlock();
    b.line({0, 0}, {1, 2});
    b.insert("B", {0, 0});
    fixture::Harness h;
    const std::string shortPath = h.write(b.finish());

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lumdump-long-" + std::to_string(::getpid())) / std::string(60, 'd');
    std::filesystem::create_directories(dir);
    const std::string prefix = (dir / "").string();
    const std::string longPath = prefix + std::string(200 - prefix.size() - 4, 'n') + ".dwg";
    ASSERT_EQ(longPath.size(), 200u);
    ASSERT_GT(std::filesystem::path(longPath).filename().string().size(), 64u);
    std::filesystem::copy_file(shortPath, longPath);

    auto withoutNames = [](std::string out, const std::string& path) {
        for (const std::string& s : {path, std::filesystem::path(path).filename().string()})
            for (size_t at; (at = out.find(s)) != std::string::npos;) out.erase(at, s.size());
        return out;
    };
    const struct {
        std::string mode, insertRecord;
    } modes[] = {{"--records ", "type 14"}, {"--json --records ", "\"type\": 14"}};
    for (const auto& [mode, insertRecord] : modes) {
        const ProgramRun atShort = run(mode + shortPath);
        const ProgramRun atLong = run(mode + longPath);
        ASSERT_EQ(atLong.status, 0) << mode;
        EXPECT_NE(atLong.out.find(insertRecord), std::string::npos) << atLong.out;
        EXPECT_EQ(withoutNames(atLong.out, longPath), withoutNames(atShort.out, shortPath)) << mode;
    }
    std::filesystem::remove_all(dir.parent_path());
}

// Fault 4: a directory made lumdump abort in a huge allocation and a 5000-character path in an
// uncaught exception. Each of these, a FIFO (which must not block) and a device end with one
// line on standard error, status 1 and nothing on standard output.
TEST(Lumdump, SpecialFilesAndOverlongPathsEndWithOneLine) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lumdump-special-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sub");
    const std::string fifo = (dir / "drawing.dwg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string what, path, says;
    } cases[] = {
        {"directory", (dir / "sub").string(), "is not a regular file"},
        {"fifo", fifo, "is not a regular file"},
        {"device", "/dev/null", "is not a regular file"},
        {"5000-character path", "/" + std::string(4999, 'p'), "cannot read"},
        {"missing", (dir / "none.dwg").string(), "cannot read"},
    };
    for (const auto& c : cases) {
        for (const std::string mode : {"", "--json "}) {
            SCOPED_TRACE(mode + c.what);
            const ProgramRun r = run(mode + "'" + c.path + "'", "timeout 10 ");
            EXPECT_TRUE(exitedWith(r.status, 1)) << r.status;
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_EQ(r.err.rfind("lumdump: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    std::filesystem::remove_all(dir);
}

// A drawing older than the supported range (AC1.40, AC2.10) was shown as "version 2 (AC0002)"
// with section offsets and table counts read with the later layout. A header the checks refuse
// now shows the file's own first bytes and why it is refused, and nothing decoded from the rest.
TEST(Lumdump, RefusedHeaderShowsTheFilesVersionTextAndDecodesNothing) {
    fixture::Harness h;
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-2d.dwg", std::ios::binary);
    std::vector<uint8_t> later{std::istreambuf_iterator<char>(in), {}};
    std::copy_n("AC1012", 6, later.begin());
    const std::string text = "#!/bin/sh\n" + std::string(100, 'x');
    const struct {
        std::string path, versionText, says, result;
    } cases[] = {
        {std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r1.4-entities.dwg", "AC1.40", "not supported", "76"},
        {std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r2.10-entities.dwg", "AC2.10", "not supported", "76"},
        {h.write(later), "AC1012", "not supported", "76"},
        {h.write(std::vector<uint8_t>(text.begin(), text.end())), "#!/bin", "not a DWG file", "77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionText);
        const ProgramRun plain = run("--records " + c.path);
        ASSERT_TRUE(exitedWith(plain.status, 0));
        EXPECT_NE(plain.out.find("version \"" + c.versionText + "\": " + c.says), std::string::npos) << plain.out;
        EXPECT_NE(plain.out.find("load result: " + c.result + "\n"), std::string::npos) << plain.out;
        for (const char* decoded : {"section", "tables:", "layers:", "entities:", "records"})
            EXPECT_EQ(plain.out.find(decoded), std::string::npos) << decoded << "\n" << plain.out;

        const ProgramRun json = run("--json " + c.path);
        ASSERT_TRUE(exitedWith(json.status, 0));
        const auto fields = parse(json.out);
        EXPECT_EQ(fields.at("versionText"), "\"" + c.versionText + "\"");
        EXPECT_EQ(fields.at("supported"), "false");
        EXPECT_EQ(fields.at("result"), c.result);
        for (const char* decoded : {"layers", "sections", "layerTable", "entities", "damaged"})
            EXPECT_EQ(fields.count(decoded), 0u) << decoded;
    }
    // An accepted header says nothing of the kind.
    const ProgramRun accepted = run("--json " + std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-2d.dwg");
    EXPECT_EQ(parse(accepted.out).count("supported"), 0u);
}

// A regular file that may not be read was summed up as an empty drawing with status 0. It now
// ends with one line naming the path and the reason, status 1. As root the mode alone does not
// stop a read: lumdump then runs as the unprivileged user.
TEST(Lumdump, FileThatMayNotBeReadEndsWithItsReason) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lumdump-unreadable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const std::string path = (dir / "locked.dwg").string();
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/dwg/libredwg-r11-entities-2d.dwg", std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf();
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    for (const std::string mode : {"", "--json "}) {
        SCOPED_TRACE(mode);
        const ProgramRun r = run(mode + path, as);
        EXPECT_TRUE(exitedWith(r.status, 1)) << r.status << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, "lumdump: cannot read " + path + ": Permission denied\n");
    }
    std::filesystem::remove_all(dir);
}

// Fault 2: with the display-list file's writes failing (a file-size limit standing in for a
// full temporary directory) lumdump printed load result 0. It reports result 100, says so on
// standard error, exits 1 and leaves no file behind.
TEST(Lumdump, FailedListWriteIsReported) {
    dwg_writer::DwgBuilder b;
    b.layer("0", 7);
    for (int i = 0; i < 3000; ++i) b.line({double(i), 0}, {0, double(i % 13)});
    fixture::Harness h;
    const std::string drawing = h.write(b.finish());
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() /
                                      ("lumdump-full-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    const std::string env = "TMP=" + tmp.string() + " TMPDIR=" + tmp.string() + " ";

    const ProgramRun fits = run(drawing, env);
    ASSERT_TRUE(exitedWith(fits.status, 0));
    EXPECT_NE(fits.out.find("load result: 0\n"), std::string::npos);
    const ProgramRun full = run(drawing, "ulimit -f 16; " + env);  // 16 blocks of 512 bytes
    EXPECT_TRUE(exitedWith(full.status, 1)) << full.status;
    EXPECT_NE(full.out.find("load result: 100\n"), std::string::npos) << full.out;
    EXPECT_EQ(full.err, "lumdump: " + drawing + ": the display-list file could not be written\n");
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    std::filesystem::remove_all(tmp);
}

// Fault 14: the loader marks a drawing cut inside its entities as damaged, as lumdump's own walk
// does, and keeps what it read.
TEST(Lumdump, LoaderFindsACutDrawingDamagedAsTheWalkDoes) {
    fixture::Harness h;
    for (const char* name : {"libredwg-r11-entities-2d.dwg", "mjs-status-AC1009-COMPLEX.DWG"}) {
        std::ifstream in(std::string(LUM_SHARED_DIR) + "/dwg/" + name, std::ios::binary);
        const std::vector<uint8_t> full{std::istreambuf_iterator<char>(in), {}};
        const DwgHeader header = decodeDwgHeader(full.data());
        ASSERT_GT(header.entitiesEnd, header.entitiesStart + 200) << name;
        for (const int32_t cut :
             {header.entitiesStart + 100, (header.entitiesStart + header.entitiesEnd) / 2, header.entitiesEnd - 3}) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            const std::string path = h.write(std::vector<uint8_t>(full.begin(), full.begin() + cut));
            const ProgramRun r = run("--json " + path);
            ASSERT_TRUE(exitedWith(r.status, 0));
            const auto fields = parse(r.out);
            EXPECT_EQ(fields.at("result"), "0");
            EXPECT_EQ(fields.at("damaged"), "true");
            EXPECT_EQ(fields.at("loadDamaged"), "true");
        }
    }
}

TEST(Lumdump, HelpAndBadArguments) {
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--json"), std::string::npos);
    EXPECT_NE(help.out.find("--records"), std::string::npos);
    // For bad calls any status but 0 will do; the test does not fix the code.
    EXPECT_NE(run("--bogus x.dwg").status, 0);
    EXPECT_NE(run("").status, 0);
    EXPECT_NE(run("/nonexistent/nothing.dwg").status, 0);
}

}  // namespace
}  // namespace lum::dwg
