// SPDX-License-Identifier: MIT
#include "app/reference_resolution.h"

#include <cstddef>
#include <optional>

namespace vq {
namespace {

// Resolves a reference against a base address by the rules of RFC 3986. Split cuts both texts into
// views, the components present in the reference decide which of the base's are inherited, and
// Merge and RemoveDotSegments build the path before the parts are joined again. The views point
// into the caller's texts, while the result is a string of its own. Nothing is percent-decoded.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The five components; an absent one differs from an empty one ("http://a?" has an empty
// query, "http://a" none).
struct Components {
  std::optional<std::string_view> scheme;
  std::optional<std::string_view> authority;
  std::string_view path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

// Index of the colon that ends a scheme, or npos. The first character outside the scheme set stops
// the scan, so the colon in "a/b:c" belongs to the path, while "host:80" reads as scheme "host".
std::size_t SchemeEnd(std::string_view text) {
  if (text.empty() || !IsAlpha(text[0])) return std::string_view::npos;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') break;
  }
  return std::string_view::npos;
}

Components Split(std::string_view text) {
  Components parts;
  if (const std::size_t colon = SchemeEnd(text); colon != std::string_view::npos) {
    parts.scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  // The fragment is cut before the query, since a "?" after "#" belongs to the fragment: "a#b?c"
  // has fragment "b?c" and no query.
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    parts.fragment = text.substr(hash + 1);
    text = text.substr(0, hash);
  }
  if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
    parts.query = text.substr(question + 1);
    text = text.substr(0, question);
  }
  if (text.starts_with("//")) {
    const std::size_t slash = text.find('/', 2);
    // With no further slash the count is npos, which takes the rest: "//host" gives authority
    // "host" and an empty path.
    parts.authority = text.substr(2, slash == std::string_view::npos ? slash : slash - 2);
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  parts.path = text;
  return parts;
}

// Removes the last segment and its preceding "/" (if any) from output.
void DropLastSegment(std::string& output) {
  // "/a/b" becomes "/a"; with no slash left the output is emptied, so surplus ".." segments stop
  // at the root.
  const std::size_t slash = output.rfind('/');
  output.resize(slash == std::string::npos ? 0 : slash);
}

// Section 5.2.4, step by step over the input buffer.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      DropLastSegment(output);
    } else if (input == "/..") {
      DropLastSegment(output);
      input = "/";
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // The search skips a leading slash; otherwise the length would be 0 and the loop would never
      // end. "/a/../c" moves "/a" to the output, drops it at "/../", then moves "/c".
      const std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      const std::size_t length = next == std::string_view::npos ? input.size() : next;
      output.append(input.substr(0, length));
      input.remove_prefix(length);
    }
  }
  return output;
}

// Section 5.2.3.
std::string Merge(const Components& base, std::string_view referencePath) {
  if (base.authority && base.path.empty()) {
    std::string merged(1, '/');
    merged += referencePath;
    return merged;
  }
  const std::size_t slash = base.path.rfind('/');
  if (slash == std::string_view::npos) return std::string(referencePath);
  return std::string(base.path.substr(0, slash + 1)) + std::string(referencePath);
}

}  // namespace

bool HasScheme(std::string_view reference) {
  return SchemeEnd(reference) != std::string_view::npos;
}

std::string ResolveReference(std::string_view baseText, std::string_view referenceText) {
  const Components base = Split(baseText);
  const Components reference = Split(referenceText);
  std::optional<std::string_view> scheme, authority, query;
  std::string path;
  // A reference with its own scheme takes nothing from the base, even when the schemes match.
  if (reference.scheme) {
    scheme = reference.scheme;
    authority = reference.authority;
    path = RemoveDotSegments(reference.path);
    query = reference.query;
  } else {
    scheme = base.scheme;
    if (reference.authority) {
      authority = reference.authority;
      path = RemoveDotSegments(reference.path);
      query = reference.query;
    } else {
      authority = base.authority;
      // An empty reference path keeps the base path as it stands, dot segments included. The base
      // query survives only if the reference has none; "?" alone replaces it with an empty one.
      if (reference.path.empty()) {
        path = std::string(base.path);
        query = reference.query ? reference.query : base.query;
      } else {
        path = RemoveDotSegments(reference.path[0] == '/' ? std::string(reference.path)
                                                          : Merge(base, reference.path));
        query = reference.query;
      }
    }
  }

  // Section 5.3.
  std::string result;
  if (scheme) result.append(*scheme).append(":");
  if (authority) result.append("//").append(*authority);
  result.append(path);
  if (query) result.append("?").append(*query);
  if (reference.fragment) result.append("#").append(*reference.fragment);
  return result;
}

}  // namespace vq
