// The encoder of an entity's type-specific fields: the values a builder routine gives, written in
// the order of a layout table of dwg/entity_layouts.h (the one the loader's decoder reads), with
// the option bits of the optional fields given.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwg/entity_layouts.h"
#include "platform/bytes.h"

namespace lum::dwg_writer {

template <const auto& FIELDS>
class FieldValues {
public:
    static constexpr size_t COUNT = std::size(FIELDS);

    // A number field (Double, Int16, Int8, Byte), written in its field's kind.
    void set(size_t id, double value) {
        given_[id] = true;
        number_[id] = value;
    }
    void set(size_t id, std::optional<double> value) {
        if (value) set(id, *value);
    }
    // A Text field's characters, or the bytes of a Bytes or Vector3 field.
    void setBytes(size_t id, std::vector<uint8_t> bytes) {
        given_[id] = true;
        bytes_[id] = std::move(bytes);
    }
    void setText(size_t id, const std::string& text) { setBytes(id, std::vector<uint8_t>(text.begin(), text.end())); }
    void setVector(size_t id, double x, double y, double z) {
        ByteWriter w;
        w.f64(x);
        w.f64(y);
        w.f64(z);
        setBytes(id, std::move(w.bytes()));
    }

    // Writes the fields given in table order; returns the option bits that mark them. Every
    // field present ALWAYS must have been given.
    uint16_t write(ByteWriter& w) const {
        uint16_t options = 0;
        for (size_t i = 0; i < COUNT; ++i) {
            const dwg::EntityField& f = FIELDS[i];
            assert(given_[i] || f.option != dwg::ALWAYS);
            if (!given_[i]) continue;
            options |= f.option;
            switch (f.kind) {
                case dwg::FieldKind::Double: w.f64(number_[i]); break;
                case dwg::FieldKind::Int16: w.i16(int16_t(number_[i])); break;
                case dwg::FieldKind::Int8: w.u8(uint8_t(int8_t(number_[i]))); break;
                case dwg::FieldKind::Byte: w.u8(uint8_t(number_[i])); break;
                case dwg::FieldKind::Text:
                    w.i16(int16_t(bytes_[i].size()));
                    w.append(bytes_[i]);
                    break;
                case dwg::FieldKind::Bytes:
                case dwg::FieldKind::Vector3:
                    assert(bytes_[i].size() == f.size);
                    w.append(bytes_[i]);
                    break;
            }
        }
        return options;
    }

private:
    std::array<bool, COUNT> given_{};
    std::array<double, COUNT> number_{};
    std::array<std::vector<uint8_t>, COUNT> bytes_{};
};

}  // namespace lum::dwg_writer
