// SPDX-License-Identifier: MIT
#pragma once
// A one-dimensional array of texts, indexed from 1, owning its elements.
#include <cstdint>
#include <utility>
#include <vector>

#include "text/text_value.h"

namespace vq {

class TextArray {
 public:
  TextArray() = default;
  explicit TextArray(std::vector<TextValue> elements) : elements_(std::move(elements)) {}

  std::int32_t ElementCount() const { return static_cast<std::int32_t>(elements_.size()); }
  // index runs from 1 to ElementCount(); callers keep to that range.
  const TextValue& At(std::int32_t index) const {
    return elements_[static_cast<std::size_t>(index - 1)];
  }
  TextValue& At(std::int32_t index) { return elements_[static_cast<std::size_t>(index - 1)]; }
  void Append(TextValue element) { elements_.push_back(std::move(element)); }

  const std::vector<TextValue>& Elements() const { return elements_; }
  friend bool operator==(const TextArray&, const TextArray&) = default;

 private:
  std::vector<TextValue> elements_;
};

inline std::int32_t ElementCount(const TextArray& array) { return array.ElementCount(); }

}  // namespace vq
