/*
 * Supplies asset texts from a folder or from memory behind one interface, with failures reported
 * as AssetError. The folder reader checks the relative path before it touches the disk, then tries
 * a single sized read and falls back to a stream copy.
 */
#include "localization/asset_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvano::localization {

namespace {

bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // The bound includes size() so that a trailing slash is seen: for "a/" the second round starts
  // at 2 and finds an empty segment, which is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view segment(path.data() + start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

// The default answer costs a full read; a source with a cheaper test overrides it.
bool AssetReader::exists(const std::string& path) const {
  try {
    readText(path);
    return true;
  } catch (const AssetError&) {
    return false;
  }
}

// Trailing slashes go because readText adds its own; a root of just "/" is kept.
FolderAssetReader::FolderAssetReader(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string FolderAssetReader::readText(const std::string& path) const {
  if (!isSafeRelativePath(path)) throw AssetError("Refused asset path \"" + path + "\"");
  const std::string full = root_ + "/" + path;
  // Opening at the end lets tellg report the size in bytes; binary mode keeps that equal to what
  // read delivers.
  std::ifstream in(full, std::ios::binary | std::ios::ate);
  if (!in) throw AssetError("Unable to load asset: \"" + path + "\" (" + full + ")");
  // A file of known size is read in one piece: the start-up reads half a
  // megabyte of translations, which a stream copy grows and copies again.
  const std::streamoff size = in.tellg();
  if (size >= 0 && in.seekg(0)) {
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    // The peek detects a file that grew after its size was taken; an empty file passes here too
    // and gives an empty text.
    if (in.gcount() == size && in.peek() == std::char_traits<char>::eof()) return text;
    if (in.bad()) throw AssetError("Unable to read asset: \"" + path + "\"");
    // The file changed size while it was read: read it as a stream.
    in.clear();
    // The flags are cleared first because a short read leaves the stream failed, and seekg does
    // nothing on a failed stream.
    in.seekg(0);
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw AssetError("Unable to read asset: \"" + path + "\"");
  return std::move(text).str();
}

bool FolderAssetReader::exists(const std::string& path) const {
  if (!isSafeRelativePath(path)) return false;
  std::error_code error;
  // The error_code overload makes a failed lookup answer false instead of throwing.
  return std::filesystem::is_regular_file(root_ + "/" + path, error);
}

std::string MemoryAssetReader::readText(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) throw AssetError("Unable to load asset: \"" + path + "\"");
  return it->second;
}

}  // namespace tarvano::localization
