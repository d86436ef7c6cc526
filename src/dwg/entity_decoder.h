// The decoder of an entity's type-specific fields: reads them in the order of one layout table of
// dwg/entity_layouts.h through a bounded cursor, into a DecodedFields the converters work from.
//
// The table is a template argument, so the field loop is unrolled at compile time (and forced
// inline) into the reads a hand-written converter would do (one option test per optional
// field): the load spends no time walking tables. Decoding stops
// at the first present field the entity is too short for; the fields before it are decoded, and
// `decoded` says how far that went.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dwg/entity_layouts.h"
#include "platform/bytes.h"

namespace lum::dwg {

template <const auto& FIELDS>
struct DecodedFields {
    static constexpr size_t COUNT = std::size(FIELDS);
    // Numbers (Double, Int16, Int8, Byte; the character count of a Text): the field's value,
    // or its `absent` value when the option bit is clear.
    std::array<double, COUNT> value;
    // Where the bytes of a present Text, Bytes or Vector3 field start (a Text: its characters);
    // null when not present. Not kept for number fields.
    std::array<uint8_t*, COUNT> at;
    size_t decoded = COUNT;  // fields taken (present or not) before the entity ran out

    // Field `id` was reached: it and every field before it are in value and at.
    bool through(size_t id) const { return decoded > id; }
    // The bytes of Text, Bytes or Vector3 field `id` when it is present and the entity holds
    // it, else null.
    uint8_t* held(size_t id) const { return through(id) ? at[id] : nullptr; }
};

namespace detail {

template <const auto& FIELDS, size_t I, class Cursor>
[[gnu::always_inline]] inline bool decodeField(Cursor& e, uint16_t options, DecodedFields<FIELDS>& d) {
    constexpr EntityField field = FIELDS[I];
    if constexpr (field.option != ALWAYS) {
        if (!(options & field.option)) {
            d.value[I] = field.absent;
            d.at[I] = nullptr;
            return true;
        }
    }
    if constexpr (field.kind == FieldKind::Text) {
        const uint8_t* size = e.take(2);
        if (!size) return false;
        const int16_t n = loadI16(size);
        if (n < 0) return false;
        uint8_t* chars = e.take(size_t(n));
        if (!chars && n != 0) return false;
        d.value[I] = double(n);
        d.at[I] = chars;
    } else {
        uint8_t* p = e.take(field.size);
        if (!p) return false;
        if constexpr (field.kind == FieldKind::Bytes || field.kind == FieldKind::Vector3) d.at[I] = p;
        if constexpr (field.kind == FieldKind::Double) d.value[I] = loadF64(p);
        else if constexpr (field.kind == FieldKind::Int16) d.value[I] = double(loadI16(p));
        else if constexpr (field.kind == FieldKind::Int8) d.value[I] = double(int8_t(p[0]));
        else if constexpr (field.kind == FieldKind::Byte) d.value[I] = double(p[0]);
    }
    return true;
}

template <const auto& FIELDS, class Cursor, size_t... I>
[[gnu::always_inline]] inline void decodeAll(Cursor& e, uint16_t options, DecodedFields<FIELDS>& d,
                                             std::index_sequence<I...>) {
    // Stops at the first field that does not fit, which is where decoding got to.
    ((decodeField<FIELDS, I>(e, options, d) || (d.decoded = I, false)) && ...);
}

}  // namespace detail

// Decodes the fields of FIELDS present by `options` (normally the entity's option word) from
// the cursor e, which offers uint8_t* take(size_t n): n bytes or null when fewer are left.
template <const auto& FIELDS, class Cursor>
[[gnu::always_inline]] inline DecodedFields<FIELDS> decodeFields(Cursor& e, uint16_t options) {
    DecodedFields<FIELDS> d;
    detail::decodeAll(e, options, d, std::make_index_sequence<DecodedFields<FIELDS>::COUNT>{});
    return d;
}

}  // namespace lum::dwg
