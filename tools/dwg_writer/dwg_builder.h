// DwgBuilder: writes binary DWG drawings of Release 12 (AC1009) and, for tests, of the older
// versions down to AC1002, laid out as AutoCAD writes them: header and header variables, the
// entities section, the ten tables between sentinels, the blocks section, the extras section
// (targets of jump entities) and the closing section directory, with the CRCs of AC1007 on.
//
//   DwgBuilder b;
//   int walls = b.layer("WALLS", 1);
//   b.style.layer = walls;
//   b.line({0, 0}, {10, 0});
//   b.beginBlock("DOOR", {0, 0});
//   b.arc({0, 0}, 1.0, 0.0, 1.5707963);
//   b.endBlock();
//   b.insert("DOOR", {5, 5});
//   std::vector<uint8_t> bytes = b.finish();
//
// Entities go to the entities section, or to the block definition opened by beginBlock. Every
// entity takes its layer, colour, elevation, thickness and other common data from `style`.
// Field layouts are those of dwg/dwg_format.h and dwg/entity_layouts.h; the entities the loader
// reads are written through those tables (field_encoder.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dwg/dwg_format.h"
#include "platform/bytes.h"

namespace lum::dwg_writer {

struct P2 {
    double x = 0, y = 0;
};
struct P3 {
    double x = 0, y = 0, z = 0;
};

// Common data of the next entities.
struct EntityStyle {
    int16_t layer = 0;
    std::optional<uint8_t> colour{};     // own colour; none = by layer
    std::optional<uint16_t> linetype{};  // linetype index
    std::optional<double> elevation{};   // z of 2D geometry (of a vertex for 3D polylines)
    std::optional<double> thickness{};
    bool paperSpace = false;
    std::vector<uint8_t> handle{};        // handle bytes (at most 255)
    std::vector<uint8_t> extendedData{};  // raw extended data (without its int16 size)
};

struct TextOptions {
    std::optional<double> rotation{};  // radians
    std::optional<double> widthFactor{};
    std::optional<double> oblique{};
    std::optional<int8_t> style{};  // STYLE table index
    std::optional<uint8_t> generation{};
    std::optional<uint8_t> alignment{};  // horizontal alignment; with alignmentPoint (option bits 5, 6)
    P2 alignmentPoint{};
    std::optional<P3> extrusion{};
};

struct InsertOptions {
    std::optional<double> xScale{}, yScale{}, zScale{};
    std::optional<double> rotation{};  // radians
    std::optional<int16_t> columns{}, rows{};
    std::optional<double> columnSpacing{}, rowSpacing{};
    std::optional<P3> extrusion{};
};

struct Attribute {
    std::string tag{};
    std::string value{};
    P2 at{};
    double height = 1.0;
    uint8_t flags = 0;                 // dwg::ATTRIBUTE_INVISIBLE, ATTRIBUTE_CONSTANT
    std::optional<uint8_t> colour{};   // own colour (0: By Block); none = by layer
    std::optional<double> rotation{};  // radians
    std::optional<int8_t> style{};     // STYLE table index
};

struct ShapeOptions {
    std::optional<double> rotation{};  // radians
    std::optional<int8_t> style{};     // STYLE table index of the shape file
    std::optional<double> widthFactor{};
};

struct Vertex2 {
    double x = 0, y = 0;
    std::optional<double> bulge{};
    std::optional<double> startWidth{}, endWidth{};
    uint8_t flags = 0;  // dwg::VX_SPLINE_VERTEX for a vertex made by spline fitting
};

struct PolylineOptions {
    bool closed = false;
    bool splineFit = false;
    std::optional<double> startWidth{}, endWidth{};
    std::optional<P3> extrusion{};
};

// One polyface face: 3 or 4 one-based vertex numbers (negative: the edge starting there is
// invisible); layer -1 keeps style.layer.
struct PolyfaceFace {
    std::array<int16_t, 4> index{};
    int count = 3;
    int16_t layer = -1;
};

struct DimensionOptions {
    std::optional<P2> insertPoint{};  // option bit 0
    std::optional<P3> extrusion{};    // option bit 13: three doubles just before the CRC
    P3 definitionPoint{};
    P2 textMidpoint{};
};

class DwgBuilder {
public:
    explicit DwgBuilder(int32_t version = 1009);

