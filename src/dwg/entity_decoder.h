// The decoder of an entity's type-specific fields: reads them in the order of one layout table of
// dwg/entity_layouts.h through a bounded cursor, into a DecodedFields the converters work from.
//
// The table is a template argument, so the field loop is unrolled at compile time (and forced
// inline) into the reads a hand-written converter would do (one option test per optional
// field): the load spends no time walking tables. The leading fields that are always there
// are checked against the entity's length in one comparison, the others one by one (an
// entity too short for the leading ones is decoded field by field). Decoding stops at the
// first present field the entity is too short for; the fields before it are decoded, and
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

// The leading fields that are always present and of a fixed size (no Text): their bytes are
// known before the option word is looked at.
template <const auto& FIELDS>
constexpr size_t fixedPrefix() {
    size_t i = 0;
    while (i < std::size(FIELDS) && FIELDS[i].option == ALWAYS && FIELDS[i].kind != FieldKind::Text) ++i;
    return i;
}

// One field at byte `off` of the `avail` bytes from base; off moves past it. The offset stays
// in a register and no store goes to the cursor. CHECKED: compared with avail first (else the
// caller has made sure the field fits).
template <const auto& FIELDS, size_t I, bool CHECKED>
[[gnu::always_inline]] inline bool decodeField(uint8_t* base, size_t avail, size_t& off, uint16_t options,
                                               DecodedFields<FIELDS>& d) {
    constexpr EntityField field = FIELDS[I];
    if constexpr (field.option != ALWAYS) {
        if (!(options & field.option)) {
            d.value[I] = field.absent;
            if constexpr (field.kind == FieldKind::Text || field.kind == FieldKind::Bytes ||
                          field.kind == FieldKind::Vector3)
                d.at[I] = nullptr;
            return true;
        }
    }
    if constexpr (field.kind == FieldKind::Text) {
        static_assert(CHECKED, "a Text's size is in the file");
        if (avail - off < 2) return false;
        const int16_t n = loadI16(base + off);
        if (n < 0 || avail - off - 2 < size_t(n)) return false;
        d.value[I] = double(n);
        d.at[I] = base + off + 2;
        off += 2 + size_t(n);
    } else {
        if constexpr (CHECKED)
            if (avail - off < field.size) return false;
        uint8_t* p = base + off;
        off += field.size;
        if constexpr (field.kind == FieldKind::Bytes || field.kind == FieldKind::Vector3) d.at[I] = p;
        if constexpr (field.kind == FieldKind::Double) d.value[I] = loadF64(p);
        else if constexpr (field.kind == FieldKind::Int16)
            d.value[I] = double(loadI16(p));
        else if constexpr (field.kind == FieldKind::Int8)
            d.value[I] = double(int8_t(p[0]));
        else if constexpr (field.kind == FieldKind::Byte)
            d.value[I] = double(p[0]);
    }
    return true;
}

// Fields FIRST.. with checks; the index of the first that does not fit, or COUNT.
template <const auto& FIELDS, size_t FIRST, size_t... I>
[[gnu::always_inline]] inline size_t decodeChecked([[maybe_unused]] uint8_t* base, [[maybe_unused]] size_t avail,
                                                   [[maybe_unused]] size_t& off, [[maybe_unused]] uint16_t options,
                                                   [[maybe_unused]] DecodedFields<FIELDS>& d,
                                                   std::index_sequence<I...>) {
    size_t reached = std::size(FIELDS);
    if constexpr (sizeof...(I) > 0)
        ((decodeField<FIELDS, FIRST + I, true>(base, avail, off, options, d) || (reached = FIRST + I, false)) && ...);
    return reached;
}

// The fixed prefix in one piece when the entity holds it, then the rest with checks; else
// everything with checks.
template <const auto& FIELDS, size_t... P>
[[gnu::always_inline]] inline size_t decodeAll(uint8_t* base, size_t avail, size_t& off, uint16_t options,
                                               DecodedFields<FIELDS>& d, std::index_sequence<P...>) {
    constexpr size_t COUNT = std::size(FIELDS);
    constexpr size_t PREFIX = sizeof...(P);
    if (avail >= fixedOffsetOf(FIELDS, PREFIX)) {
        (decodeField<FIELDS, P, false>(base, avail, off, options, d), ...);
        return decodeChecked<FIELDS, PREFIX>(base, avail, off, options, d, std::make_index_sequence<COUNT - PREFIX>{});
    }
    return decodeChecked<FIELDS, 0>(base, avail, off, options, d, std::make_index_sequence<COUNT>{});
}

}  // namespace detail

// Decodes the fields of FIELDS present by `options` (normally the entity's option word) from
// the cursor e (its data pointer p and end), and moves p past what was decoded; a field that
// does not fit clears e.ok as a short read through the cursor does.
template <const auto& FIELDS, class Cursor>
[[gnu::always_inline]] inline DecodedFields<FIELDS> decodeFields(Cursor& e, uint16_t options) {
    DecodedFields<FIELDS> d;
    uint8_t* const base = e.p;
    const size_t avail = e.ok ? size_t(e.end - base) : 0;
    size_t off = 0;
    d.decoded = detail::decodeAll(base, avail, off, options, d,
                                  std::make_index_sequence<detail::fixedPrefix<FIELDS>()>{});
    e.p = base + off;
    if (d.decoded != DecodedFields<FIELDS>::COUNT) e.ok = false;
    return d;
}

}  // namespace lum::dwg
