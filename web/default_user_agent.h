// SPDX-License-Identifier: MIT
#pragma once
// The agent text sent when the caller's header lines name none.

namespace vq {

inline constexpr char DefaultUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; KESTA; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

}  // namespace vq