    int32_t version() const { return version_; }

    // ---- tables ---------------------------------------------------------------------------
    // Layer entry; colour < 0 = layer off. Returns its index. Without any layer, finish() adds
    // layer "0" with colour 7.
    int16_t layer(const std::string& name, int16_t colour = 7, bool frozen = false);
    // Text style entry with its font file name. Without any, finish() adds STANDARD (txt).
    int16_t textStyle(const std::string& name, const std::string& fontFile);
    // Block table entry for name (created on first use). A block without definition has entry
    // flag bit 7 and offset 0.
    int16_t blockIndex(const std::string& name);
    int16_t blockWithoutDefinition(const std::string& name);
    size_t layerCount() const { return layers_.size(); }
    size_t blockCount() const { return blocks_.size(); }

    // ---- where entities go -----------------------------------------------------------------
    // Opens the definition of block name (BLOCK entity with the base point, z = elevation);
    // entities go there until endBlock (ENDBLK). Returns the block index.
    int16_t beginBlock(const std::string& name, P2 base = {}, std::optional<double> baseZ = {});
    void endBlock();
    // Offset of the next entity from the start of the entities section.
    uint32_t entitiesBytes() const { return uint32_t(entities_.size()); }
    // File offset of the first entity.
    uint32_t entitiesStart() const;

    // The next entity of the entities section is stored in the extras section behind a chain of
    // `jumps` jump entities (the first in the entities section, the others in extras); a jump
    // back to the entity after the first jump follows it in extras.
    void jumpNext(int jumps = 1);
    // The next entity is written as deleted (type bit 7).
    void deleteNext() { deleteNext_ = true; }

    EntityStyle style;

    // ---- entities --------------------------------------------------------------------------
    void line(P2 a, P2 b, std::optional<P3> extrusion = {});
    void line3d(P3 a, P3 b, std::optional<P3> extrusion = {});
    void point(P3 p);
    void circle(P2 centre, double radius, std::optional<P3> extrusion = {});
    void arc(P2 centre, double radius, double startAngle, double endAngle, std::optional<P3> extrusion = {});
    void trace(const std::array<P2, 4>& corners, std::optional<P3> extrusion = {});
    void solid(const std::array<P2, 4>& corners, std::optional<P3> extrusion = {});
    void text(P2 at, double height, const std::string& chars, const TextOptions& options = {});
    void shape(P2 at, double height, uint8_t number, const ShapeOptions& options = {});
    void insert(const std::string& block, P2 at, const InsertOptions& options = {},
                const std::vector<Attribute>& attributes = {});
    void insert(int16_t blockIndex, P2 at, const InsertOptions& options = {},
                const std::vector<Attribute>& attributes = {});
    void attdef(const std::string& tag, const std::string& prompt, const std::string& defaultValue, P2 at,
                double height = 1.0, uint8_t attributeFlags = 0);
    void dimension(const std::string& block, const DimensionOptions& options = {});
    // The old 3DLINE entity (type 21); before AC1005 an end's z is written only when not 0.
    void line3dEntity(P3 a, P3 b);
    // 3D face; invisibleEdges: bit k hides edge ck-c(k+1). Corners are written 2D (x, y) when
    // corners2D. Before AC1005, oldOptions is the option word (bit k: corner k has its z).
    void face3d(const std::array<P3, 4>& corners, std::optional<uint8_t> invisibleEdges = {}, bool corners2D = false,
                uint16_t oldOptions = 0x0F);
    // Paper-space viewport; a viewport after the first lists frozenLayers in its extended data.
    void viewport(P3 centre, double width, double height, const std::vector<int16_t>& frozenLayers = {});

