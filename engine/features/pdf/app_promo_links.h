#pragma once

// Where the mobile app is downloaded: encoded in the QR image drawn at
// build time and printed on the promotion page, so both say the same.
namespace tarvano::pdf {

inline constexpr const char* kAppDownloadUrl = "https://tarvano.app/download";
inline constexpr const char* kAppWebHost = "tarvano.app";

}  // namespace tarvano::pdf
