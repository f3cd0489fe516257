// SPDX-License-Identifier: MIT
#pragma once
// The text library. Positions and lengths count bytes and are 1-based. The stepping operations
// (FindText, FindTextBackward, ReplaceText, SplitText, TrimSpaces, RemoveSpaces, ToLowerCase)
// treat a byte >= 0x80 and the byte after it as one unit and never match inside such a unit.
// No operation fails: odd arguments give a defined result (mostly empty, -1 or the input).
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/byte_buffer.h"
#include "text/text_array.h"
#include "text/text_value.h"

namespace vq {

std::int32_t TextLength(std::string_view text);
// First min(n, length) bytes; empty when n <= 0.
TextValue TextLeft(std::string_view text, std::int32_t n);
// Last min(n, length) bytes; empty when n <= 0.
TextValue TextRight(std::string_view text, std::int32_t n);
// Up to n bytes from position start; empty when start < 1, start > length or n <= 0.
TextValue TextMiddle(std::string_view text, std::int32_t start, std::int32_t n);
// The one byte holding the low 8 bits of code; code 0 gives the empty text.
TextValue CharText(std::int32_t code);

// Position of the first occurrence at or after start (default 1), or -1. An empty sought text
// gives 1 when the searched region is non-empty. Ignore case folds ASCII A-Z only.
std::int32_t FindText(std::string_view text, std::string_view sought,
                      std::optional<std::int32_t> start = std::nullopt, bool ignoreCase = false);
// Position of the last occurrence that ends before start (default: one past the end), or -1.
std::int32_t FindTextBackward(std::string_view text, std::string_view sought,
                              std::optional<std::int32_t> start = std::nullopt,
                              bool ignoreCase = false);
// Occurrences from start (default 1) replaced, at most count of them (default or negative:
// all); replaced text is never searched again.
TextValue ReplaceText(std::string_view text, std::string_view sought,
                      std::string_view replacement = {},
                      std::optional<std::int32_t> start = std::nullopt,
                      std::optional<std::int32_t> count = std::nullopt, bool caseSensitive = true);
// Pieces between exact-byte separators; empty text gives no elements, a trailing separator
// adds no empty element, a maximum (default none) stops the split and drops the rest.
TextArray SplitText(std::string_view text, std::string_view separator = ",",
                    std::optional<std::int32_t> maximum = std::nullopt);
// Without leading and trailing 0x20 and full-width spaces (0xA1 0xA1).
TextValue TrimSpaces(std::string_view text);
// Without any 0x20 or full-width space.
TextValue RemoveSpaces(std::string_view text);
// RemoveSpaces stored back into text, without a second block.
void RemoveSpacesInPlace(TextValue& text);
// ASCII A-Z lowered in single-byte units only.
TextValue ToLowerCase(std::string_view text);
// Decimal value after half-width folding; 32-bit wrap-around, no overflow check.
std::int32_t ToInteger(std::string_view text);

// The bytes up to the first zero byte.
TextValue ToText(const ByteBuffer& buffer);
TextValue ToText(std::string_view text);
ByteBuffer TextToBytes(std::string_view text);
TextValue SpaceText(std::int32_t n);
ByteBuffer ZeroBytes(std::int32_t n);
ByteBuffer BytesLeft(const ByteBuffer& buffer, std::int32_t n);
std::int32_t BytesLength(const ByteBuffer& buffer);

std::uint32_t BitOr(std::initializer_list<std::uint32_t> values);
TextValue ConcatTexts(std::initializer_list<std::string_view> parts);
ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> parts);
// -1, 0 or 1 by unsigned bytes; a prefix is the smaller.
std::int32_t CompareTexts(std::string_view a, std::string_view b);
bool BytesEqual(const ByteBuffer& a, const ByteBuffer& b);

}  // namespace vq