    // Sequences: POLYLINE, VERTEX entities, SEQEND.
    void polyline2d(const std::vector<Vertex2>& vertices, const PolylineOptions& options = {});
    void polyline3d(const std::vector<P3>& vertices, bool closed = false);
    // Polygon mesh of m x n vertices (n per row), row-major.
    void mesh(int16_t m, int16_t n, const std::vector<P3>& vertices, bool closedM = false, bool closedN = false);
    void polyface(const std::vector<P3>& vertices, const std::vector<PolyfaceFace>& faces);
    // The pieces, for sequences the helpers above do not make (odd flags, stray vertices).
    void polylineEntity(std::optional<uint8_t> flagByte, std::optional<P3> extrusion = {},
                        std::optional<std::array<int16_t, 2>> meshCounts = {}, std::optional<double> startWidth = {},
                        std::optional<double> endWidth = {});
    void vertexEntity(const Vertex2& v);
    void faceRecordEntity(const PolyfaceFace& face);
    void seqend();

    // Any entity: type, option word and the type's data; the common data comes from style.
    // With rawFlags the flag byte is taken as given and no common data is written.
    void entity(uint8_t type, uint16_t options, std::span<const uint8_t> data, std::optional<uint8_t> rawFlags = {});

    // The file. The builder can be finished once.
    std::vector<uint8_t> finish();

private:
    // How the elevation bit and field are written: from style, never (None), or by the LINE and
    // 3DFACE rules where the bit selects 2D geometry.
    enum class Elevation : uint8_t { FromStyle, None, Line2D, Line3D, Face2D, Face3D };
    struct Table {
        std::vector<std::vector<uint8_t>> entries;
    };
    struct BlockEntry {
        std::string name;
        bool noDefinition = false;
        bool defined = false;
        std::vector<uint8_t> bytes;  // BLOCK ... ENDBLK
    };
    struct LayerEntry {
        std::string name;
        int16_t colour = 7;
        bool frozen = false;
    };
    struct StyleEntry {
        std::string name;
        std::string font;
    };
    // A block-definition SEQEND whose owner offset is known only at finish.
    struct OwnerPatch {
        int16_t block;
        uint32_t seqendStart;  // in the block's bytes
        uint32_t ownerStart;   // in the block's bytes
        uint32_t seqendBytes;
    };

    void emit(uint8_t type, uint8_t flags, uint16_t options, ByteWriter& entity);
    // A trace or solid: four corners, the extrusion when given.
    void quad(uint8_t type, const std::array<P2, 4>& corners, std::optional<P3> extrusion);
    void beginEntity(ByteWriter& w, uint8_t type, uint8_t& flags, Elevation mode);
    void writeExtrusion(ByteWriter& w, uint16_t& options, uint16_t bit, const std::optional<P3>& e);
    uint32_t targetOffset();
    void place(std::vector<uint8_t>& entity);
    uint16_t crcBytes() const { return version_ >= 1007 ? 2 : 0; }
    std::vector<uint8_t> tableEntry(int table, size_t i, uint32_t blockOffset) const;

    int32_t version_;
    ByteWriter entities_;
    ByteWriter extras_;
    std::vector<LayerEntry> layers_;
    std::vector<StyleEntry> styles_;
    std::vector<BlockEntry> blocks_;
    int16_t openBlock_ = -1;
    int pendingJumps_ = 0;
    bool deleteNext_ = false;
    uint8_t viewports_ = 0;
    uint32_t lastOwnerStart_ = 0;  // POLYLINE or INSERT that the next SEQEND closes
    std::vector<OwnerPatch> ownerPatches_;
    bool finished_ = false;
};

}  // namespace lum::dwg_writer
