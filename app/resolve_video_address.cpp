// SPDX-License-Identifier: MIT
#include "app/resolve_video_address.h"

#include <utility>

#include "app/derive_video_address.h"
#include "web/web_page_access.h"

namespace vq {

TextValue ResolveAddress(const TextValue& address, ByteBuffer* body) {
  ByteBuffer page = WebPageAccess(address);
  TextValue video = DeriveVideoAddress(page);
  if (body != nullptr) *body = std::move(page);
  return video;
}

void ResolveVideoAddress(const std::function<TextValue()>& readInputBox,
                         const std::function<void(const TextValue&)>& setOutputBox) {
  // The address goes on exactly as the box shows it: no trimming, no check of its form.
  const TextValue address = readInputBox();
  setOutputBox(ResolveAddress(address));
}

}  // namespace vq
